// Closed shapes and single pixels: Rectangle, Ellipse, RoundRect, Arc,
// Polygon, FillRect, FrameRect, InvertRect, SetPixel and GetPixel.
//
// A shape is the set of pixel centres inside its box (right and bottom
// excluded) and corner curves. Its outline with a pen of width w is the
// ring between the shape grown by (w - 1) / 2 and the shape shrunk by the
// rest, so a 1-pixel outline is the shape's own edge pixels and a wide one
// is centred on them (PS_INSIDEFRAME keeps it inside the box); the fill
// is what lies inside the ring.
#include "platform/gdi_internal.h"
#include "platform/window_internal.h"

namespace {

bool inEllipse(double x, double y, double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0) return false;
    double u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v <= 1.0;
}

DeviceContext* drawable(HDC hdc) {
    return liveDC(hdc);
}

} // namespace

bool Shape::inside(int x, int y, int grow) const {
    const RECT& r = box;
    if (x < r.left - grow || x >= r.right + grow || y < r.top - grow || y >= r.bottom + grow) return false;
    double width = r.right - r.left, height = r.bottom - r.top;
    if (kind == ShapeKind::Rect) return true;
    if (kind == ShapeKind::Ellipse)
        return inEllipse(x, y, (r.left + r.right - 1) / 2.0, (r.top + r.bottom - 1) / 2.0, width / 2.0 + grow,
                         height / 2.0 + grow);
    double a = std::min<double>(corner.cx, width) / 2.0, b = std::min<double>(corner.cy, height) / 2.0;
    double left = r.left + a - 0.5, right = r.right - a - 0.5, top = r.top + b - 0.5,
           bottom = r.bottom - b - 0.5;
    double cx = x < left ? left : x > right ? right : x, cy = y < top ? top : y > bottom ? bottom : y;
    if (cx == x || cy == y) return true;
    return inEllipse(x, y, cx, cy, a + grow, b + grow);
}

void ringAndFill(const DeviceContext& dc, const Shape& shape, Mask* ring, Mask* fill) {
    bool pen = !isNullPen(dc.s.pen);
    int w = pen ? penWidth(dc) : 0;
    int grow = !pen || dc.s.pen->pen.lopnStyle == PS_INSIDEFRAME ? 0 : (w - 1) / 2;
    RECT area = shape.box;
    InflateRect(&area, w + 1, w + 1);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            if (!shape.inside(x, y, grow)) continue;
            bool inner = shape.inside(x, y, grow - w);
            if (inner && fill) fill->set(x, y);
            if (!inner && ring) ring->set(x, y);
        }
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = drawable(hdc);
    if (!dc) return FALSE;
    dc->driver->rectangle(*dc, {left, top, right, bottom});
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = drawable(hdc);
    if (!dc) return FALSE;
    dc->driver->ellipse(*dc, {left, top, right, bottom});
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    DeviceContext* dc = drawable(hdc);
    if (!dc) return FALSE;
    dc->driver->roundRect(*dc, {left, top, right, bottom}, {ellipseWidth, ellipseHeight});
    return TRUE;
}

BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    DeviceContext* dc = drawable(hdc);
    if (!dc) return FALSE;
    dc->driver->arc(*dc, {left, top, right, bottom}, {xStart, yStart}, {xEnd, yEnd});
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    DeviceContext* dc = drawable(hdc);
    if (!dc || !points || count < 2) return FALSE;
    dc->driver->polygon(*dc, points, count);
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = drawable(hdc);
    GdiObject* b = brushOf(brush);
    if (!dc || !rect || !b) return FALSE;
    dc->driver->fillRect(*dc, *rect, b);
    return TRUE;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = drawable(hdc);
    GdiObject* b = brushOf(brush);
    if (!dc || !rect || !b) return FALSE;
    const RECT& r = *rect;
    if (IsRectEmpty(&r)) return TRUE;
    RECT edges[4] = {{r.left, r.top, r.right, r.top + 1},
                     {r.left, r.bottom - 1, r.right, r.bottom},
                     {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                     {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
    for (const RECT& e : edges)
        if (!IsRectEmpty(&e)) dc->driver->fillRect(*dc, e, b);
    return TRUE;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    DeviceContext* dc = drawable(hdc);
    if (!dc || !rect) return FALSE;
    dc->driver->patBlt(*dc, *rect, DSTINVERT);
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    DeviceContext* dc = drawable(hdc);
    if (!dc) return CLR_INVALID;
    return dc->driver->setPixel(*dc, {x, y}, colour);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    DeviceContext* dc = drawable(hdc);
    if (dc && dc->kind == DcKind::Window) flushNonClientPaints();
    return dc ? dc->driver->getPixel(*dc, {x, y}) : CLR_INVALID;
}
