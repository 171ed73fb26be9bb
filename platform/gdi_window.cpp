// Device contexts on windows: GetDC, GetWindowDC, ReleaseDC, and the paint
// hooks behind BeginPaint, EndPaint and background erasing.
//
// Every top-level window owns a framebuffer of its window size, made on
// first use and resized (keeping the pixels that still fit, the rest
// white) whenever a DC finds the window's size changed. A child window
// draws into its part of its top-level window's framebuffer. What a DC may
// touch is worked out again for every drawing call, since windows move
// between calls: its own area (client or whole window), within the client
// area of every ancestor, less the siblings above it when it has
// WS_CLIPSIBLINGS (and likewise for each ancestor), less its children
// when it has WS_CLIPCHILDREN, within the update rectangle for BeginPaint.
// A hidden window has no visible area. DCs of a window that is destroyed
// stay valid handles that draw nothing.
#include "platform/gdi_internal.h"
#include "platform/window_internal.h"
#include "platform/window_paint.h"

#include <algorithm>
#include <map>

namespace {

std::map<HWND, Surface>& framebuffers() {
    static std::map<HWND, Surface> all;
    return all;
}

std::vector<HDC>& windowDCs() {
    static std::vector<HDC> all;
    return all;
}

std::function<void(HWND, const RECT&)>& damageHook() {
    static std::function<void(HWND, const RECT&)> hook;
    return hook;
}

Surface& framebufferOf(HWND top) {
    RECT r = screenRectOf(top);
    int w = std::max(0, int(r.right - r.left)), h = std::max(0, int(r.bottom - r.top));
    Surface& fb = framebuffers()[top];
    if (fb.width == w && fb.height == h && fb.origin) return fb;
    Surface fresh;
    fresh.allocate(w, h, false, 0xFFFFFF);
    for (int y = 0; y < std::min(h, fb.height); ++y)
        for (int x = 0; x < std::min(w, fb.width); ++x)
            fresh.at(x, y) = fb.at(x, y);
    fb = std::move(fresh);
    return fb;
}

RECT relative(RECT r, POINT topCorner) {
    OffsetRect(&r, -topCorner.x, -topCorner.y);
    return r;
}

RECT clientArea(HWND w, POINT topCorner) {
    POINT o = clientOriginOnScreen(w);
    SIZE s = clientSizeOf(w);
    return relative({o.x, o.y, o.x + s.cx, o.y + s.cy}, topCorner);
}

RECT boxOf(const Region& area) {
    RECT box{0, 0, 0, 0};
    for (const RECT& p : area)
        UnionRect(&box, &box, &p);
    return box;
}

// Takes the children's rectangles out of the area where they overlap its
// box. The box is compared in the parent's client coordinates, which the
// children's rectangles are kept in: a child elsewhere costs a rectangle
// test, not a region operation, so a parent of thousands of children
// draws in time linear in them. Children up to (not including) last.
void cutChildren(Region& area, HWND parent, HWND last, POINT topCorner) {
    RECT box = boxOf(area);
    const POINT origin = clientOriginOnScreen(parent);
    OffsetRect(&box, topCorner.x - origin.x, topCorner.y - origin.y);
    for (HWND child : parent->children) {
        if (child == last) break;
        RECT common;
        if (!(child->style & WS_VISIBLE) || !IntersectRect(&common, &box, &child->rect)) continue;
        area = subtract(area, rectRegion(relative(screenRectOf(child), topCorner)));
    }
}

Region lessSiblingsAbove(Region area, HWND w, POINT topCorner) {
    if (!w->parent || !(w->style & WS_CLIPSIBLINGS)) return area;
    cutChildren(area, w->parent, w, topCorner);
    return area;
}

HDC windowDC(HWND window, bool whole) {
    HDC dc = newDC(DcKind::Window, &rasterDriver());
    dc->window = liveWindow(window);
    dc->wholeWindow = whole;
    windowDCs().push_back(dc);
    return dc;
}

void releaseWindowDC(HDC dc) {
    auto& all = windowDCs();
    auto it = std::find(all.begin(), all.end(), dc);
    if (it == all.end()) return;
    all.erase(it);
    freeDC(dc);
}

HDC beginPaintHook(HWND window, const RECT& update) {
    HDC dc = windowDC(window, false);
    dc->painting = true;
    dc->paintArea = update;
    return dc;
}

void endPaintHook(HWND, HDC dc) {
    releaseWindowDC(dc);
}

void fillBackgroundHook(HWND window, HDC dc, HBRUSH brush) {
    HDC target = liveDC(dc) ? dc : GetDC(window);
    SIZE s = clientSizeOf(window);
    RECT all{0, 0, s.cx, s.cy};
    FillRect(target, &all, brush);
    if (target != dc) ReleaseDC(window, target);
}

void windowDestroyedHook(HWND window) {
    for (HDC dc : windowDCs())
        if (dc->window == window) dc->window = nullptr;
    framebuffers().erase(window);
}

// What of a window's own area (framebuffer coordinates) is on view: within
// every ancestor's client area, less the siblings above it where
// WS_CLIPSIBLINGS says so.
Region onView(HWND w, const RECT& own, const Surface& fb, POINT corner) {
    Region area = intersect(rectRegion(own), rectRegion({0, 0, fb.width, fb.height}));
    for (HWND a = w->parent; a; a = a->parent)
        area = intersect(area, rectRegion(clientArea(a, corner)));
    for (HWND a = w; a; a = a->parent)
        area = lessSiblingsAbove(area, a, corner);
    return area;
}

bool scrollPixelsHook(HWND window, const RECT& area, int dx, int dy) {
    HWND w = liveWindow(window);
    if (!w || !styleVisible(w)) return false;
    HWND top = topLevelOf(w);
    RECT topRect = screenRectOf(top);
    POINT corner{topRect.left, topRect.top};
    Surface& fb = framebufferOf(top);
    RECT client = clientArea(w, corner);
    RECT part = area;
    OffsetRect(&part, client.left, client.top);
    bool whole = subtract(rectRegion(part), onView(w, part, fb, corner)).empty();
    RECT to = part;
    OffsetRect(&to, dx, dy);
    if (!IntersectRect(&to, &to, &part)) return whole;
    int width = to.right - to.left;
    std::vector<uint32_t> rows(size_t(width) * size_t(to.bottom - to.top));
    for (int y = to.top; y < to.bottom; ++y)
        std::copy_n(&fb.at(to.left - dx, y - dy), width, &rows[size_t(y - to.top) * size_t(width)]);
    for (int y = to.top; y < to.bottom; ++y)
        std::copy_n(&rows[size_t(y - to.top) * size_t(width)], width, &fb.at(to.left, y));
    if (damageHook()) damageHook()(top, to);
    return whole;
}

const bool hooksInstalled = [] {
    setWindowPaintHooks(
        {beginPaintHook, endPaintHook, fillBackgroundHook, windowDestroyedHook, scrollPixelsHook});
    return true;
}();

} // namespace

