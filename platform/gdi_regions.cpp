// Regions and clipping. A region is a list of disjoint rectangles; the set
// operations cut rectangles into at most four pieces, which keeps every
// list disjoint without merging them (a region's kind is SIMPLEREGION
// whenever its pieces fill their bounding box). A DC's clip region is in
// device coordinates, as Win32 keeps it; IntersectClipRect and
// ExcludeClipRect take logical ones.
#include "platform/gdi_internal.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// A quarter of the int range on each side keeps arithmetic on this rectangle in range: its width
// is 1073741823, which still fits an int, and its area fits the long long that kindOf sums in.
constexpr RECT everywhere{INT_MIN / 4, INT_MIN / 4, INT_MAX / 4, INT_MAX / 4};

// a - b as up to four rectangles.
void cut(const RECT& a, const RECT& b, Region& out) {
    RECT common;
    if (!IntersectRect(&common, &a, &b)) {
        out.push_back(a);
        return;
    }
    RECT pieces[4] = {{a.left, a.top, a.right, common.top},
                      {a.left, common.bottom, a.right, a.bottom},
                      {a.left, common.top, common.left, common.bottom},
                      {common.right, common.top, a.right, common.bottom}};
    // Where b reaches an edge of a, the piece on that side has no width or height and is dropped.
    for (const RECT& p : pieces)
        if (!IsRectEmpty(&p)) out.push_back(p);
}

RECT boundsOf(const Region& r) {
    // UnionRect ignores an empty rectangle, so this start value does not pull the origin into the
    // box; it is also the result for an empty region.
    RECT box{0, 0, 0, 0};
    for (const RECT& p : r)
        UnionRect(&box, &box, &p);
    return box;
}

// Compares the summed area of the pieces with that of their box. This holds only while the pieces
// are disjoint, as an overlap would be counted twice and could hide a hole. {0,0,10,5} and
// {0,5,10,10} sum to 100, the area of their box, so they count as simple.
int kindOf(const Region& r) {
    if (r.empty()) return NULLREGION;
    RECT box = boundsOf(r);
    long long area = 0;
    for (const RECT& p : r)
        area += (long long)(p.right - p.left) * (p.bottom - p.top);
    return area == (long long)(box.right - box.left) * (box.bottom - box.top) ? SIMPLEREGION : COMPLEXREGION;
}

// Gives null for a null handle and for an object of another kind alike, so callers need one test.
GdiObject* regionOf(HRGN r) {
    return r && GetObjectType(r) == OBJ_REGION ? r : nullptr;
}

// The clipped flag tells "no clip" from "a clip with nothing in it"; the list alone is empty in
// both cases.
int clipKind(const DeviceContext& dc) {
    return dc.s.clipped ? kindOf(dc.s.clip) : SIMPLEREGION;
}

} // namespace

// A rectangle with reversed corners counts as empty here; the corners are not swapped.
Region rectRegion(const RECT& r) {
    return IsRectEmpty(&r) ? Region{} : Region{r};
}

// Pairs every piece of a with every piece of b. Since each list is disjoint, the overlaps are too.
Region intersect(const Region& a, const Region& b) {
    Region out;
    for (const RECT& p : a)
        for (const RECT& q : b) {
            RECT c;
            if (IntersectRect(&c, &p, &q)) out.push_back(c);
        }
    return out;
}

Region subtract(const Region& a, const Region& b) {
    Region out = a;
    // Each piece of b cuts what the earlier ones left, so the list is rebuilt once per piece.
    for (const RECT& q : b) {
        Region next;
        for (const RECT& p : out)
            cut(p, q, next);
        out.swap(next);
    }
    return out;
}

// Only the part of b outside a is appended, or the pieces would overlap. {0,0,10,10} with
// {5,0,15,10} adds just {10,0,15,10}.
Region unite(const Region& a, const Region& b) {
    Region out = a;
    Region rest = subtract(b, a);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

Region offsetRegion(Region r, int dx, int dy) {
    for (RECT& p : r)
        OffsetRect(&p, dx, dy);
    return r;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    GdiObject* o = newObject(ObjectKind::Region);
    o->region = rectRegion({left, top, right, bottom});
    return o;
}

HRGN CreateRectRgnIndirect(const RECT* r) {
    return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

namespace {

// A region of the pixels a test holds for, one rectangle per run of a row,
// so the pieces are disjoint by construction.
template <typename Inside> HRGN regionOfRuns(const RECT& box, Inside inside) {
    GdiObject* o = newObject(ObjectKind::Region);
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right;) {
            if (!inside(x, y)) {
                ++x;
                continue;
            }
            int start = x;
            // The run is half-open: x stops on the first pixel outside, which becomes the right
            // edge.
            while (x < box.right && inside(x, y))
                ++x;
            o->region.push_back({start, y, x, y + 1});
        }
    return o;
}

// Corners may come in any order, unlike in CreateRectRgn, where a reversed pair gives an empty
// region.
HRGN shapeRegion(ShapeKind kind, int left, int top, int right, int bottom, SIZE corner) {
    Shape shape{kind,
                {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)},
                corner};
    return regionOfRuns(shape.box, [&](int x, int y) { return shape.inside(x, y, 0); });
}

} // namespace

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return shapeRegion(ShapeKind::Ellipse, left, top, right, bottom, {});
}

