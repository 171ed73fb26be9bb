// DefWindowProc: the default handling of the messages this system relies
// on. Everything not listed gives 0.
//
// The non-client area is painted with the client background, whenever the
// window erases it, and again when the title or the activation changes: a
// raised frame in the button face, the caption in the (in)active caption
// colour with the window text, the menu bar (menus.cpp) and the scroll-bar
// strips as empty tracks between their arrow buttons.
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

HBRUSH sysBrush(int colour) {
    return reinterpret_cast<HBRUSH>(uintptr_t(colour + 1));
}

// One-pixel lines inside r: top and left in one colour, bottom and right
// in the other.
void edge(HDC dc, const RECT& r, int topLeft, int bottomRight) {
    auto line = [&](int colour, int x0, int y0, int x1, int y1) {
        RECT band{x0, y0, x1, y1};
        FillRect(dc, &band, sysBrush(colour));
    };
    line(topLeft, r.left, r.top, r.right - 1, r.top + 1);
    line(topLeft, r.left, r.top, r.left + 1, r.bottom - 1);
    line(bottomRight, r.left, r.bottom - 1, r.right, r.bottom);
    line(bottomRight, r.right - 1, r.top, r.right, r.bottom);
}

void raisedEdge(HDC dc, const RECT& r) {
    edge(dc, r, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
}

// An arrow button of a scroll bar: a raised square with a small triangle
// pointing along dx, dy.
void arrowButton(HDC dc, const RECT& r, int dx, int dy) {
    FillRect(dc, &r, sysBrush(COLOR_BTNFACE));
    raisedEdge(dc, r);
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    POINT tip{cx + 2 * dx, cy + 2 * dy};
    POINT a{cx - 2 * dx - 3 * dy, cy - 2 * dy - 3 * dx}, b{cx - 2 * dx + 3 * dy, cy - 2 * dy + 3 * dx};
    POINT triangle[] = {tip, a, b};
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Polygon(dc, triangle, 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

void scrollStrip(HDC dc, const RECT& strip, bool vertical) {
    int size = vertical ? strip.right - strip.left : strip.bottom - strip.top;
    FillRect(dc, &strip, sysBrush(COLOR_SCROLLBAR));
    RECT first = strip, last = strip;
    if (vertical) {
        first.bottom = std::min(strip.bottom, strip.top + size);
        last.top = std::max(strip.top, strip.bottom - size);
        arrowButton(dc, first, 0, -1);
        arrowButton(dc, last, 0, 1);
    } else {
        first.right = std::min(strip.right, strip.left + size);
        last.left = std::max(strip.left, strip.right - size);
        arrowButton(dc, first, -1, 0);
        arrowButton(dc, last, 1, 0);
    }
}

void paintNonClient(HWND w, bool active) {
    RECT in = nonClientInsets(w);
    if (!in.left && !in.top && !in.right && !in.bottom) return;
    RECT r = screenRectOf(w);
    RECT whole{0, 0, r.right - r.left, r.bottom - r.top};
    RECT client{in.left, in.top, whole.right - in.right, whole.bottom - in.bottom};
    HDC dc = GetWindowDC(w);
    RECT bands[] = {{0, 0, whole.right, client.top},
                    {0, client.bottom, whole.right, whole.bottom},
                    {0, client.top, client.left, client.bottom},
                    {client.right, client.top, whole.right, client.bottom}};
    for (const RECT& band : bands)
        FillRect(dc, &band, sysBrush(COLOR_BTNFACE));
    if ((w->style & (WS_THICKFRAME | WS_DLGFRAME)) || (w->exStyle & WS_EX_DLGMODALFRAME))
        raisedEdge(dc, whole);
    else if (w->style & WS_BORDER)
        edge(dc, whole, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        RECT caption{in.left, in.left, whole.right - in.left, in.left + GetSystemMetrics(SM_CYCAPTION) - 1};
        FillRect(dc, &caption, sysBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        RECT title = caption;
        title.left += 4;
        DrawText(dc, w->text.c_str(), int(w->text.size()), &title, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SelectObject(dc, oldFont);
    }
    paintMenuBar(w, dc);
    int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    if (w->style & WS_VSCROLL)
        scrollStrip(dc, {client.right, client.top, client.right + cx, client.bottom}, true);
    if (w->style & WS_HSCROLL)
        scrollStrip(dc, {client.left, client.bottom, client.right, client.bottom + cy}, false);
    ReleaseDC(w, dc);
}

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
        paintNonClient(window, GetActiveWindow() == window);
        HBRUSH brush = w->cls->wc.hbrBackground;
        if (!brush) return 0;
        const WindowPaintHooks& hooks = windowPaintHooks();
        if (hooks.fillBackground) hooks.fillBackground(window, reinterpret_cast<HDC>(wParam), brush);
        return 1;
    }
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (!w->parent) windowDriver().topLevelChanged(window);
        paintNonClient(window, GetActiveWindow() == window);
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
        paintNonClient(window, wParam != 0);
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
        return systemCommand(window, wParam, lParam);
    case WM_NCLBUTTONDOWN:
        if (wParam == WPARAM(HTMENU)) callProc(window, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
        return 0;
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
