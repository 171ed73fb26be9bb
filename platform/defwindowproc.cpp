// DefWindowProc: the default handling of the messages this system relies
// on. Everything not listed gives 0.
//
// The non-client area (window_frame.cpp) is painted with the client
// background, whenever the window erases it, and again when the title or
// the activation changes. A press on a scroll bar or a caption box is
// followed there until the button is released.
//
// The menu bar is opened as Win32 does it: a press on the bar, and Alt
// released with no key between, F10, or Alt with a letter, become
// WM_SYSCOMMAND SC_MOUSEMENU / SC_KEYMENU for the top-level window, which
// runs the menu loop.
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/menus_internal.h"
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

LRESULT systemCommand(HWND w, WPARAM request, LPARAM lParam) {
    switch (request & 0xFFF0) {
    case SC_MOUSEMENU:
        trackMenuBarByMouse(w, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case SC_KEYMENU:
        trackMenuBarByKey(w, static_cast<unsigned char>(lParam));
        return 0;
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
        requestNonClientPaint(window, GetActiveWindow() == window);
        HBRUSH brush = w->cls->wc.hbrBackground;
        if (!brush) return 0;
        const WindowPaintHooks& hooks = windowPaintHooks();
        if (hooks.fillBackground) hooks.fillBackground(window, reinterpret_cast<HDC>(wParam), brush);
        return 1;
    }
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (!w->parent) windowDriver().topLevelChanged(window);
        requestNonClientPaint(window, GetActiveWindow() == window);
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
        requestNonClientPaint(window, wParam != 0);
        return TRUE;
    case WM_NCPAINT:
        requestNonClientPaint(window, GetActiveWindow() == window);
        return 0;
    case WM_CANCELMODE:
        if (GetCapture() == window) ReleaseCapture();
        return 0;
    case WM_SETREDRAW:
        w->redraw = wParam != 0;
        paintStateChanged();
        return 0;
    case WM_WINDOWPOSCHANGED:
        return positionChanged(window, reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_NCHITTEST:
        return nonClientHitTest(window, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_SYSCOMMAND:
        return systemCommand(window, wParam, lParam);
    case WM_NCLBUTTONDOWN: {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (wParam == WPARAM(HTMENU)) callProc(window, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
        if (wParam == WPARAM(HTHSCROLL) || wParam == WPARAM(HTVSCROLL))
            trackScrollBar(window, wParam == WPARAM(HTVSCROLL) ? SB_VERT : SB_HORZ, at);
        if (wParam == WPARAM(HTCLOSE) || wParam == WPARAM(HTMAXBUTTON) || wParam == WPARAM(HTMINBUTTON))
            frameButtonDown(window, LRESULT(wParam), at);
        return 0;
    }
    case WM_SYSKEYDOWN:
        if (wParam == WPARAM(VK_F4) && (lParam & (1 << 29)))
            callProc(topLevelOf(window), WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (wParam == WPARAM(VK_F10) && !(lParam & (1 << 29)) && GetMenu(topLevelOf(window)))
            callProc(topLevelOf(window), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSKEYUP:
        // Alt alone: no key or button went down while it was held (an
        // accelerator with Alt may have taken its key before us).
        if (wParam == WPARAM(VK_MENU) && windows().lastPressed == VK_MENU && GetMenu(topLevelOf(window)))
            callProc(topLevelOf(window), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSCHAR:
        if ((lParam & (1 << 29)) && wParam > WPARAM(' ') && GetMenu(topLevelOf(window)))
            callProc(topLevelOf(window), WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam & 0xFF));
        return 0;
    default:
        return 0;
    }
}
