// The raster driver: drawing on 32-bit pixels, a window's framebuffer or a
// memory DC's bitmap. Every primitive first builds a coverage mask in
// device pixels (gdi_lines.cpp, gdi_shapes.cpp, gdi_text.cpp), then paints
// it through the target's clip with the raster operation, so that each
// pixel of one primitive is combined exactly once (R2_XORPEN drawn twice
// gives back what was there). Fills and outlines are separate masks that
// never overlap.
//
// Raster operations are truth tables: bit (pen << 1 | dst) of R2_x - 1 for
// the binary ones, bit (pattern << 2 | source << 1 | dst) of the third byte
// for the ternary ones, applied to each of the 24 colour bits.
#include "platform/gdi_internal.h"

#include <cmath>

namespace {

// Bit i of t says whether the result is 1 when pattern, source and destination have the bits of i.
// Each set bit adds its own combination: for 0x88 these are i = 3 and i = 7, which together make s
// & d whatever the pattern. All 24 colour bits are worked out at once.
uint32_t rop3Table(uint8_t t, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(t >> i & 1)) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r & 0xFFFFFF;
}

// The 8 x 8 hatch patterns, one byte a row, bit 7 leftmost.
bool hatchBit(int hatch, int x, int y) {
    // Masking also wraps negative coordinates the right way: -1 becomes 7, so the pattern goes on
    // unbroken to the left of and above the brush origin.
    x &= 7, y &= 7;
    switch (hatch) {
    case HS_HORIZONTAL:
        return y == 7;
    case HS_VERTICAL:
        return x == 7;
    case HS_FDIAGONAL:
        return x == y;
    case HS_BDIAGONAL:
        return x == 7 - y;
    case HS_CROSS:
        return x == 7 || y == 7;
    case HS_DIAGCROSS:
        return x == y || x == 7 - y;
    default:
        return true;
    }
}

// Turns logical coordinates into device ones, builds masks from them and leaves clipping, surface
// offset and damage to paintMask. Only patBlt, drawImage and solid fills reach the pixels without
// a mask. It has no fields, so one instance serves all DCs.
class RasterDriver : public GraphicsDriver {
public:
    int technology() const override { return DT_RASDISPLAY; }

