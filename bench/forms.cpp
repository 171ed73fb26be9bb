// The component layer's two hot paths: a form repainting 200 graphic
// controls (each a speed button with a caption), which must take under
// 5 ms, and 10,000 published-property accesses by name (half reads, half
// writes), also under 5 ms.
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/SpeedButton.h"
#include "platform/forms/TypInfo.h"
#include "platform/window_test.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// Each benchmark builds a form under a fresh application, times its loop, then destroys the
// application before resetting the window system. The repaint case paints once before timing, so
// the first showing isn't counted, then invalidates the whole window on each pass and has
// UpdateWindow paint it at once.
static void Repaint200GraphicControls(benchmark::State& state) {
    resetWindowSystem();
    auto app = std::make_unique<TApplication>();
    auto* form = new TForm(app.get());
    form->SetBounds(0, 0, 820, 440);
    for (int i = 0; i < 200; i++) {
        auto* button = new TSpeedButton(form);
        button->SetParent(form);
        // Twenty columns and ten rows at a pitch of 40: button 47 is in column 7, row 2, at 284,
        // 84. The last one ends at 802, 402, within the form's bounds.
        button->SetBounds(4 + (i % 20) * 40, 4 + (i / 20) * 40, 38, 38);
        button->SetCaption(std::to_string(i));
    }
    form->Show();
    HWND window = form->Handle();
    UpdateWindow(window);
    for (auto _ : state) {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
    state.SetItemsProcessed(state.iterations() * 200);
    app.reset();
    resetWindowSystem();
}
BENCHMARK(Repaint200GraphicControls)->Unit(benchmark::kMillisecond);

static void TenThousandPropertyAccessesByName(benchmark::State& state) {
    resetWindowSystem();
    auto app = std::make_unique<TApplication>();
    auto* form = new TForm(app.get());
    auto* button = new TSpeedButton(form);
    button->SetGroupIndex(1);
    button->SetAllowAllUp(true);
    const char* names[] = {"Down", "Caption", "Left", "Enabled", "GroupIndex"};
    int64_t sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < 5000; i++) {
            const char* name = names[i % 5];
            TVariant v = GetPropValue(button, name);
            // Writing back the value just read is meant to leave the button as it was for the next
            // pass; 5,000 reads and 5,000 writes make the 10,000 items reported.
            SetPropValue(button, name, v);
            sum += v.IsNumeric() ? v.AsInteger() : 1;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 10000);
    app.reset();
    resetWindowSystem();
}
BENCHMARK(TenThousandPropertyAccessesByName)->Unit(benchmark::kMillisecond);
