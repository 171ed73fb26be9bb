// The records of the graphics layer and what its source files share:
// gdi_objects.cpp (objects, DC state, stock objects, colours),
// gdi_raster.cpp (the raster driver: masks, clipping, raster operations),
// gdi_lines.cpp, gdi_shapes.cpp, gdi_blit.cpp, gdi_regions.cpp,
// gdi_text.cpp, gdi_metafile.cpp, gdi_printer.cpp, gdi_window.cpp and
// gdi_png.cpp.
//
// Invariants:
//  1. Pixels are 0x00RRGGBB words (cairo's RGB24); the top byte is never
//     read. A COLORREF is 0x00BBGGRR and is converted at the edge.
//  2. A region is a list of disjoint, non-empty rectangles.
//  3. A DC always has a pen, a brush and a font selected; an object counts
//     the DCs (and saved states) holding it and is not freed while any do.
//  4. Drivers get logical coordinates; toDevice maps them (MM_TEXT).
#pragma once

#include "platform/gdi.h"
#include "platform/graphics_driver.h"
#include "platform/inline_vector.h"

#include <cstddef>
#include <string>
#include <vector>

struct Surface {
    int width = 0;
    int height = 0;
    uint32_t* origin = nullptr; // the top row
    ptrdiff_t stride = 0;       // words from one row to the next below it (< 0: bottom-up storage)
    std::vector<uint32_t> storage;
    void allocate(int w, int h, bool bottomUp, uint32_t fill);
    uint32_t& at(int x, int y) { return origin[y * stride + x]; }
    uint32_t at(int x, int y) const { return origin[y * stride + x]; }
};

// Invariant 2; most regions a drawing call meets are a few rectangles.
using Region = InlineVector<RECT, 16>;

enum class ObjectKind { Pen, Brush, Font, Bitmap, Region };

struct GdiObject {
    ObjectKind kind;
    bool stock = false;
    int holders = 0; // invariant 3
    LOGPEN pen{};
    LOGBRUSH brush{};
    LOGFONT font{};
    Surface bitmap;     // Bitmap, and the tile of a BS_PATTERN brush
    int bitsPixel = 32; // Bitmap: 1 for a memory DC's default
    bool dibSection = false;
    Region region; // Region, in its own coordinates
};