    void lineTo(DeviceContext& dc, POINT from, POINT to) override {
        POINT pts[2] = {toDevice(dc, from), toDevice(dc, to)};
        strokeDevicePath(dc, pts, 2, false);
    }
    void polyline(DeviceContext& dc, const POINT* points, int count) override {
        InlineVector<POINT, 16> pts;
        pts.insert(pts.end(), points, points + count);
        for (POINT& p : pts)
            p = toDevice(dc, p);
        strokeDevicePath(dc, pts.data(), count, false);
    }
    void polygon(DeviceContext& dc, const POINT* points, int count) override;
    void rectangle(DeviceContext& dc, const RECT& r) override {
        shape(dc, {ShapeKind::Rect, toDevice(dc, r)});
    }
    void ellipse(DeviceContext& dc, const RECT& r) override {
        shape(dc, {ShapeKind::Ellipse, toDevice(dc, r)});
    }
    void roundRect(DeviceContext& dc, const RECT& r, SIZE corner) override {
        shape(dc, {ShapeKind::RoundRect, toDevice(dc, r), corner});
    }
    void arc(DeviceContext& dc, const RECT& r, POINT start, POINT end) override;
    void fillRect(DeviceContext& dc, const RECT& r, GdiObject* brush) override {
        RECT d = toDevice(dc, r);
        if (IsRectEmpty(&d) || isNullBrush(brush)) return;
        Paint paint = brushPaint(dc, brush);
        // One plain colour needs no mask; hatches and tiles differ from pixel to pixel and go
        // through a full one.
        if (paint.hatch < 0 && !paint.tile) {
            fillSolid(dc, d, paint.colour);
            return;
        }
        Mask m(d);
        std::fill(m.bits.begin(), m.bits.end(), 1);
        paintMask(dc, m, paint, R2_COPYPEN);
    }
    void patBlt(DeviceContext& dc, const RECT& r, DWORD rop) override;
    COLORREF setPixel(DeviceContext& dc, POINT p, COLORREF c) override {
        POINT d = toDevice(dc, p);
        Mask m({d.x, d.y, d.x + 1, d.y + 1});
        m.set(d.x, d.y);
        paintMask(dc, m, colourPaint(toPixel(c)), R2_COPYPEN);
        return c & 0xFFFFFF;
    }
    COLORREF getPixel(DeviceContext& dc, POINT p) override {
        RasterTarget t;
        if (!rasterTarget(dc, t)) return CLR_INVALID;
        POINT d = toDevice(dc, p);
        // The clip and the surface share one coordinate space, reached by adding the target's
        // origin. A point outside the clip gives CLR_INVALID, even if the surface has a pixel
        // there.
        int x = d.x + t.origin.x, y = d.y + t.origin.y;
        for (const RECT& r : t.clip)
            if (PtInRect(&r, {x, y})) return toColorRef(t.surface->at(x, y) & 0xFFFFFF);
        return CLR_INVALID;
    }
    void textOut(DeviceContext& dc, POINT p, const char* text, int length) override {
        POINT d = toDevice(dc, p);
        Mask glyphs({0, 0, 0, 0}), box({0, 0, 0, 0});
        textMasks(dc, d, text, length, glyphs, box);
        if (dc.s.bkMode == OPAQUE) {
            // The glyphs are cut out of the background box, so no pixel is written first in one
            // colour and then in the other. Text is always copied, whatever the DC's binary raster
            // operation.
            box.remove(glyphs);
            paintMask(dc, box, colourPaint(toPixel(dc.s.bkColor)), R2_COPYPEN);
        }
        paintMask(dc, glyphs, colourPaint(toPixel(dc.s.textColor)), R2_COPYPEN);
    }
    void drawImage(DeviceContext& dc, const RECT& dst, const Surface& src, const RECT& srcArea,
                   DWORD rop) override;

private:
    // The common path of Rectangle, Ellipse and RoundRect. The box arrives in device pixels, and s
    // is a copy, so it can be shrunk here.
    void shape(DeviceContext& dc, Shape s) {
        if (isNullPen(dc.s.pen)) {
            // Without a pen the fill takes the place of the outline but not its last row and column.
            s.box.right -= 1, s.box.bottom -= 1;
            // Tested after the shrinking: a box one pixel wide or high has nothing left to fill. A
            // box from 0 to 10 fills pixels 0 to 8.
            if (IsRectEmpty(&s.box) || isNullBrush(dc.s.brush)) return;
            Mask fill(s.box);
            ringAndFill(dc, s, nullptr, &fill);
            paintMask(dc, fill, brushPaint(dc, dc.s.brush), dc.s.rop2);
            return;
        }
        int w = penWidth(dc);
        RECT outer = s.box;
        // A wide pen reaches beyond the box, so the masks need a margin on every side; one pen
        // width is ample for a line centred on the edge.
        InflateRect(&outer, w, w);
        Mask ring(outer), fill(outer);
        UINT style = dc.s.pen->pen.lopnStyle;
        // The range test relies on the styles from PS_DASH to PS_DASHDOTDOT being consecutive
        // numbers. A thin broken outline has to be drawn as a path, as the dashes run along it; a
        // ring mask has no notion of length. The corners lie on right - 1 and bottom - 1 because
        // the box excludes its last edges.
        if (s.kind == ShapeKind::Rect && w == 1 && style >= PS_DASH && style <= PS_DASHDOTDOT) {
            ringAndFill(dc, s, nullptr, &fill);
            POINT path[4] = {{s.box.left, s.box.top},
                             {s.box.right - 1, s.box.top},
                             {s.box.right - 1, s.box.bottom - 1},
                             {s.box.left, s.box.bottom - 1}};
            if (!isNullBrush(dc.s.brush)) paintMask(dc, fill, brushPaint(dc, dc.s.brush), dc.s.rop2);
            strokeDevicePath(dc, path, 4, true);
            return;
        }
        ringAndFill(dc, s, &ring, &fill);
        if (!isNullBrush(dc.s.brush)) paintMask(dc, fill, brushPaint(dc, dc.s.brush), dc.s.rop2);
        paintMask(dc, ring, colourPaint(toPixel(dc.s.pen->pen.lopnColor)), dc.s.rop2);
    }
};