bool windowTarget(DeviceContext& dc, RasterTarget& out) {
    HWND w = dc.window;
    if (!hooksInstalled || !w || !liveWindow(w) || !styleVisible(w)) return false;
    HWND top = topLevelOf(w);
    RECT topRect = screenRectOf(top);
    POINT corner{topRect.left, topRect.top};
    out.surface = &framebufferOf(top);
    out.damaged = top;
    RECT own = dc.wholeWindow ? relative(screenRectOf(w), corner) : clientArea(w, corner);
    out.origin = {own.left, own.top};
    Region area = onView(w, own, *out.surface, corner);
    if (w->style & WS_CLIPCHILDREN) cutChildren(area, w, nullptr, corner);
    if (dc.painting) {
        RECT paint = dc.paintArea;
        OffsetRect(&paint, out.origin.x, out.origin.y);
        area = intersect(area, rectRegion(paint));
    }
    out.clip = area;
    return true;
}

bool ownPixels(DeviceContext& dc, const Surface*& surface, RECT& area) {
    if (dc.kind == DcKind::Window) flushNonClientPaints();
    if (dc.kind == DcKind::Memory && dc.bitmap) {
        surface = &dc.bitmap->bitmap;
        area = {0, 0, surface->width, surface->height};
        return true;
    }
    HWND w = dc.window;
    if (dc.kind != DcKind::Window || !w || !liveWindow(w)) return false;
    HWND top = topLevelOf(w);
    RECT topRect = screenRectOf(top);
    POINT corner{topRect.left, topRect.top};
    surface = &framebufferOf(top);
    RECT own = dc.wholeWindow ? relative(screenRectOf(w), corner) : clientArea(w, corner);
    RECT bounds{0, 0, surface->width, surface->height};
    return IntersectRect(&area, &own, &bounds);
}

void reportDamage(const RasterTarget& target, const RECT& area) {
    if (target.damaged && damageHook()) damageHook()(target.damaged, area);
}

const uint32_t* windowFramebuffer(HWND window, int* width, int* height, int* stride) {
    flushNonClientPaints();
    auto it = framebuffers().find(window);
    if (it == framebuffers().end() || !liveWindow(window)) return nullptr;
    const Surface& fb = it->second;
    if (width) *width = fb.width;
    if (height) *height = fb.height;
    if (stride) *stride = int(fb.stride);
    return fb.origin;
}

void setFramebufferDamageHook(std::function<void(HWND, const RECT&)> hook) {
    damageHook() = std::move(hook);
}

HDC GetDC(HWND window) {
    return windowDC(window, false);
}

HDC GetWindowDC(HWND window) {
    flushNonClientPaints();
    return windowDC(window, true);
}

int ReleaseDC(HWND, HDC dc) {
    if (!liveDC(dc) || dc->kind != DcKind::Window) return 0;
    releaseWindowDC(dc);
    return 1;
}
