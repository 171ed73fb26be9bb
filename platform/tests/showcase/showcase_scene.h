// One window holding the platform's frame and scroll pieces: a top-level
// window with both scroll bars (thumbs placed), a child frame with caption,
// border, system-menu, minimize, maximize and close boxes, a "ScrollBar"
// control, a multi-line edit, and text turned by 90 degrees. The showcase
// program shows it on a display; the tests build it in process.
#pragma once

#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/window.h"

#include <cstring>

namespace showcase {

constexpr int WIDTH = 320, HEIGHT = 240;

inline LRESULT paintProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m != WM_PAINT) return DefWindowProc(w, m, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (dc) {
        HFONT turned = CreateFont(-13, 0, 900, 900, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, VARIABLE_PITCH | FF_ROMAN,
                                  "Times New Roman");
        HGDIOBJ old = SelectObject(dc, turned);
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, 280, 180, "Volts", 5);
        SelectObject(dc, old);
        DeleteObject(turned);
    }
    EndPaint(w, &ps);
    return 0;
}

inline HWND build() {
    registerStandardControlClasses();
    WNDCLASS wc{};
    wc.lpfnWndProc = paintProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
    wc.lpszClassName = "Showcase";
    RegisterClass(&wc);
    HWND top = CreateWindowEx(0, "Showcase", "Showcase", WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL, 0, 0,
                              WIDTH, HEIGHT, nullptr, nullptr, nullptr, nullptr);
    SCROLLINFO h{sizeof h, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 399, 100, 150, 0};
    SetScrollInfo(top, SB_HORZ, &h, FALSE);
    SCROLLINFO v{sizeof v, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 0, 10, 0};
    SetScrollInfo(top, SB_VERT, &v, FALSE);
    HWND frame = CreateWindowEx(0, "Showcase", "Plot",
                                WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX |
                                    WS_MAXIMIZEBOX | WS_THICKFRAME,
                                10, 10, 150, 90, top, reinterpret_cast<HMENU>(1), nullptr, nullptr);
    (void)frame;
    HWND bar = CreateWindowEx(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 180, 10, 16, 120, top,
                              reinterpret_cast<HMENU>(2), nullptr, nullptr);
    SCROLLINFO b{sizeof b, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 50, 10, 20, 0};
    SetScrollInfo(bar, SB_CTL, &b, FALSE);
    CreateWindowEx(0, "Edit", "A comment\r\nof three lines\r\nin the edit",
                   WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 110, 150, 60, top, reinterpret_cast<HMENU>(3),
                   nullptr, nullptr);
    ShowWindow(top, SW_SHOW);
    UpdateWindow(top);
    return top;
}

} // namespace showcase