// Negative corner sizes become 0, for which Shape::inside accepts the whole box.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    return shapeRegion(ShapeKind::RoundRect, left, top, right, bottom,
                       {std::max(0, ellipseWidth), std::max(0, ellipseHeight)});
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    // Too few points still yield a region object, an empty one, rather than null.
    if (!points || count < 3) return CreateRectRgn(0, 0, 0, 0);
    RECT box = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < count; ++i) {
        box.left = std::min(box.left, points[i].x), box.right = std::max(box.right, points[i].x);
        box.top = std::min(box.top, points[i].y), box.bottom = std::max(box.bottom, points[i].y);
    }
    GdiObject* o = newObject(ObjectKind::Region);
    // Pixel centres inside the outline, by the fill mode, as Polygon fills.
    for (int y = box.top; y < box.bottom; ++y) {
        // Vertices have whole coordinates, so a line at y + 0.5 never passes through one.
        double cy = y + 0.5;
        std::vector<std::pair<double, int>> cross;
        for (int i = 0; i < count; ++i) {
            POINT a = points[i], b = points[(i + 1) % count];
            // Both ends on the same side means no crossing. This also skips horizontal edges,
            // whose height of 0 would be the divisor below.
            if ((a.y <= cy) == (b.y <= cy)) continue;
            cross.push_back({a.x + (cy - a.y) * double(b.x - a.x) / double(b.y - a.y), b.y > a.y ? 1 : -1});
        }
        std::sort(cross.begin(), cross.end());
        int wind = 0;
        // Equal values mean that no run is open yet.
        int runStart = INT_MIN, runEnd = INT_MIN;
        for (size_t k = 0; k + 1 < cross.size(); ++k) {
            wind += cross[k].second;
            // WINDING sums the directions of the edges passed so far; otherwise every second span,
            // from the first, is inside.
            bool in = fillMode == WINDING ? wind != 0 : (k % 2) == 0;
            if (!in) continue;
            // The first pixel whose centre is at or right of the crossing: 2.3 gives 2 (centre
            // 2.5), 2.7 gives 3. The same rounding makes the end exclusive, so a span from 2.6 to
            // 3.4 covers no centre and is skipped.
            int from = int(std::ceil(cross[k].first - 0.5));
            int to = int(std::ceil(cross[k + 1].first - 0.5));
            if (to <= from) continue;
            // Touching spans extend the open run, keeping the row's pieces disjoint.
            if (from <= runEnd) {
                runEnd = std::max(runEnd, to);
                continue;
            }
            if (runEnd > runStart) o->region.push_back({runStart, y, runEnd, y + 1});
            runStart = from, runEnd = to;
        }
        // The last run of the row is still open when the crossings end.
        if (runEnd > runStart) o->region.push_back({runStart, y, runEnd, y + 1});
    }
    return o;
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    GdiObject* o = regionOf(region);
    if (!o) return FALSE;
    o->region = rectRegion({left, top, right, bottom});
    return TRUE;
}

// Each result is complete before it is assigned, so out may be the same region as a or b. On ERROR
// out keeps its contents.
int CombineRgn(HRGN out, HRGN a, HRGN b, int mode) {
    GdiObject *o = regionOf(out), *ra = regionOf(a), *rb = regionOf(b);
    // Only RGN_COPY does without b.
    if (!o || !ra || (mode != RGN_COPY && !rb)) return ERROR;
    switch (mode) {
    case RGN_AND:
        o->region = intersect(ra->region, rb->region);
        break;
    case RGN_OR:
        o->region = unite(ra->region, rb->region);
        break;
    case RGN_XOR:
        // The two differences cannot overlap.
        o->region = unite(subtract(ra->region, rb->region), subtract(rb->region, ra->region));
        break;
    case RGN_DIFF:
        o->region = subtract(ra->region, rb->region);
        break;
    case RGN_COPY:
        o->region = ra->region;
        break;
    default:
        return ERROR;
    }
    return kindOf(o->region);
}