// Fills by scan lines: for each row of pixel centres it finds where the outline crosses, sorts the
// crossings and sets the pixels between those that enclose the inside. The outline is stroked
// afterwards from the same device points.
void RasterDriver::polygon(DeviceContext& dc, const POINT* points, int count) {
    if (count < 2) return;
    InlineVector<POINT, 16> pts;
    pts.insert(pts.end(), points, points + count);
    for (POINT& p : pts)
        p = toDevice(dc, p);
    RECT box = lineBounds(pts.data(), count, 1);
    Mask fill(box);
    // Pixel centres (x + 0.5, y + 0.5) inside the outline, by the fill mode.
    // Where a row crosses the outline, and which way the edge runs there.
    struct Crossing {
        double x;
        int dir;
        // The direction breaks ties, so edges meeting at one x come in a fixed order.
        bool operator<(const Crossing& o) const { return x < o.x || (x == o.x && dir < o.dir); }
    };
    InlineVector<Crossing, 16> cross;
    for (int y = box.top; y < box.bottom; ++y) {
        double cy = y + 0.5;
        cross.clear();
        for (int i = 0; i < count; ++i) {
            POINT a = pts[size_t(i)], b = pts[size_t((i + 1) % count)];
            // Corners have whole coordinates and rows lie at halves, so no corner falls on a row.
            // An edge counts only if its ends are on different sides; horizontal edges never do,
            // which also keeps the division below away from zero.
            if ((a.y <= cy) == (b.y <= cy)) continue;
            // The edge from (0, 0) to (10, 4) meets row 1, at height 1.5, at x = 3.75.
            double x = a.x + (cy - a.y) * double(b.x - a.x) / double(b.y - a.y);
            cross.push_back({x, b.y > a.y ? 1 : -1});
        }
        std::sort(cross.begin(), cross.end());
        int wind = 0;
        for (size_t k = 0; k + 1 < cross.size(); ++k) {
            wind += cross[k].dir;
            // WINDING fills where the directions so far do not cancel out; the other mode fills
            // every second gap, starting with the first. In a square drawn twice the same way,
            // WINDING fills the middle and the alternate mode leaves it empty.
            bool in = dc.s.polyFillMode == WINDING ? wind != 0 : (k % 2) == 0;
            if (!in) continue;
            // From the first centre at or right of one crossing to the last one strictly left of
            // the next. Crossings at 3.75 and 8.5 fill pixels 4 to 7; a centre exactly on 8.5
            // belongs to the next span, so spans never share a pixel.
            for (int x = int(std::ceil(cross[k].x - 0.5)); x + 0.5 < cross[k + 1].x; ++x)
                fill.set(x, y);
        }
    }
    if (!isNullPen(dc.s.pen)) {
        // The bounds are cut to what can be seen, since a long or distant outline could otherwise
        // ask for an enormous mask.
        Mask on(visibleBounds(dc, lineBounds(pts.data(), count, penWidth(dc)))), off(on.box);
        lineMasks(dc, pts.data(), count, true, on, off);
        // Both masks of the outline are taken out of the fill, because strokeDevicePath paints
        // after it and an XOR on the same pixel would mix the two.
        fill.remove(on);
        fill.remove(off);
    }
    if (!isNullBrush(dc.s.brush)) paintMask(dc, fill, brushPaint(dc, dc.s.brush), dc.s.rop2);
    if (!isNullPen(dc.s.pen)) strokeDevicePath(dc, pts.data(), count, true);
}