inline uint32_t toPixel(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF toColorRef(uint32_t p) {
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

enum class DcKind { Window, Memory, Metafile, Printer };

struct DcState {
    GdiObject* pen = nullptr;
    GdiObject* brush = nullptr;
    GdiObject* font = nullptr;
    int rop2 = R2_COPYPEN;
    int bkMode = OPAQUE;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    UINT textAlign = TA_TOP | TA_LEFT;
    int polyFillMode = ALTERNATE;
    POINT current{};     // current position, logical
    POINT viewportOrg{}; // device
    POINT windowOrg{};   // logical
    POINT brushOrg{};    // device
    bool clipped = false;
    Region clip; // device coordinates, when clipped
};

struct DeviceContext {
    DcKind kind = DcKind::Window;
    GraphicsDriver* driver = nullptr;
    DcState s;
    std::vector<DcState> saved;         // SaveDC
    GdiObject* bitmap = nullptr;        // Memory: the selected bitmap
    GdiObject* defaultBitmap = nullptr; // Memory: the 1 x 1 bitmap it was made with, freed with it
    HWND window = nullptr;              // Window: null once the window is gone (drawing does nothing)
    bool wholeWindow = false;           // GetWindowDC: the origin is the window's corner
    bool painting = false;              // BeginPaint: clipped to the update rectangle
    RECT paintArea{};                   // client coordinates
    void* driverData = nullptr;         // the metafile recorder or the print job
};

inline POINT toDevice(const DeviceContext& dc, POINT p) {
    return {p.x - dc.s.windowOrg.x + dc.s.viewportOrg.x, p.y - dc.s.windowOrg.y + dc.s.viewportOrg.y};
}
inline RECT toDevice(const DeviceContext& dc, const RECT& r) {
    POINT a = toDevice(dc, POINT{r.left, r.top}), b = toDevice(dc, POINT{r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}
DeviceContext* liveDC(HDC dc); // the record when it is a DC of ours, else null

// gdi_objects.cpp
GdiObject* newObject(ObjectKind kind);
void holdObject(GdiObject* object);
void releaseObject(GdiObject* object); // frees a deleted object once nothing holds it
GdiObject* brushOf(HBRUSH brush);      // resolves (HBRUSH)(COLOR_x + 1)
HDC newDC(DcKind kind, GraphicsDriver* driver);
void freeDC(HDC dc);
int penWidth(const DeviceContext& dc); // device units, at least 1
bool isNullPen(const GdiObject* pen);
bool isNullBrush(const GdiObject* brush);

// gdi_regions.cpp
Region intersect(const Region& a, const Region& b);
Region subtract(const Region& a, const Region& b);
Region unite(const Region& a, const Region& b);
Region rectRegion(const RECT& r); // empty when r is empty
Region offsetRegion(Region r, int dx, int dy);

// gdi_raster.cpp: where a raster DC draws.
struct RasterTarget {
    Surface* surface = nullptr;
    POINT origin{};         // device (0, 0) on the surface
    Region clip;            // surface coordinates: the visible area, the paint area and the DC's clip
    HWND damaged = nullptr; // the top-level window to report drawing to
};
bool rasterTarget(DeviceContext& dc, RasterTarget& out); // false: nothing can be drawn
// box (device coordinates) cut to what the DC can draw on, when it is large.
RECT visibleBounds(DeviceContext& dc, const RECT& box);
void reportDamage(const RasterTarget& target, const RECT& surfaceArea);
GraphicsDriver& rasterDriver();
// A 1-bit coverage of device pixels within a box.
struct Mask {
    RECT box{};
    std::vector<uint8_t> bits;
    explicit Mask(const RECT& box);
    // Every drawing call makes masks; their bytes come from, and go back
    // to, a few buffers kept for the purpose, so drawing does not allocate.
    Mask(const Mask& other);
    Mask(Mask&& other) noexcept = default;
    Mask& operator=(const Mask& other) = default;
    Mask& operator=(Mask&& other) noexcept; // swaps: other's old bytes go back with it
    ~Mask();
    void set(int x, int y) {
        if (x >= box.left && x < box.right && y >= box.top && y < box.bottom)
            bits[size_t(y - box.top) * size_t(box.right - box.left) + size_t(x - box.left)] = 1;
    }
    bool test(int x, int y) const {
        return x >= box.left && x < box.right && y >= box.top && y < box.bottom &&
               bits[size_t(y - box.top) * size_t(box.right - box.left) + size_t(x - box.left)];
    }
    void remove(const Mask& other); // clears what other covers
};
// What a mask is painted with: a colour, or a brush's pattern.
struct Paint {
    uint32_t colour = 0;           // pixel
    uint32_t back = 0;             // pixel of the gaps of a hatch
    int hatch = -1;                // HS_*, or -1 for solid
    bool backOpaque = false;       // gaps painted with back
    POINT brushOrg{};              // device point where the 8 x 8 pattern starts
    const Surface* tile = nullptr; // a pattern brush's pixels, tiled from brushOrg
    bool at(int x, int y, uint32_t& out) const;
};
Paint brushPaint(const DeviceContext& dc, const GdiObject* brush);
Paint colourPaint(uint32_t pixel);
void paintMask(DeviceContext& dc, const Mask& mask, const Paint& paint, int rop2);
void fillSolid(DeviceContext& dc, const RECT& r, uint32_t colour); // device rectangle, R2_COPYPEN
uint32_t applyRop2(int rop2, uint32_t pen, uint32_t dst);
uint32_t applyRop3(DWORD rop, uint32_t pattern, uint32_t source, uint32_t dst);
bool ropUsesSource(DWORD rop);
bool ropUsesPattern(DWORD rop);

// gdi_lines.cpp: device-coordinate line masks. A styled 1-pixel pen gives
// its dashes in on and its gaps in off; the pattern runs on across the
// points of one call.
void lineMasks(const DeviceContext& dc, const POINT* points, int count, bool closed, Mask& on, Mask& off);
RECT lineBounds(const POINT* points, int count, int width);
void strokeDevicePath(DeviceContext& dc, const POINT* points, int count, bool closed);

// gdi_shapes.cpp
enum class ShapeKind { Rect, Ellipse, RoundRect };
struct Shape {
    ShapeKind kind;
    RECT box;      // device, right and bottom excluded
    SIZE corner{}; // RoundRect: the corner ellipse
    bool inside(int x, int y, int grow) const;
};
void ringAndFill(const DeviceContext& dc, const Shape& shape, Mask* ring, Mask* fill);

// gdi_blit.cpp
// A packed DIB's pixels, top row first; false for what cannot be read.
bool dibToSurface(const BITMAPINFO* info, const void* bits, Surface& out);
// DIB of 24 bits per pixel, bottom-up, header, no colour table, then rows.
std::vector<uint8_t> surfaceToDib(const Surface& src, const RECT& area);
// The surface a source DC reads from (a memory DC's bitmap, a window's framebuffer).
bool sourceSurface(DeviceContext& dc, const Surface*& surface, POINT& origin);

// gdi_text.cpp
struct TextRun {
    int width = 0;  // advance, device units
    int height = 0; // tmHeight
    int ascent = 0;
};
TextRun measureText(const LOGFONT& font, const char* text, int length);
TEXTMETRIC fontMetrics(const LOGFONT& font);
// The text's pixels and its opaque box, with the reference point at device p.
void textMasks(const DeviceContext& dc, POINT p, const char* text, int length, Mask& glyphs, Mask& box);
// Draws with pango on a cairo context whose user units are device units.
struct _cairo;
void cairoText(_cairo* cr, const DeviceContext& dc, POINT p, const char* text, int length);
void defaultFont(LOGFONT& out, int stock);

// gdi_printer.cpp: ends an unfinished job and frees it (DeleteDC).
void freePrintJob(DeviceContext& dc);

// gdi_metafile.cpp: an object being deleted leaves the tables of the open metafiles.
void forgetInMetafiles(GdiObject* object);

// gdi_window.cpp
bool windowTarget(DeviceContext& dc, RasterTarget& out);
// The pixels a raster DC covers: a window's client (or whole) area in its
// framebuffer, a memory DC's bitmap.
bool ownPixels(DeviceContext& dc, const Surface*& surface, RECT& area);
