// What the equipment-control tests share: a fresh window system with the
// test clock held, a shown form of grey (192, 192, 192) to put controls on,
// the RGB of a pixel of a control as it is on the screen, and a held press.
#pragma once

#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsTest.h"

#include <gtest/gtest.h>

#include <memory>

class ControlsTest : public ::testing::Test {
public:
    void SetUp() override {
        resetWindowSystem();
        clearMessageBoxLog();
        ClearModalScripts();
        setTestClock(1000);
        app = std::make_unique<TApplication>();
        form = new TForm(app.get());
        form->SetBounds(40, 30, 420, 260);
        form->SetColor(clSilver);
        form->Show();
    }
    void TearDown() override {
        app.reset();
        ClearModalScripts();
        resetWindowSystem();
    }
    template <typename T> T* Put(int left, int top) {
        auto* c = new T(form);
        c->SetParent(form);
        c->SetLeft(left);
        c->SetTop(top);
        return c;
    }
    // 0xRRGGBB of the control's client point, after everything is painted.
    uint32_t PixelOf(TControl* control, int x, int y, bool pump = true) {
        if (pump) PumpMessages();
        HDC dc = GetDC(form->Handle());
        PixelImage image = dcPixels(dc);
        ReleaseDC(form->Handle(), dc);
        return image.at(control->Left() + x, control->Top() + y) & 0xFFFFFF;
    }
    void Press(TControl* control, int x, int y, bool down, MouseButton button = MouseButton::Left) {
        TPoint p = control->ClientToScreen(Point(x, y));
        injectMouseButton(p.x, p.y, button, down);
        PumpMessages();
    }
    std::unique_ptr<TApplication> app;
    TForm* form = nullptr;
};

constexpr uint32_t rgb(int r, int g, int b) {
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}