// Draws the ring of the whole ellipse, then cuts away the pixels whose angle lies outside the
// sweep from start to end, counterclockwise. The two points give directions only and need not lie
// on the ellipse.
void RasterDriver::arc(DeviceContext& dc, const RECT& r, POINT start, POINT end) {
    if (isNullPen(dc.s.pen)) return;
    Shape s{ShapeKind::Ellipse, toDevice(dc, r)};
    int w = penWidth(dc);
    RECT outer = s.box;
    InflateRect(&outer, w, w);
    Mask ring(outer), cut(outer);
    ringAndFill(dc, s, &ring, nullptr);
    POINT a = toDevice(dc, start), b = toDevice(dc, end);
    // The centre in pixel indices: a box from 0 to 10 holds pixels 0 to 9, centred on 4.5.
    double cx = (s.box.left + s.box.right - 1) / 2.0, cy = (s.box.top + s.box.bottom - 1) / 2.0;
    auto angle = [&](double x, double y) {
        // y is flipped because it grows downwards on the surface, so angles grow counterclockwise
        // as seen. The result is brought into 0 to 2 pi.
        double t = std::atan2(cy - y, x - cx);
        return t < 0 ? t + 2 * M_PI : t;
    };
    double from = angle(a.x, a.y), sweep = angle(b.x, b.y) - from;
    // Equal directions give a full turn, so the whole ellipse is drawn. From 350 to 10 degrees the
    // sweep is -340 + 360 = 20.
    if (sweep <= 0) sweep += 2 * M_PI;
    for (int y = outer.top; y < outer.bottom; ++y)
        for (int x = outer.left; x < outer.right; ++x) {
            if (!ring.test(x, y)) continue;
            double t = angle(x, y) - from;
            // Measured from the start, as the sweep is. With a start of 350 and a sweep of 20
            // degrees, a pixel at 5 becomes 15 and stays, one at 180 becomes 190 and is cut.
            if (t < 0) t += 2 * M_PI;
            if (t > sweep) cut.set(x, y);
        }
    ring.remove(cut);
    paintMask(dc, ring, colourPaint(toPixel(dc.s.pen->pen.lopnColor)), dc.s.rop2);
}

void RasterDriver::patBlt(DeviceContext& dc, const RECT& r, DWORD rop) {
    RasterTarget t;
    RECT d = toDevice(dc, r);
    if (!rasterTarget(dc, t) || IsRectEmpty(&d)) return;
    Paint paint = brushPaint(dc, dc.s.brush);
    bool nullBrush = isNullBrush(dc.s.brush);
    OffsetRect(&d, t.origin.x, t.origin.y);
    for (const RECT& c : t.clip) {
        RECT part;
        if (!IntersectRect(&part, &c, &d)) continue;
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x) {
                uint32_t p = 0;
                // A null brush counts as pattern 0, so operations that ignore the pattern, such as
                // DSTINVERT, still work. Gaps of a transparent hatch are left alone.
                if (!nullBrush && !paint.at(x - t.origin.x, y - t.origin.y, p)) continue;
                uint32_t& px = t.surface->at(x, y);
                px = applyRop3(rop, p, 0, px & 0xFFFFFF);
            }
        reportDamage(t, part);
    }
}

// Copies and stretches in one go by walking the destination and looking up the nearest source
// pixel, so each destination pixel is combined once at any scale.
void RasterDriver::drawImage(DeviceContext& dc, const RECT& dst, const Surface& src, const RECT& srcArea,
                             DWORD rop) {
    RasterTarget t;
    RECT d = toDevice(dc, dst);
    if (!rasterTarget(dc, t) || IsRectEmpty(&d) || IsRectEmpty(&srcArea)) return;
    Paint paint = brushPaint(dc, dc.s.brush);
    int dw = d.right - d.left, dh = d.bottom - d.top;
    int sw = srcArea.right - srcArea.left, sh = srcArea.bottom - srcArea.top;
    OffsetRect(&d, t.origin.x, t.origin.y);
    for (const RECT& c : t.clip) {
        RECT part;
        if (!IntersectRect(&part, &c, &d)) continue;
        for (int y = part.top; y < part.bottom; ++y) {
            // Positions are taken from the whole destination, not the clipped part, so pieces
            // drawn through different clip rectangles fit together. The product is 64 bits wide to
            // keep it from overflowing. With 100 source rows over 400, row 250 reads row 62.
            int sy = srcArea.top + int((long long)(y - d.top) * sh / dh);
            for (int x = part.left; x < part.right; ++x) {
                int sx = srcArea.left + int((long long)(x - d.left) * sw / dw);
                uint32_t s = sx >= 0 && sy >= 0 && sx < src.width && sy < src.height ? src.at(sx, sy) : 0;
                uint32_t p = 0;
                // The result is ignored on purpose of the loop: in the gaps of a transparent hatch
                // p stays 0, and the source is still drawn there.
                paint.at(x - t.origin.x, y - t.origin.y, p);
                uint32_t& px = t.surface->at(x, y);
                px = applyRop3(rop, p, s & 0xFFFFFF, px & 0xFFFFFF);
            }
        }
        reportDamage(t, part);
    }
}

} // namespace

