// The equipment controls as the exchange tick drives them, headless: one
// tick of the cluster-tool panel (six gauges and ten valves and gates
// written, and what they invalidated painted), which must stay under 1 ms,
// and a gauge's mantissa-only update (its marker strip redrawn from the
// snapshot), under 50 us.
#include "lab/MainForm.h"
#include "lab/controls/Gate.h"
#include "lab/controls/Pressure.h"
#include "lab/controls/Valve.h"
#include "platform/forms/Application.h"
#include "platform/forms/FormsTest.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

static void ClusterPanelTick(benchmark::State& state) {
    resetWindowSystem();
    auto app = std::make_unique<TApplication>();
    TMainForm* form = nullptr;
    app->CreateForm(form);
    form->KestrovaPanel->Hide();
    form->ClusterToolPanel->Show();
    form->Show();
    PumpMessages();
    std::vector<TPressure*> gauges;
    for (const char* name : {"CVDChamberPressure", "CWHChamberPressure", "LLChamberPressure",
                             "CVDPumpPressure", "CWHPumpPressure", "LLPumpPressure"})
        gauges.push_back(dynamic_cast<TPressure*>(form->FindComponent(name)));
    std::vector<TValve*> valves;
    for (const char* name : {"LLNitrogenValve", "CWHNitrogenValve", "CVDNitrogenValve", "CVDSilaneValve"})
        valves.push_back(dynamic_cast<TValve*>(form->FindComponent(name)));
    std::vector<TGate*> gates;
    for (const char* name :
         {"Outside_LLGate", "LL_CWHGate", "CWH_CVDGate", "LLPumpGate", "CWHPumpGate", "CVDPumpGate"})
        gates.push_back(dynamic_cast<TGate*>(form->FindComponent(name)));
    int tick = 0;
    for (auto _ : state) {
        ++tick;
        // Pressures drift through their decades; a valve or gate moves now and then.
        for (size_t i = 0; i < gauges.size(); ++i)
            gauges[i]->SetValue((1 + (tick + int(i)) % 90 / 10.0) * (tick % 50 == 0 ? 1e-3 : 1e-6));
        for (size_t i = 0; i < valves.size(); ++i)
            valves[i]->SetDown((tick / 20 + int(i)) % 2 == 0);
        for (size_t i = 0; i < gates.size(); ++i)
            gates[i]->SetGateValue((tick / 20 + int(i)) % 2 == 0 ? TGateValue::gvOpened
                                                                 : TGateValue::gvClosed);
        PumpMessages();
    }
    app.reset();
    resetWindowSystem();
}
BENCHMARK(ClusterPanelTick)->Unit(benchmark::kMicrosecond);

static void GaugeMantissaOnlyUpdate(benchmark::State& state) {
    resetWindowSystem();
    auto app = std::make_unique<TApplication>();
    auto* form = new TForm(app.get());
    form->SetBounds(0, 0, 300, 200);
    auto* gauge = new TPressure(form);
    gauge->SetParent(form);
    gauge->SetBounds(10, 10, 125, 35);
    form->Show();
    PumpMessages();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        gauge->SetValue(flip ? 5e-8 : 6e-8);
    }
    app.reset();
    resetWindowSystem();
}
BENCHMARK(GaugeMantissaOnlyUpdate)->Unit(benchmark::kMicrosecond);