int OffsetRgn(HRGN region, int dx, int dy) {
    GdiObject* o = regionOf(region);
    if (!o) return ERROR;
    o->region = offsetRegion(o->region, dx, dy);
    return kindOf(o->region);
}

int GetRgnBox(HRGN region, RECT* box) {
    GdiObject* o = regionOf(region);
    if (!o || !box) return ERROR;
    *box = boundsOf(o->region);
    return kindOf(o->region);
}

BOOL PtInRegion(HRGN region, int x, int y) {
    GdiObject* o = regionOf(region);
    if (!o) return FALSE;
    // PtInRect leaves out the right and bottom edges: {0,0,10,10} holds (9,9) but not (10,10).
    for (const RECT& p : o->region)
        if (PtInRect(&p, {x, y})) return TRUE;
    return FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
    GdiObject* o = regionOf(region);
    return o && rect && !intersect(o->region, rectRegion(*rect)).empty();
}

// Compares the areas covered, not the lists, since the same area can be cut into different pieces.
BOOL EqualRgn(HRGN a, HRGN b) {
    GdiObject *ra = regionOf(a), *rb = regionOf(b);
    if (!ra || !rb) return FALSE;
    return subtract(ra->region, rb->region).empty() && subtract(rb->region, ra->region).empty();
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
    GdiObject* o = regionOf(region);
    if (!liveDC(hdc) || !o || !brushOf(brush)) return FALSE;
    for (const RECT& p : o->region)
        FillRect(hdc, &p, brush);
    return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN region) {
    DeviceContext* dc = liveDC(hdc);
    return dc && FillRgn(hdc, region, dc->s.brush);
}

BOOL InvertRgn(HDC hdc, HRGN region) {
    GdiObject* o = regionOf(region);
    if (!liveDC(hdc) || !o) return FALSE;
    // Disjoint pieces matter here: a pixel inverted twice would be back at its old value.
    for (const RECT& p : o->region)
        InvertRect(hdc, &p);
    return TRUE;
}

// A null region removes the clip, while a handle that is not a region is an error and leaves the
// clip as it was.
int SelectClipRgn(HDC hdc, HRGN region) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc) return ERROR;
    GdiObject* o = regionOf(region);
    if (region && !o) return ERROR;
    dc->s.clipped = o != nullptr;
    dc->s.clip = o ? o->region : Region{};
    return clipKind(*dc);
}

// Returns -1 on error, 0 without a clip (out is then untouched) and 1 when the clip was copied to
// out.
int GetClipRgn(HDC hdc, HRGN out) {
    DeviceContext* dc = liveDC(hdc);
    GdiObject* o = regionOf(out);
    if (!dc || !o) return -1;
    if (!dc->s.clipped) return 0;
    o->region = dc->s.clip;
    return 1;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc) return ERROR;
    // The driver is told before the clip changes, and gets the logical coordinates.
    dc->driver->changed(*dc, DcChange::IntersectClip, left, top, right, bottom);
    Region r = rectRegion(toDevice(*dc, RECT{left, top, right, bottom}));
    dc->s.clip = dc->s.clipped ? intersect(dc->s.clip, r) : r;
    dc->s.clipped = true;
    return clipKind(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc) return ERROR;
    dc->driver->changed(*dc, DcChange::ExcludeClip, left, top, right, bottom);
    Region r = rectRegion(toDevice(*dc, RECT{left, top, right, bottom}));
    // Without a clip the stored list is empty, and subtracting from it would leave nothing
    // visible, so the cut starts from everywhere.
    dc->s.clip = subtract(dc->s.clipped ? dc->s.clip : Region{everywhere}, r);
    dc->s.clipped = true;
    return clipKind(*dc);
}

int GetClipBox(HDC hdc, RECT* box) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc || !box) return ERROR;
    Region area;
    RasterTarget t;
    if (rasterTarget(*dc, t)) {
        // Moves the target's clip back by the origin, into the DC's own coordinates.
        area = offsetRegion(t.clip, -t.origin.x, -t.origin.y);
    } else {
        // Without a raster target the area is the device's full resolution, cut by the clip if
        // there is one.
        area = rectRegion({0, 0, GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES)});
        if (dc->s.clipped) area = intersect(area, dc->s.clip);
    }
    RECT b = boundsOf(area);
    POINT corners[2] = {{b.left, b.top}, {b.right, b.bottom}};
    // The box goes out in logical units, while the returned kind is judged on the device area.
    DPtoLP(hdc, corners, 2);
    *box = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    return area.empty() ? NULLREGION : kindOf(area);
}
