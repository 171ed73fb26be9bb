// Lines: the current position, MoveToEx, LineTo and Polyline, and the line
// masks the raster driver paints. A 1-pixel pen steps from pixel to pixel
// (Bresenham) and leaves out the last pixel of every segment, so that
// joined segments and a line drawn back over itself in XOR mode touch
// each pixel once. Dashed and dotted 1-pixel pens keep Win32's lengths
// (dash 18 on 6 off, dot 3 on 3 off, dash-dot 9 6 3 6, dash-dot-dot
// 9 3 3 3 3 3); the pattern runs on from one segment to the next, and its
// gaps take the background colour when the mode is OPAQUE. A wider pen is
// solid with round ends and joins: every pixel whose centre lies within
// half the width of the path.
#include "platform/gdi_internal.h"

#include <cmath>

namespace {

const std::vector<int>& styleLengths(UINT style) {
    static const std::vector<int> none, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6},
        dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH:
        return dash;
    case PS_DOT:
        return dot;
    case PS_DASHDOT:
        return dashDot;
    case PS_DASHDOTDOT:
        return dashDotDot;
    default:
        return none;
    }
}

// Walks the style pattern one pixel at a time.
struct StyleWalk {
    const std::vector<int>& lengths;
    size_t part = 0;
    int used = 0;
    bool next() {
        if (lengths.empty()) return true;
        bool on = part % 2 == 0;
        if (++used == lengths[part]) used = 0, part = (part + 1) % lengths.size();
        return on;
    }
};

void thinSegment(POINT a, POINT b, StyleWalk& walk, Mask& on, Mask& off) {
    int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy, x = a.x, y = a.y;
    while (x != b.x || y != b.y) {
        (walk.next() ? on : off).set(x, y);
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
    }
}

void wideSegment(POINT a, POINT b, int width, Mask& on) {
    double shift = width % 2 ? 0.5 : 0.0, r = width / 2.0;
    double ax = a.x + shift, ay = a.y + shift, bx = b.x + shift, by = b.y + shift;
    double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
    // Only the pixels the mask holds are visited: a pen far wider than
    // the surface costs what the surface does.
    int64_t pad = width / 2 + 1;
    int top = int(std::max<int64_t>(std::min(a.y, b.y) - pad, on.box.top));
    int bottom = int(std::min<int64_t>(std::max(a.y, b.y) + pad, on.box.bottom - 1));
    int left = int(std::max<int64_t>(std::min(a.x, b.x) - pad, on.box.left));
    int right = int(std::min<int64_t>(std::max(a.x, b.x) + pad, on.box.right - 1));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            double px = x + 0.5 - ax, py = y + 0.5 - ay;
            double t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0, 1.0) : 0.0;
            double ex = px - t * vx, ey = py - t * vy;
            if (ex * ex + ey * ey <= r * r) on.set(x, y);
        }
}

bool dcLive(HDC hdc, DeviceContext*& dc) {
    dc = liveDC(hdc);
    return dc != nullptr;
}

} // namespace

RECT lineBounds(const POINT* points, int count, int width) {
    RECT box{points[0].x, points[0].y, points[0].x + 1, points[0].y + 1};
    for (int i = 1; i < count; ++i) {
        box.left = std::min(box.left, points[i].x);
        box.top = std::min(box.top, points[i].y);
        box.right = std::max(box.right, points[i].x + 1);
        box.bottom = std::max(box.bottom, points[i].y + 1);
    }
    InflateRect(&box, width / 2 + 1, width / 2 + 1);
    return box;
}

void lineMasks(const DeviceContext& dc, const POINT* points, int count, bool closed, Mask& on, Mask& off) {
    int width = penWidth(dc);
    UINT style = dc.s.pen->pen.lopnStyle;
    StyleWalk walk{width == 1 ? styleLengths(style) : styleLengths(PS_SOLID)};
    int segments = closed ? count : count - 1;
    for (int i = 0; i < segments; ++i) {
        POINT a = points[i], b = points[(i + 1) % count];
        if (width == 1)
            thinSegment(a, b, walk, on, off);
        else
            wideSegment(a, b, width, on);
    }
}

void strokeDevicePath(DeviceContext& dc, const POINT* points, int count, bool closed) {
    if (count < 2 || isNullPen(dc.s.pen)) return;
    RECT box = visibleBounds(dc, lineBounds(points, count, penWidth(dc)));
    Mask on(box), off(box);
    lineMasks(dc, points, count, closed, on, off);
    paintMask(dc, on, colourPaint(toPixel(dc.s.pen->pen.lopnColor)), dc.s.rop2);
    if (dc.s.bkMode == OPAQUE) paintMask(dc, off, colourPaint(toPixel(dc.s.bkColor)), dc.s.rop2);
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
    DeviceContext* dc;
    if (!dcLive(hdc, dc)) return FALSE;
    if (previous) *previous = dc->s.current;
    dc->s.current = {x, y};
    dc->driver->changed(*dc, DcChange::MoveTo, x, y);
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* point) {
    DeviceContext* dc;
    if (!dcLive(hdc, dc) || !point) return FALSE;
    *point = dc->s.current;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    DeviceContext* dc;
    if (!dcLive(hdc, dc)) return FALSE;
    dc->driver->lineTo(*dc, dc->s.current, {x, y});
    dc->s.current = {x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    DeviceContext* dc;
    if (!dcLive(hdc, dc) || !points || count < 2) return FALSE;
    dc->driver->polyline(*dc, points, count);
    return TRUE;
}