GraphicsDriver& rasterDriver() {
    static RasterDriver driver;
    return driver;
}

namespace {

// The mask buffers not in use. A buffer past maskKeepLimit bytes (a fill
// of a whole large window) is given back to the heap instead.
constexpr size_t maskBuffersKept = 16;
// 1048576 bytes, at one byte a pixel a mask of 1024 x 1024.
constexpr size_t maskKeepLimit = size_t(1) << 20;

// Set once the thread's list is destroyed at its exit: masks that outlive
// it (those of caches destroyed later, at program exit) free their own bytes.
thread_local bool spareMaskBuffersGone = false;

struct SpareMaskBuffers {
    std::vector<std::vector<uint8_t>> buffers;
    // Room for the full list is reserved at once, so handing a buffer back in a Mask's destructor
    // does not allocate.
    SpareMaskBuffers() { buffers.reserve(maskBuffersKept); }
    ~SpareMaskBuffers() { spareMaskBuffersGone = true; }
};

std::vector<std::vector<uint8_t>>* spareMaskBuffers() {
    // The flag must be tested before the thread_local is named, as using the list after its
    // destruction is undefined. Callers take null to mean: work without the list.
    if (spareMaskBuffersGone) return nullptr;
    thread_local SpareMaskBuffers spare;
    return &spare.buffers;
}

// Hands out the buffer returned last, with its old contents and size, so a Mask must assign every
// byte before use.
std::vector<uint8_t> takeMaskBuffer() {
    auto* kept = spareMaskBuffers();
    if (!kept || kept->empty()) return {};
    auto& spare = *kept;
    std::vector<uint8_t> out = std::move(spare.back());
    spare.pop_back();
    return out;
}

} // namespace

Mask::Mask(const RECT& b) : box(b), bits(takeMaskBuffer()) {
    // An empty or inverted box becomes all zeros; negative sides would otherwise turn into a huge
    // size_t below.
    if (IsRectEmpty(&box)) box = {0, 0, 0, 0};
    bits.assign(size_t(box.right - box.left) * size_t(box.bottom - box.top), 0);
}

Mask::Mask(const Mask& other) : box(other.box), bits(takeMaskBuffer()) {
    // Copied into a recycled buffer, which allocates only when its capacity is too small.
    bits.assign(other.bits.begin(), other.bits.end());
}

Mask& Mask::operator=(Mask&& other) noexcept {
    box = other.box;
    // The old buffer goes to the other mask, whose destructor can hand it back to the list.
    bits.swap(other.bits);
    return *this;
}

Mask::~Mask() {
    // Nothing to keep when no memory is held, as after bits was moved away. The test is on
    // capacity, not size, because that is the memory the list would hold on to.
    if (bits.capacity() == 0 || bits.capacity() > maskKeepLimit) return;
    auto* spare = spareMaskBuffers();
    if (!spare || spare->size() >= maskBuffersKept) return;
    spare->push_back(std::move(bits));
}

// Only pixels of this mask's box are visited, and the index is worked out from it, so the two
// boxes may differ.
void Mask::remove(const Mask& other) {
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (other.test(x, y))
                bits[size_t(y - box.top) * size_t(box.right - box.left) + size_t(x - box.left)] = 0;
}

