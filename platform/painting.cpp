// Update rectangles and WM_PAINT. A window's pending update is one
// rectangle in client coordinates, the union of everything invalidated
// since it was last validated. WM_PAINT is not queued: the queue generates
// it, when nothing else is waiting, for the first visible window needing
// paint in a walk of the tree in z-order, parents before their children,
// and keeps generating it until the window is validated (BeginPaint, or
// DefWindowProc's WM_PAINT). While WM_SETREDRAW has turned a window's
// redrawing off, invalidating it does nothing.
#include "platform/window_internal.h"
#include "platform/window_paint.h"

namespace {

WindowPaintHooks hooks;

void addUpdate(WindowRecord* w, const RECT& area, bool erase) {
    if (!w->redraw) return;
    paintStateChanged();
    SIZE s = clientSizeOf(w);
    RECT client{0, 0, s.cx, s.cy}, r;
    if (!IntersectRect(&r, &area, &client)) return;
    if (w->needsPaint) {
        UnionRect(&w->update, &w->update, &r);
    } else {
        w->update = r;
        w->needsPaint = true;
    }
    if (erase) w->needsErase = true;
}

HWND firstNeedingPaint(HWND w, HWND filter) {
    if (!(w->style & WS_VISIBLE)) return nullptr;
    if (w->needsPaint && w->redraw && filterMatches(filter, w)) return w;
    for (HWND child : w->children)
        if (HWND found = firstNeedingPaint(child, filter)) return found;
    return nullptr;
}

void paintNow(HWND w) {
    if (!liveWindow(w) || !styleVisible(w)) return;
    if (w->needsPaint && w->redraw) callProc(w, WM_PAINT, 0, 0);
    std::vector<HWND> children = liveWindow(w) ? w->children : std::vector<HWND>{};
    for (HWND child : children)
        paintNow(child);
}

} // namespace

void setWindowPaintHooks(const WindowPaintHooks& h) {
    hooks = h;
}

const WindowPaintHooks& windowPaintHooks() {
    return hooks;
}

void invalidateArea(HWND window, const RECT& clientArea) {
    addUpdate(window, clientArea, true);
    for (HWND child : window->children) {
        if (!(child->style & WS_VISIBLE)) continue;
        RECT part;
        if (!IntersectRect(&part, &clientArea, &child->rect)) continue;
        POINT o = clientOriginOnScreen(child), p = clientOriginOnScreen(window);
        OffsetRect(&part, p.x - o.x, p.y - o.y);
        invalidateArea(child, part);
    }
}

void invalidateWhole(HWND window) {
    SIZE s = clientSizeOf(window);
    addUpdate(window, {0, 0, s.cx, s.cy}, true);
    for (HWND child : window->children)
        if (child->style & WS_VISIBLE) invalidateWhole(child);
}

void exposeScreenArea(const RECT& screen, HWND except) {
    for (HWND top : windows().topLevels) {
        if (top == except || !(top->style & WS_VISIBLE)) continue;
        RECT part;
        if (!IntersectRect(&part, &screen, &top->rect)) continue;
        POINT o = clientOriginOnScreen(top);
        OffsetRect(&part, -o.x, -o.y);
        invalidateArea(top, part);
    }
}

void paintStateChanged() {
    windows().nothingToPaint = false;
}

HWND windowNeedingPaint(HWND filter) {
    WindowSystem& s = windows();
    if (s.nothingToPaint) return nullptr;
    for (HWND top : s.topLevels)
        if (HWND found = firstNeedingPaint(top, filter)) return found;
    if (!filter) s.nothingToPaint = true;
    return nullptr;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (!window || window == GetDesktopWindow()) {
        for (HWND top : windows().topLevels)
            invalidateWhole(top);
        return TRUE;
    }
    WindowRecord* w = liveWindow(window);
    if (!w) return FALSE;
    SIZE s = clientSizeOf(w);
    addUpdate(w, rect ? *rect : RECT{0, 0, s.cx, s.cy}, erase);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
    WindowRecord* w = liveWindow(window);
    if (!w) return FALSE;
    if (!w->needsPaint) return TRUE;
    RECT& u = w->update;
    if (!rect ||
        (rect->left <= u.left && rect->top <= u.top && rect->right >= u.right && rect->bottom >= u.bottom)) {
        w->needsPaint = w->needsErase = false;
        SetRectEmpty(&u);
        return TRUE;
    }
    // A band across the whole update rectangle at one of its edges is cut
    // off; any other part stays pending, which repaints a little too much.
    if (rect->left <= u.left && rect->right >= u.right) {
        if (rect->top <= u.top && rect->bottom > u.top)
            u.top = rect->bottom;
        else if (rect->bottom >= u.bottom && rect->top < u.bottom)
            u.bottom = rect->top;
    } else if (rect->top <= u.top && rect->bottom >= u.bottom) {
        if (rect->left <= u.left && rect->right > u.left)
            u.left = rect->right;
        else if (rect->right >= u.right && rect->left < u.right)
            u.right = rect->left;
    }
    if (IsRectEmpty(&u)) w->needsPaint = w->needsErase = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
    WindowRecord* w = liveWindow(window);
    if (!w) return FALSE;
    if (rect) *rect = w->needsPaint ? w->update : RECT{0, 0, 0, 0};
    return w->needsPaint;
}

BOOL UpdateWindow(HWND window) {
    if (!liveWindow(window)) return FALSE;
    paintNow(window);
    return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    WindowRecord* w = liveWindow(window);
    if (!w || !paint) return nullptr;
    *paint = PAINTSTRUCT{};
    paint->rcPaint = w->needsPaint ? w->update : RECT{0, 0, 0, 0};
    bool erase = w->needsErase;
    ValidateRect(window, nullptr);
    paint->hdc = hooks.beginPaint ? hooks.beginPaint(window, paint->rcPaint) : nullptr;
    if (erase) paint->fErase = !callProc(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0);
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (paint && hooks.endPaint) hooks.endPaint(window, paint->hdc);
    return TRUE;
}
