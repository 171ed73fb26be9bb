// The non-client frame of a window, child or top-level alike: its border,
// its caption with the boxes of WS_SYSMENU (at the left), WS_MINIMIZEBOX,
// WS_MAXIMIZEBOX and the close box of WS_SYSMENU (at the right, in that
// order from the left), the menu bar (menus.cpp) and the scroll bars
// (scroll_bars.cpp). The frame is ours under every window driver, so what
// is drawn here is what an X11 window shows.
//
// The caption boxes are squares two pixels shorter than the caption band,
// one pixel inside it. A press on a box is followed until the button is
// released, and the box acts only when the release is still over it: close
// (SC_CLOSE), maximize or restore (SC_MAXIMIZE / SC_RESTORE), minimize or
// restore. The minimize and maximize bits are the group and tab-stop bits
// of controls, so they count only with a caption.
#include "platform/gdi.h"
#include "platform/menus_internal.h"
#include "platform/window_driver.h"
#include "platform/window_internal.h"

#include <algorithm>

namespace {

HBRUSH sysBrush(int colour) {
    return reinterpret_cast<HBRUSH>(uintptr_t(colour + 1));
}

// One-pixel lines inside r: top and left in one colour, bottom and right in the other.
void edge(HDC dc, const RECT& r, int topLeft, int bottomRight) {
    auto line = [&](int colour, RECT band) { FillRect(dc, &band, sysBrush(colour)); };
    line(topLeft, {r.left, r.top, r.right - 1, r.top + 1});
    line(topLeft, {r.left, r.top, r.left + 1, r.bottom - 1});
    line(bottomRight, {r.left, r.bottom - 1, r.right, r.bottom});
    line(bottomRight, {r.right - 1, r.top, r.right, r.bottom});
}

bool hasCaption(const WindowRecord* w) {
    return (w->style & WS_CAPTION) == WS_CAPTION;
}

// The caption band and its boxes, in window coordinates.
struct CaptionLayout {
    RECT band{};
    RECT sysMenu{}, minimize{}, maximize{}, close{}; // empty when absent
    RECT title{};                                    // where the title may go
};

CaptionLayout captionLayout(const WindowRecord* w) {
    CaptionLayout c;
    if (!hasCaption(w)) return c;
    RECT in = nonClientInsets(w);
    RECT whole = screenRectOf(const_cast<WindowRecord*>(w));
    int width = whole.right - whole.left;
    c.band = {in.left, in.left, width - in.left, in.left + GetSystemMetrics(SM_CYCAPTION) - 1};
    int size = std::max(0, int(c.band.bottom - c.band.top) - 2);
    int top = c.band.top + 1;
    auto box = [&](int left) { return RECT{left, top, left + size, top + size}; };
    c.title = c.band;
    c.title.left += 4;
    if (w->style & WS_SYSMENU) {
        c.sysMenu = box(c.band.left + 1);
        c.title.left = c.sysMenu.right + 4;
    }
    int right = c.band.right - 1;
    if (w->style & WS_SYSMENU) {
        c.close = box(right - size);
        right = c.close.left - 2;
    }
    if (w->style & WS_MAXIMIZEBOX) {
        c.maximize = box(right - size);
        right = c.maximize.left;
    }
    if (w->style & WS_MINIMIZEBOX) {
        c.minimize = box(right - size);
        right = c.minimize.left;
    }
    c.title.right = std::max(c.title.left, right - 2);
    return c;
}

void line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

void drawBox(HDC dc, const RECT& r, LRESULT kind, bool zoomed) {
    if (IsRectEmpty(&r)) return;
    FillRect(dc, &r, sysBrush(COLOR_BTNFACE));
    edge(dc, r, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    int l = r.left + 4, t = r.top + 4, rt = r.right - 4, b = r.bottom - 4;
    switch (kind) {
    case HTCLOSE:
        line(dc, l, t, rt, b);
        line(dc, l + 1, t, rt + 1, b);
        line(dc, rt - 1, t, l - 1, b);
        line(dc, rt, t, l, b);
        break;
    case HTMAXBUTTON:
        if (zoomed) {
            Rectangle(dc, l + 3, t, rt, b - 3);
            Rectangle(dc, l, t + 3, rt - 3, b);
        } else {
            Rectangle(dc, l, t, rt, b);
            line(dc, l, t + 1, rt, t + 1);
        }
        break;
    case HTMINBUTTON:
        line(dc, l, b - 1, rt - 2, b - 1);
        line(dc, l, b - 2, rt - 2, b - 2);
        break;
    default: // the system menu: a bar across the middle
        Rectangle(dc, l, (t + b) / 2 - 1, rt, (t + b) / 2 + 2);
        break;
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

void paintCaption(HDC dc, WindowRecord* w, bool active) {
    CaptionLayout c = captionLayout(w);
    FillRect(dc, &c.band, sysBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawText(dc, w->text.c_str(), int(w->text.size()), &c.title, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    bool zoomed = w->style & WS_MAXIMIZE;
    drawBox(dc, c.sysMenu, HTSYSMENU, false);
    drawBox(dc, c.minimize, HTMINBUTTON, false);
    drawBox(dc, c.maximize, HTMAXBUTTON, zoomed);
    drawBox(dc, c.close, HTCLOSE, false);
}

// The box under a window point, HTNOWHERE when none.
LRESULT boxAt(const WindowRecord* w, POINT p) {
    CaptionLayout c = captionLayout(w);
    const std::pair<const RECT*, LRESULT> boxes[] = {
        {&c.sysMenu, HTSYSMENU}, {&c.minimize, HTMINBUTTON}, {&c.maximize, HTMAXBUTTON}, {&c.close, HTCLOSE}};
    for (auto [r, kind] : boxes)
        if (PtInRect(r, p)) return kind;
    return HTNOWHERE;
}

POINT inWindow(HWND w, POINT screen) {
    RECT r = screenRectOf(w);
    return {screen.x - r.left, screen.y - r.top};
}

} // namespace

namespace {
bool nonClientWaiting; // some window may have nonClientPending set

void flushBelow(HWND w) {
    if (w->nonClientPending) paintNonClient(w, w->nonClientActive);
    std::vector<HWND> children = w->children;
    for (HWND child : children)
        if (liveWindow(child)) flushBelow(child);
}
} // namespace

void requestNonClientPaint(HWND w, bool active) {
    if (windowDriver().showsWindows()) {
        paintNonClient(w, active);
        return;
    }
    w->nonClientPending = true;
    w->nonClientActive = active;
    nonClientWaiting = true;
}

void flushNonClientPaints() {
    if (!nonClientWaiting) return;
    nonClientWaiting = false;
    std::vector<HWND> tops = windows().topLevels;
    for (HWND top : tops)
        if (liveWindow(top)) flushBelow(top);
}

void paintNonClient(HWND w, bool active) {
    w->nonClientPending = false;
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
        edge(dc, whole, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    else if (w->style & WS_BORDER)
        edge(dc, whole, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
    if (hasCaption(w)) paintCaption(dc, w, active);
    paintMenuBar(w, dc);
    int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    if (w->exStyle & WS_EX_CLIENTEDGE) {
        // A sunken edge two pixels wide around the client area and its bars.
        RECT sunken{client.left - 2, client.top - 2, client.right + 2 + ((w->style & WS_VSCROLL) ? cx : 0),
                    client.bottom + 2 + ((w->style & WS_HSCROLL) ? cy : 0)};
        edge(dc, sunken, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        InflateRect(&sunken, -1, -1);
        edge(dc, sunken, COLOR_WINDOWFRAME, COLOR_BTNFACE);
    }
    if (w->style & WS_VSCROLL)
        paintScrollBar(dc, w, SB_VERT, {client.right, client.top, client.right + cx, client.bottom}, true);
    if (w->style & WS_HSCROLL)
        paintScrollBar(dc, w, SB_HORZ, {client.left, client.bottom, client.right, client.bottom + cy}, false);
    ReleaseDC(w, dc);
}

LRESULT frameHitTest(HWND window, POINT screen) {
    WindowRecord* w = liveWindow(window);
    return w ? boxAt(w, inWindow(w, screen)) : HTNOWHERE;
}

POINT trackMouseUntilRelease(HWND w, const std::function<void(POINT)>& moved) {
    SetCapture(w);
    MSG msg;
    POINT last = windows().cursorPos;
    while (liveWindow(w) && GetCapture() == w) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(int(msg.wParam));
            break;
        }
        bool mouse = (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
                     (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMOUSEMOVE + 9);
        if (!mouse) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            continue;
        }
        last = msg.pt;
        if ((msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) && moved) moved(msg.pt);
        if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) break;
    }
    if (liveWindow(w) && GetCapture() == w) ReleaseCapture();
    return last;
}

LRESULT frameButtonDown(HWND window, LRESULT hit, POINT screen) {
    WindowRecord* w = liveWindow(window);
    if (!w || boxAt(w, inWindow(w, screen)) != hit || hit == HTSYSMENU) return 0;
    POINT release = trackMouseUntilRelease(window, nullptr);
    if (!liveWindow(window) || boxAt(w, inWindow(w, release)) != hit) return 0;
    WPARAM request = hit == HTCLOSE       ? SC_CLOSE
                     : hit == HTMAXBUTTON ? (IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE)
                     : IsIconic(window)   ? SC_RESTORE
                                          : SC_MINIMIZE;
    callProc(window, WM_SYSCOMMAND, request, MAKELPARAM(WORD(screen.x), WORD(screen.y)));
    return 0;
}
