// DefWindowProc: the default handling of the messages this system relies
// on. Everything not listed gives 0.
#include "platform/window_driver.h"
#include "platform/window_internal.h"
#include "platform/window_paint.h"

#include <algorithm>
#include <cstring>

namespace {

LRESULT positionChanged(HWND w, const WINDOWPOS* wp) {
    if (!(wp->flags & SWP_NOCLIENTMOVE)) {
        RECT in = nonClientInsets(w);
        callProc(w, WM_MOVE, 0, MAKELPARAM(WORD(w->rect.left + in.left), WORD(w->rect.top + in.top)));
    }
    if (!(wp->flags & SWP_NOCLIENTSIZE) && liveWindow(w)) {
        WPARAM type = IsZoomed(w) ? SIZE_MAXIMIZED : IsIconic(w) ? SIZE_MINIMIZED : SIZE_RESTORED;
        SIZE s = clientSizeOf(w);
        callProc(w, WM_SIZE, type, MAKELPARAM(WORD(s.cx), WORD(s.cy)));
    }
    return 0;
}

// A child asks its parent first; whoever answers sets the class cursor of
// the window under the mouse (wParam), as Win32 does.
LRESULT setCursorFor(HWND w, WPARAM wParam, LPARAM lParam) {
    if (w->parent && callProc(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
    if (LOWORD(lParam) == HTCLIENT) {
        HWND under = liveWindow(reinterpret_cast<HWND>(wParam));
        HCURSOR cursor = (under ? under : w)->cls->wc.hCursor;
        if (cursor) SetCursor(cursor);
        return cursor != nullptr;
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return FALSE;
}

LRESULT systemCommand(HWND w, WPARAM request) {
    switch (request & 0xFFF0) {
    case SC_CLOSE:
        return callProc(w, WM_CLOSE, 0, 0);
    case SC_MINIMIZE:
        ShowWindow(w, SW_MINIMIZE);
        return 0;
    case SC_MAXIMIZE:
        ShowWindow(w, SW_MAXIMIZE);
        return 0;
    case SC_RESTORE:
        ShowWindow(w, SW_RESTORE);
        return 0;
    default:
        return 0;
    }
}

LRESULT copyText(HWND w, WPARAM size, char* buffer) {
    if (!buffer || size == 0) return 0;
    size_t n = std::min(w->text.size(), size_t(size - 1));
    std::memcpy(buffer, w->text.data(), n);
    buffer[n] = '\0';
    return LRESULT(n);
}

} // namespace

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* w = liveWindow(window);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs && cs->lpszName) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = w->cls->wc.hbrBackground;
        if (!brush) return 0;
        const WindowPaintHooks& hooks = windowPaintHooks();
        if (hooks.fillBackground) hooks.fillBackground(window, reinterpret_cast<HDC>(wParam), brush);
        return 1;
    }
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (!w->parent) windowDriver().topLevelChanged(window);
        return TRUE;
    case WM_GETTEXT:
        return copyText(w, wParam, reinterpret_cast<char*>(lParam));
    case WM_GETTEXTLENGTH:
        return LRESULT(w->text.size());
    case WM_SETCURSOR:
        return setCursorFor(w, wParam, lParam);
    case WM_MOUSEACTIVATE:
        if (w->parent) {
            if (LRESULT r = callProc(w->parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
        }
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(window)) SetFocus(window);
        return 0;
    case WM_NCACTIVATE:
        return TRUE;
    case WM_CANCELMODE:
        if (GetCapture() == window) ReleaseCapture();
        return 0;
    case WM_SETREDRAW:
        w->redraw = wParam != 0;
        return 0;
    case WM_WINDOWPOSCHANGED:
        return positionChanged(window, reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_NCHITTEST:
        return nonClientHitTest(window, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_SYSCOMMAND:
        return systemCommand(window, wParam);
    case WM_SYSKEYDOWN:
        if (wParam == WPARAM(VK_F4) && (lParam & (1 << 29)))
            callProc(topLevelOf(window), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    default:
        return 0;
    }
}
