// The "Static" class: a text label, left, centred or right aligned, with
// words wrapped onto further lines; "&x" underlines x unless SS_NOPREFIX.
// It takes no input and sends nothing.
#include "platform/dialog_internal.h"
#include "platform/gdi.h"

namespace {

LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC dc = beginControlPaint(window, &ps)) {
            RECT r;
            GetClientRect(window, &r);
            DWORD type = controlType(window);
            UINT align = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
            UINT prefix = (GetWindowLong(window, GWL_STYLE) & SS_NOPREFIX) ? DT_NOPREFIX : 0;
            drawControlText(dc, windowText(window), &r, align | prefix | DT_WORDBREAK | DT_EXPANDTABS);
        }
        endControlPaint(window, &ps);
        return 0;
    }
    case WM_ENABLE: // drawn grey while disabled
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return r;
    }
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

void registerStaticClass() {
    registerControlClass("Static", StaticProc, COLOR_BTNFACE);
}