// False means the pixel is to be left as it is, and out is then not written; drawImage counts on
// that. Coordinates are device pixels, before the target's origin is added.
bool Paint::at(int x, int y, uint32_t& out) const {
    if (tile) {
        int tx = (x - brushOrg.x) % tile->width, ty = (y - brushOrg.y) % tile->height;
        // % keeps the sign in C++, so -3 % 8 is -3 and needs the width added to give column 5.
        out = tile->at(tx < 0 ? tx + tile->width : tx, ty < 0 ? ty + tile->height : ty);
        return true;
    }
    if (hatch < 0 || hatchBit(hatch, x - brushOrg.x, y - brushOrg.y)) {
        out = colour;
        return true;
    }
    if (!backOpaque) return false;
    out = back;
    return true;
}

// The tile points into the brush object, so the Paint must not outlive it. A pattern brush without
// pixels falls back to its plain colour, and a null pointer gives a default Paint.
Paint brushPaint(const DeviceContext& dc, const GdiObject* brush) {
    Paint p;
    if (!brush) return p;
    p.colour = toPixel(brush->brush.lbColor);
    if (brush->brush.lbStyle == BS_PATTERN && brush->bitmap.width > 0 && brush->bitmap.height > 0) {
        p.tile = &brush->bitmap;
        p.brushOrg = dc.s.brushOrg;
    } else if (brush->brush.lbStyle == BS_HATCHED) {
        p.hatch = int(brush->brush.lbHatch);
        p.back = toPixel(dc.s.bkColor);
        p.backOpaque = dc.s.bkMode == OPAQUE;
        p.brushOrg = dc.s.brushOrg;
    }
    return p;
}

Paint colourPaint(uint32_t pixel) {
    Paint p;
    p.colour = pixel;
    return p;
}

uint32_t applyRop2(int rop2, uint32_t pen, uint32_t dst) {
    // R2 codes start at 1, hence the subtraction. R2_COPYPEN is 13, so t is 12 and its two terms
    // add up to the pen; R2_XORPEN is 7, so t is 6, the two terms where pen and destination
    // differ.
    uint8_t t = uint8_t(rop2 - 1);
    uint32_t r = 0;
    if (t & 1) r |= ~pen & ~dst;
    if (t & 2) r |= ~pen & dst;
    if (t & 4) r |= pen & ~dst;
    if (t & 8) r |= pen & dst;
    return r & 0xFFFFFF;
}

// The two plain copies are answered directly, and the rest go through the truth table held in the
// third byte of rop.
uint32_t applyRop3(DWORD rop, uint32_t pattern, uint32_t source, uint32_t dst) {
    switch (rop) {
    case SRCCOPY:
        return source & 0xFFFFFF;
    case PATCOPY:
        return pattern & 0xFFFFFF;
    default:
        return rop3Table(uint8_t(rop >> 16), pattern, source, dst);
    }
}

bool ropUsesSource(DWORD rop) {
    uint8_t t = uint8_t(rop >> 16);
    // Compares the table's entries with the source bit set against those with it clear; if they
    // agree, the source does not matter. For 0x55 both sides are 0x11, for SRCCOPY's 0xCC they are
    // 0x33 and 0.
    return ((t >> 2) & 0x33) != (t & 0x33);
}

bool ropUsesPattern(DWORD rop) {
    uint8_t t = uint8_t(rop >> 16);
    // The same test on the pattern bit, which splits the table into its high and low half: 0xF0
    // gives 15 against 0, 0xCC gives 12 twice.
    return ((t >> 4) & 0x0F) != (t & 0x0F);
}

// A rectangle of one colour copied, as paintMask would with a full mask,
// without making the mask: every fill of a window's background.
void fillSolid(DeviceContext& dc, const RECT& r, uint32_t colour) {
    RasterTarget t;
    if (IsRectEmpty(&r) || !rasterTarget(dc, t)) return;
    RECT box = r;
    OffsetRect(&box, t.origin.x, t.origin.y);
    for (const RECT& c : t.clip) {
        RECT part;
        if (!IntersectRect(&part, &c, &box)) continue;
        for (int y = part.top; y < part.bottom; ++y)
            std::fill_n(&t.surface->at(part.left, y), part.right - part.left, colour);
        reportDamage(t, part);
    }
}

