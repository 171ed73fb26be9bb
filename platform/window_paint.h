// How the graphics layer plugs into painting. The window system keeps the
// update rectangles and sends WM_PAINT and WM_ERASEBKGND; the device context
// that BeginPaint hands out, and the filling of a class background, come
// from the graphics layer through these hooks. Until it installs them,
// BeginPaint returns a null context and backgrounds are not filled.
#pragma once

#include "platform/types.h"

struct WindowPaintHooks {
    HDC (*beginPaint)(HWND window, const RECT& update) = nullptr;        // context clipped to update
    void (*endPaint)(HWND window, HDC dc) = nullptr;                     // releases it
    void (*fillBackground)(HWND window, HDC dc, HBRUSH brush) = nullptr; // DefWindowProc(WM_ERASEBKGND)
    void (*windowDestroyed)(HWND window) = nullptr;                      // drop what the window had
    // Moves the pixels of a part of the client area (client coordinates)
    // by dx, dy within that part, children's pixels included; false when
    // the part is not wholly on view, so its pixels are not all there.
    bool (*scrollPixels)(HWND window, const RECT& area, int dx, int dy) = nullptr;
};

void setWindowPaintHooks(const WindowPaintHooks& hooks);
const WindowPaintHooks& windowPaintHooks();
