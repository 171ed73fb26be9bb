// ScrollWindowEx: moving what a window shows instead of painting it again.
// The pixels of the scrolled part move by the graphics layer's hook
// (window_paint.h); with SW_SCROLLCHILDREN the children move along without
// being repainted (their pixels moved with the parent's); the window's
// pending update rectangle moves too, so what was waiting to be painted is
// painted where it went. Only the part no pixel came to (at most a band
// across and a band down) is invalidated, or the whole part when some of
// it was not on view and so had no pixels to move.
#include "platform/gdi.h"
#include "platform/window_internal.h"
#include "platform/window_paint.h"

#include <vector>

namespace {

// area less area moved by dx, dy: the bands nothing came to.
std::vector<RECT> uncovered(const RECT& area, int dx, int dy) {
    RECT moved = area, kept;
    OffsetRect(&moved, dx, dy);
    if (!IntersectRect(&kept, &moved, &area)) return {area};
    std::vector<RECT> bands;
    if (kept.top > area.top) bands.push_back({area.left, area.top, area.right, kept.top});
    if (kept.bottom < area.bottom) bands.push_back({area.left, kept.bottom, area.right, area.bottom});
    if (kept.left > area.left) bands.push_back({area.left, kept.top, kept.left, kept.bottom});
    if (kept.right < area.right) bands.push_back({kept.right, kept.top, area.right, kept.bottom});
    return bands;
}

// The pending update inside the scrolled part moves with its pixels; one
// reaching outside it keeps what lay outside (the update is one rectangle).
void moveUpdate(WindowRecord* w, const RECT& area, int dx, int dy) {
    RECT moved = w->update, inside, both;
    OffsetRect(&moved, dx, dy);
    bool kept = IntersectRect(&inside, &moved, &area);
    UnionRect(&both, &w->update, &area);
    bool within = EqualRect(&both, &area);
    if (within) {
        w->update = inside;
        w->needsPaint = kept;
    } else if (kept) {
        UnionRect(&w->update, &w->update, &inside);
    }
}

void moveChildren(WindowRecord* w, const RECT* scroll, int dx, int dy) {
    std::vector<HWND> children = w->children;
    for (HWND child : children) {
        if (!liveWindow(child)) continue;
        RECT r = child->rect, overlap;
        if (scroll && !IntersectRect(&overlap, &r, scroll)) continue;
        SetWindowPos(child, nullptr, r.left + dx, r.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
}

} // namespace

int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   RECT* updateRect, UINT flags) {
    WindowRecord* w = liveWindow(window);
    if (!w) return 0;
    SIZE s = clientSizeOf(w);
    RECT area{0, 0, s.cx, s.cy};
    if (scroll) IntersectRect(&area, &area, scroll);
    if (clip) IntersectRect(&area, &area, clip);
    std::vector<RECT> bands;
    if (!IsRectEmpty(&area) && (dx || dy)) {
        const WindowPaintHooks& hooks = windowPaintHooks();
        bool whole = w->redraw && hooks.scrollPixels && hooks.scrollPixels(window, area, dx, dy);
        bands = whole ? uncovered(area, dx, dy) : std::vector<RECT>{area};
        if (w->needsPaint) moveUpdate(w, area, dx, dy);
    }
    if (flags & SW_SCROLLCHILDREN) moveChildren(w, scroll, dx, dy);
    if (!liveWindow(window)) return 0;
    RECT box{};
    if (update) SetRectRgn(update, 0, 0, 0, 0);
    for (const RECT& band : bands) {
        UnionRect(&box, &box, &band);
        if (update) {
            HRGN piece = CreateRectRgnIndirect(&band);
            CombineRgn(update, update, piece, RGN_OR);
            DeleteObject(piece);
        }
        if (flags & SW_INVALIDATE) InvalidateRect(window, &band, (flags & SW_ERASE) != 0);
    }
    if (updateRect) *updateRect = box;
    if (bands.empty()) return NULLREGION;
    return bands.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip) {
    UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN);
    return ScrollWindowEx(window, dx, dy, scroll, clip, nullptr, nullptr, flags) != 0;
}