// Every mask reaches the pixels here. Mask and paint are addressed in device pixels, clip and
// surface in surface pixels, with t.origin between them. The clip rectangles must not overlap, or
// a pixel in two of them would be combined twice and XOR would undo itself.
void paintMask(DeviceContext& dc, const Mask& mask, const Paint& paint, int rop2) {
    RasterTarget t;
    if (rop2 == R2_NOP || IsRectEmpty(&mask.box) || !rasterTarget(dc, t)) return;
    RECT box = mask.box;
    OffsetRect(&box, t.origin.x, t.origin.y);
    for (const RECT& c : t.clip) {
        RECT part;
        if (!IntersectRect(&part, &c, &box)) continue;
        if (paint.hatch < 0 && !paint.tile && rop2 == R2_COPYPEN) {
            // A solid colour copied: the common case of every fill, row by row.
            int maskWidth = mask.box.right - mask.box.left;
            for (int y = part.top; y < part.bottom; ++y) {
                // The first mask byte of the row under the clipped part; the origin is subtracted
                // to come back to the mask's own coordinates.
                const uint8_t* bits = &mask.bits[size_t(y - t.origin.y - mask.box.top) * size_t(maskWidth) +
                                                 size_t(part.left - t.origin.x - mask.box.left)];
                uint32_t* row = &t.surface->at(part.left, y);
                for (int x = 0; x < part.right - part.left; ++x)
                    if (bits[x]) row[x] = paint.colour;
            }
            // Damage is reported for the whole clipped box, not only for the pixels set.
            reportDamage(t, part);
            continue;
        }
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x) {
                int dx = x - t.origin.x, dy = y - t.origin.y;
                uint32_t colour;
                // The mask is tested first, and a paint that declines a pixel leaves it untouched;
                // colour has a value only once both have agreed.
                if (!mask.test(dx, dy) || !paint.at(dx, dy, colour)) continue;
                uint32_t& px = t.surface->at(x, y);
                px = rop2 == R2_COPYPEN ? colour : applyRop2(rop2, colour, px & 0xFFFFFF);
            }
        reportDamage(t, part);
    }
}

// The part of box worth making a mask for. Above 1048576 pixels it is cut to the bounds of the
// clip, moved back into device coordinates; an empty rectangle means that nothing can be seen.
RECT visibleBounds(DeviceContext& dc, const RECT& box) {
    // Small boxes are the common case and cheaper drawn whole than clipped.
    if (int64_t(box.right - box.left) * (box.bottom - box.top) <= (1 << 20)) return box;
    RasterTarget t;
    RECT out{};
    if (!rasterTarget(dc, t)) return out;
    RECT extent{};
    for (const RECT& c : t.clip)
        UnionRect(&extent, &extent, &c);
    OffsetRect(&extent, -t.origin.x, -t.origin.y);
    IntersectRect(&out, &extent, &box);
    return out;
}

// Finds the surface, origin and clip for a DC. False means there is nothing to draw on, or the
// clip leaves nothing, so on success callers have at least one clip rectangle. A memory DC is
// clipped to its bitmap's size, which keeps direct pixel writes inside it.
bool rasterTarget(DeviceContext& dc, RasterTarget& out) {
    out = RasterTarget{};
    if (dc.kind == DcKind::Window) {
        if (!windowTarget(dc, out)) return false;
    } else if (dc.kind == DcKind::Memory && dc.bitmap) {
        out.surface = &dc.bitmap->bitmap;
        out.clip = rectRegion({0, 0, out.surface->width, out.surface->height});
    } else {
        return false;
    }
    // The DC's own clip is in device pixels, so it is moved by the origin before being intersected
    // with the target's.
    if (dc.s.clipped) out.clip = intersect(out.clip, offsetRegion(dc.s.clip, out.origin.x, out.origin.y));
    return !out.clip.empty();
}
