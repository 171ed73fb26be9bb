#include "platform/forms/FormsTest.h"

#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/WinControl.h"

#include <cstdio>
#include <deque>
#include <stdexcept>
#include <strings.h>

namespace {

std::deque<std::function<void(TCustomForm*)>>& modalScripts() {
    static std::deque<std::function<void(TCustomForm*)>> scripts;
    return scripts;
}

TComponent* child(TComponent* parent, const std::string& name) {
    if (TComponent* owned = parent->FindComponent(name)) return owned;
    if (auto* w = dynamic_cast<TWinControl*>(parent))
        for (int i = 0; i < w->ControlCount(); i++)
            if (strcasecmp(w->Controls(i)->Name().c_str(), name.c_str()) == 0) return w->Controls(i);
    return nullptr;
}

void updateAll(TWinControl* control) {
    if (!control->HandleAllocated()) return;
    UpdateWindow(control->Handle());
    for (int i = 0; i < control->ControlCount(); i++)
        if (auto* w = dynamic_cast<TWinControl*>(control->Controls(i))) updateAll(w);
}

} // namespace

bool runModalScript(TCustomForm* form) {
    if (modalScripts().empty()) return false;
    auto script = std::move(modalScripts().front());
    modalScripts().pop_front();
    script(form);
    PumpMessages();
    if (form->ModalResult() == mrNone) form->SetModalResult(mrCancel);
    return true;
}

TComponent* ComponentByPath(const std::string& path) {
    if (!Application) throw std::runtime_error("no application for " + path);
    size_t start = 0;
    TComponent* current = nullptr;
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        TComponent* next = nullptr;
        if (!current) {
            for (int i = 0; i < Application->FormCount() && !next; i++)
                if (strcasecmp(Application->Forms(i)->Name().c_str(), part.c_str()) == 0)
                    next = Application->Forms(i);
            if (!next) next = Application->FindComponent(part);
        } else {
            next = child(current, part);
        }
        if (!next) throw std::runtime_error("no component \"" + part + "\" in " + path);
        current = next;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return current;
}

TControl* ControlByPath(const std::string& path) {
    auto* control = dynamic_cast<TControl*>(ComponentByPath(path));
    if (!control) throw std::runtime_error(path + " is no control");
    return control;
}

void PumpMessages() {
    MSG msg;
    for (int guard = 0; guard < 100000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); guard++) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void ClickControlAt(TControl* control, int x, int y, TMouseButton button) {
    PumpMessages();
    TPoint p = control->ClientToScreen(Point(x, y));
    MouseButton b = button == TMouseButton::mbRight    ? MouseButton::Right
                    : button == TMouseButton::mbMiddle ? MouseButton::Middle
                                                       : MouseButton::Left;
    injectClick(p.x, p.y, b);
    PumpMessages();
}

void ClickControl(TControl* control, TMouseButton button) {
    TRect r = control->ClientRect();
    ClickControlAt(control, (r.right - r.left) / 2, (r.bottom - r.top) / 2, button);
}

void ClickPath(const std::string& path) {
    ClickControl(ControlByPath(path));
}

void TypeInto(TWinControl* control, const std::string& text) {
    control->SetFocus();
    PumpMessages();
    for (char c : text)
        injectChar(static_cast<unsigned char>(c));
    PumpMessages();
}

void PressKey(int virtualKey, TShiftState shift) {
    if (shift & ssShift) injectKey(VK_SHIFT, true);
    if (shift & ssCtrl) injectKey(VK_CONTROL, true);
    if (shift & ssAlt) injectKey(VK_MENU, true);
    injectKeyPress(virtualKey);
    if (shift & ssAlt) injectKey(VK_MENU, false);
    if (shift & ssCtrl) injectKey(VK_CONTROL, false);
    if (shift & ssShift) injectKey(VK_SHIFT, false);
    PumpMessages();
}

void AdvanceClock(DWORD milliseconds, DWORD step) {
    if (!isTestClockHeld()) advanceTestClock(0);
    while (milliseconds > 0) {
        DWORD d = std::min(step, milliseconds);
        advanceTestClock(d);
        milliseconds -= d;
        PumpMessages();
    }
}

void QueueModalScript(std::function<void(TCustomForm*)> script) {
    modalScripts().push_back(std::move(script));
}

void ClearModalScripts() {
    modalScripts().clear();
}

PixelImage FormImage(TCustomForm* form) {
    PumpMessages();
    updateAll(form);
    HDC dc = GetWindowDC(form->Handle());
    PixelImage image = dcPixels(dc);
    ReleaseDC(form->Handle(), dc);
    return image;
}

bool SaveFormAsPng(TCustomForm* form, const std::string& path) {
    return savePng(FormImage(form), path);
}

bool SameImage(const PixelImage& a, const PixelImage& b, std::string* difference) {
    if (a.width != b.width || a.height != b.height) {
        if (difference)
            *difference = "sizes differ: " + std::to_string(a.width) + "x" + std::to_string(a.height) +
                          " and " + std::to_string(b.width) + "x" + std::to_string(b.height);
        return false;
    }
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++)
            if ((a.at(x, y) & 0xFFFFFF) != (b.at(x, y) & 0xFFFFFF)) {
                if (difference) {
                    char text[96];
                    std::snprintf(text, sizeof text, "first difference at %d,%d: %06X and %06X", x, y,
                                  unsigned(a.at(x, y) & 0xFFFFFF), unsigned(b.at(x, y) & 0xFFFFFF));
                    *difference = text;
                }
                return false;
            }
    return true;
}
