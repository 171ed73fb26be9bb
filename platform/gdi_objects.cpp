// GDI objects (pens, brushes, fonts, bitmaps, regions), the stock objects,
// system colours, and the state of device contexts: creation, selection,
// saving, modes and origins. Every DC starts with the black pen, the white
// brush and the system font, opaque background white, text black,
// R2_COPYPEN, MM_TEXT and both origins at 0, 0.
//
// An object is held by each DC that has it selected and by each saved
// state naming it; DeleteObject refuses an object that is held and never
// deletes a stock object, so no DC ever points at freed memory.
#include "platform/gdi_internal.h"
#include "platform/gdi_test.h"
#include "platform/window.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include <vector>

namespace {

// The live records of one kind. Controls make and free DCs, pens and
// brushes at every drawing; a freed record and its node in the set are
// kept (a few dozen of them) for the next one made, so that drawing does
// not allocate. A record is emptied when it is freed.
template <typename T> class Records {
public:
    Records() {
        spareRecords_.reserve(sparesKept);
        spareNodes_.reserve(sparesKept);
    }
    size_t count(T* p) const { return live_.count(p); }
    size_t size() const { return live_.size(); }
    T* make() {
        T* p;
        if (spareRecords_.empty()) {
            p = new T;
        } else {
            p = spareRecords_.back();
            spareRecords_.pop_back();
        }
        if (spareNodes_.empty()) {
            live_.insert(p);
        } else {
            auto node = std::move(spareNodes_.back());
            spareNodes_.pop_back();
            node.value() = p;
            live_.insert(std::move(node));
        }
        return p;
    }
    void retire(T* p) {
        auto node = live_.extract(p);
        if (node.empty()) return;
        if (spareRecords_.size() >= sparesKept) {
            delete p;
            return;
        }
        *p = T{};
        spareRecords_.push_back(p);
        spareNodes_.push_back(std::move(node));
    }

private:
    static constexpr size_t sparesKept = 64;
    std::unordered_set<T*> live_;
    std::vector<T*> spareRecords_;
    std::vector<typename std::unordered_set<T*>::node_type> spareNodes_;
};

Records<GdiObject>& objects() {
    static Records<GdiObject> all;
    return all;
}

Records<DeviceContext>& contexts() {
    static Records<DeviceContext> all;
    return all;
}

GdiObject* liveObject(HGDIOBJ object) {
    return object && objects().count(object) ? object : nullptr;
}

GdiObject* makeStock(ObjectKind kind) {
    GdiObject* o = newObject(kind);
    o->stock = true;
    return o;
}

GdiObject* stockPen(int style, COLORREF colour) {
    GdiObject* o = makeStock(ObjectKind::Pen);
    o->pen = {UINT(style), {1, 0}, colour};
    return o;
}

GdiObject* stockBrush(int style, COLORREF colour) {
    GdiObject* o = makeStock(ObjectKind::Brush);
    o->brush = {UINT(style), colour, 0};
    return o;
}

GdiObject* stockFont(int index) {
    GdiObject* o = makeStock(ObjectKind::Font);
    defaultFont(o->font, index);
    return o;
}

// The classic Windows scheme.
const COLORREF sysColours[] = {RGB(200, 200, 200), RGB(0, 0, 0),       RGB(0, 0, 128),     RGB(128, 128, 128),
                               RGB(192, 192, 192), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
                               RGB(0, 0, 0),       RGB(255, 255, 255), RGB(192, 192, 192), RGB(192, 192, 192),
                               RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255), RGB(192, 192, 192),
                               RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
                               RGB(255, 255, 255)};
constexpr int sysColourCount = int(sizeof sysColours / sizeof sysColours[0]);

void holdState(const DcState& s) {
    holdObject(s.pen);
    holdObject(s.brush);
    holdObject(s.font);
}

void releaseState(const DcState& s) {
    releaseObject(s.pen);
    releaseObject(s.brush);
    releaseObject(s.font);
}

GdiObject*& slotFor(DeviceContext& dc, ObjectKind kind) {
    return kind == ObjectKind::Pen ? dc.s.pen : kind == ObjectKind::Brush ? dc.s.brush : dc.s.font;
}

} // namespace

void Surface::allocate(int w, int h, bool bottomUp, uint32_t fill) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    storage.assign(size_t(width) * size_t(height), fill);
    stride = bottomUp ? -ptrdiff_t(width) : ptrdiff_t(width);
    origin = storage.empty() ? nullptr
             : bottomUp      ? storage.data() + size_t(height - 1) * width
                             : storage.data();
}

int GraphicsDriver::deviceCaps(const DeviceContext&, int index) const {
    switch (index) {
    case TECHNOLOGY:
        return technology();
    case HORZRES:
        return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES:
        return GetSystemMetrics(SM_CYSCREEN);
    case HORZSIZE:
        return MulDiv(GetSystemMetrics(SM_CXSCREEN), 254, 960);
    case VERTSIZE:
        return MulDiv(GetSystemMetrics(SM_CYSCREEN), 254, 960);
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    default:
        return 0;
    }
}

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    long long p = (long long)a * b;
    long long q = (std::llabs(p) + std::llabs((long long)c) / 2) / std::llabs((long long)c);
    return int((p < 0) != (c < 0) ? -q : q);
}

size_t liveGdiObjectCount() {
    return objects().size();
}

GdiObject* newObject(ObjectKind kind) {
    GdiObject* o = objects().make();
    o->kind = kind;
    return o;
}

void holdObject(GdiObject* o) {
    if (o) ++o->holders;
}

void releaseObject(GdiObject* o) {
    if (o) --o->holders;
}

bool isNullPen(const GdiObject* pen) {
    return !pen || pen->pen.lopnStyle == PS_NULL;
}

bool isNullBrush(const GdiObject* brush) {
    return !brush || brush->brush.lbStyle == BS_NULL;
}

int penWidth(const DeviceContext& dc) {
    return std::max(1, int(dc.s.pen->pen.lopnWidth.x));
}

GdiObject* brushOf(HBRUSH brush) {
    uintptr_t v = reinterpret_cast<uintptr_t>(brush);
    if (v > 0 && v <= uintptr_t(sysColourCount)) return GetSysColorBrush(int(v) - 1);
    return liveObject(brush) && brush->kind == ObjectKind::Brush ? brush : nullptr;
}

DeviceContext* liveDC(HDC dc) {
    return dc && contexts().count(dc) ? dc : nullptr;
}

HDC newDC(DcKind kind, GraphicsDriver* driver) {
    DeviceContext* dc = contexts().make();
    dc->kind = kind;
    dc->driver = driver;
    dc->s.pen = GetStockObject(BLACK_PEN);
    dc->s.brush = GetStockObject(WHITE_BRUSH);
    dc->s.font = GetStockObject(SYSTEM_FONT);
    holdState(dc->s);
    return dc;
}

void freeDC(HDC dc) {
    if (!liveDC(dc)) return;
    for (const DcState& s : dc->saved)
        releaseState(s);
    releaseState(dc->s);
    releaseObject(dc->bitmap);
    if (GdiObject* mono = dc->defaultBitmap; mono && mono->holders == 0) {
        objects().retire(mono);
    }
    contexts().retire(dc);
}

// ---- Objects ----

HPEN CreatePen(int style, int width, COLORREF colour) {
    LOGPEN p{UINT(style), {width, 0}, colour};
    return CreatePenIndirect(&p);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen || pen->lopnStyle > PS_INSIDEFRAME) return nullptr;
    GdiObject* o = newObject(ObjectKind::Pen);
    o->pen = *pen;
    o->pen.lopnWidth.y = 0;
    return o;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    LOGBRUSH b{BS_SOLID, colour, 0};
    return CreateBrushIndirect(&b);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF colour) {
    LOGBRUSH b{BS_HATCHED, colour, uintptr_t(hatch)};
    return CreateBrushIndirect(&b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush || brush->lbStyle > BS_HATCHED) return nullptr;
    if (brush->lbStyle == BS_HATCHED && brush->lbHatch > HS_DIAGCROSS) return nullptr;
    GdiObject* o = newObject(ObjectKind::Brush);
    o->brush = *brush;
    return o;
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    GdiObject* source = liveObject(bitmap);
    if (!source || source->kind != ObjectKind::Bitmap || source->bitmap.width <= 0 ||
        source->bitmap.height <= 0)
        return nullptr;
    GdiObject* o = newObject(ObjectKind::Brush);
    o->brush = {BS_PATTERN, toColorRef(source->bitmap.at(0, 0)), 0};
    o->bitmap.allocate(source->bitmap.width, source->bitmap.height, false, 0);
    for (int y = 0; y < source->bitmap.height; ++y)
        for (int x = 0; x < source->bitmap.width; ++x)
            o->bitmap.at(x, y) = source->bitmap.at(x, y);
    return o;
}

HGDIOBJ GetStockObject(int index) {
    static GdiObject* stock[DEFAULT_GUI_FONT + 1] = {
        stockBrush(BS_SOLID, RGB(255, 255, 255)),
        stockBrush(BS_SOLID, RGB(192, 192, 192)),
        stockBrush(BS_SOLID, RGB(128, 128, 128)),
        stockBrush(BS_SOLID, RGB(64, 64, 64)),
        stockBrush(BS_SOLID, RGB(0, 0, 0)),
        stockBrush(BS_NULL, 0),
        stockPen(PS_SOLID, RGB(255, 255, 255)),
        stockPen(PS_SOLID, RGB(0, 0, 0)),
        stockPen(PS_NULL, 0),
        nullptr,
        stockFont(OEM_FIXED_FONT),
        stockFont(ANSI_FIXED_FONT),
        stockFont(ANSI_VAR_FONT),
        stockFont(SYSTEM_FONT),
        stockFont(DEVICE_DEFAULT_FONT),
        nullptr,
        stockFont(SYSTEM_FIXED_FONT),
        stockFont(DEFAULT_GUI_FONT),
    };
    return index >= 0 && index <= DEFAULT_GUI_FONT ? stock[index] : nullptr;
}

COLORREF GetSysColor(int index) {
    return index >= 0 && index < sysColourCount ? sysColours[index] : 0;
}

HBRUSH GetSysColorBrush(int index) {
    static GdiObject* brushes[sysColourCount] = {};
    if (index < 0 || index >= sysColourCount) return nullptr;
    if (!brushes[index]) brushes[index] = stockBrush(BS_SOLID, sysColours[index]);
    return brushes[index];
}

DWORD GetObjectType(HGDIOBJ object) {
    if (DeviceContext* dc = liveDC(reinterpret_cast<HDC>(object)))
        return dc->kind == DcKind::Memory ? OBJ_MEMDC : dc->kind == DcKind::Metafile ? OBJ_METADC : OBJ_DC;
    if (!liveObject(object)) return 0;
    switch (object->kind) {
    case ObjectKind::Pen:
        return OBJ_PEN;
    case ObjectKind::Brush:
        return OBJ_BRUSH;
    case ObjectKind::Font:
        return OBJ_FONT;
    case ObjectKind::Bitmap:
        return OBJ_BITMAP;
    case ObjectKind::Region:
        return OBJ_REGION;
    }
    return 0;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    DeviceContext* dc = liveDC(hdc);
    GdiObject* o = liveObject(object);
    if (!dc || !o) return nullptr;
    if (o->kind == ObjectKind::Region)
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(hdc, o)));
    if (o->kind == ObjectKind::Bitmap) {
        if (dc->kind != DcKind::Memory) return nullptr;
        GdiObject* old = dc->bitmap;
        holdObject(o);
        releaseObject(old);
        dc->bitmap = o;
        return old;
    }
    GdiObject*& slot = slotFor(*dc, o->kind);
    GdiObject* old = slot;
    holdObject(o);
    releaseObject(old);
    slot = o;
    dc->driver->selected(*dc, o);
    return old;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_PEN:
        return dc->s.pen;
    case OBJ_BRUSH:
        return dc->s.brush;
    case OBJ_FONT:
        return dc->s.font;
    case OBJ_BITMAP:
        return dc->bitmap;
    default:
        return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ object) {
    GdiObject* o = liveObject(object);
    if (!o) return FALSE;
    if (o->stock) return TRUE;
    if (o->holders > 0) return FALSE;
    forgetInMetafiles(o);
    objects().retire(o);
    return TRUE;
}

int GetObject(HGDIOBJ object, int size, void* out) {
    GdiObject* o = liveObject(object);
    if (!o) return 0;
    auto give = [&](const void* what, int bytes) {
        if (!out || size == 0) return bytes;
        int n = std::min(size, bytes);
        std::memcpy(out, what, size_t(n));
        return n;
    };
    switch (o->kind) {
    case ObjectKind::Pen:
        return give(&o->pen, sizeof(LOGPEN));
    case ObjectKind::Brush:
        return give(&o->brush, sizeof(LOGBRUSH));
    case ObjectKind::Font:
        return give(&o->font, sizeof(LOGFONT));
    case ObjectKind::Bitmap: {
        BITMAP bm{0,
                  o->bitmap.width,
                  o->bitmap.height,
                  o->bitsPixel == 1 ? ((o->bitmap.width + 15) / 16) * 2 : o->bitmap.width * 4,
                  1,
                  WORD(o->bitsPixel),
                  o->dibSection ? o->bitmap.storage.data() : nullptr};
        return give(&bm, sizeof(BITMAP));
    }
    case ObjectKind::Region:
        return 0;
    }
    return 0;
}

BOOL UnrealizeObject(HGDIOBJ object) {
    return liveObject(object) != nullptr;
}

// ---- Device contexts ----

HDC CreateCompatibleDC(HDC) {
    HDC dc = newDC(DcKind::Memory, &rasterDriver());
    GdiObject* mono = newObject(ObjectKind::Bitmap);
    mono->stock = true; // the default bitmap belongs to the DC and is never deleted by a caller
    mono->bitsPixel = 1;
    mono->bitmap.allocate(1, 1, false, 0);
    dc->bitmap = mono;
    dc->defaultBitmap = mono;
    holdObject(mono);
    return dc;
}

BOOL DeleteDC(HDC hdc) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc || dc->kind == DcKind::Window) return FALSE;
    if (dc->kind == DcKind::Printer) freePrintJob(*dc);
    freeDC(dc);
    return TRUE;
}

int SaveDC(HDC hdc) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc) return 0;
    holdState(dc->s);
    dc->saved.push_back(dc->s);
    dc->driver->changed(*dc, DcChange::SaveDC);
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int depth) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc) return FALSE;
    int n = int(dc->saved.size());
    int keep = depth < 0 ? n + depth : depth - 1;
    if (keep < 0 || keep >= n) return FALSE;
    dc->driver->changed(*dc, DcChange::RestoreDC, depth);
    releaseState(dc->s);
    dc->s = dc->saved[size_t(keep)];
    for (int i = keep + 1; i < n; ++i)
        releaseState(dc->saved[size_t(i)]);
    dc->saved.resize(size_t(keep));
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
    DeviceContext* dc = liveDC(hdc);
    return dc ? dc->driver->deviceCaps(*dc, index) : 0;
}

// ---- Colours and modes ----

namespace {

template <typename T> T swapState(HDC hdc, T DcState::*field, T value, DcChange change, T failed) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc) return failed;
    T old = dc->s.*field;
    dc->s.*field = value;
    dc->driver->changed(*dc, change, int(value));
    return old;
}

template <typename T> T readState(HDC hdc, T DcState::*field, T failed) {
    DeviceContext* dc = liveDC(hdc);
    return dc ? dc->s.*field : failed;
}

BOOL moveOrigin(HDC hdc, POINT DcState::*field, int x, int y, POINT* previous, DcChange change) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->s.*field;
    // A metafile records the origins for the player and keeps its own mapping as it is.
    if (dc->kind != DcKind::Metafile) dc->s.*field = {x, y};
    dc->driver->changed(*dc, change, x, y);
    return TRUE;
}

} // namespace

COLORREF SetTextColor(HDC dc, COLORREF c) {
    return swapState(dc, &DcState::textColor, c, DcChange::TextColor, CLR_INVALID);
}
COLORREF GetTextColor(HDC dc) {
    return readState(dc, &DcState::textColor, CLR_INVALID);
}
COLORREF SetBkColor(HDC dc, COLORREF c) {
    return swapState(dc, &DcState::bkColor, c, DcChange::BkColor, CLR_INVALID);
}
COLORREF GetBkColor(HDC dc) {
    return readState(dc, &DcState::bkColor, CLR_INVALID);
}
int SetBkMode(HDC dc, int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return swapState(dc, &DcState::bkMode, mode, DcChange::BkMode, 0);
}
int GetBkMode(HDC dc) {
    return readState(dc, &DcState::bkMode, 0);
}
int SetROP2(HDC dc, int rop) {
    if (rop < R2_BLACK || rop > R2_WHITE) return 0;
    return swapState(dc, &DcState::rop2, rop, DcChange::Rop2, 0);
}
int GetROP2(HDC dc) {
    return readState(dc, &DcState::rop2, 0);
}
int SetPolyFillMode(HDC dc, int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return swapState(dc, &DcState::polyFillMode, mode, DcChange::PolyFillMode, 0);
}
UINT SetTextAlign(HDC dc, UINT align) {
    return swapState(dc, &DcState::textAlign, align, DcChange::TextAlign, UINT(0xFFFFFFFF));
}
UINT GetTextAlign(HDC dc) {
    return readState(dc, &DcState::textAlign, UINT(0xFFFFFFFF));
}

int SetMapMode(HDC hdc, int mode) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc || mode != MM_TEXT) return 0;
    dc->driver->changed(*dc, DcChange::MapMode, mode);
    return MM_TEXT;
}

int GetMapMode(HDC hdc) {
    return liveDC(hdc) ? MM_TEXT : 0;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
    return moveOrigin(dc, &DcState::viewportOrg, x, y, previous, DcChange::ViewportOrg);
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* previous) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc) return FALSE;
    POINT o = dc->s.viewportOrg;
    return SetViewportOrgEx(hdc, o.x + dx, o.y + dy, previous);
}

BOOL GetViewportOrgEx(HDC hdc, POINT* origin) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc || !origin) return FALSE;
    *origin = dc->s.viewportOrg;
    return TRUE;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
    return moveOrigin(dc, &DcState::windowOrg, x, y, previous, DcChange::WindowOrg);
}

BOOL GetWindowOrgEx(HDC hdc, POINT* origin) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc || !origin) return FALSE;
    *origin = dc->s.windowOrg;
    return TRUE;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* previous) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->s.brushOrg;
    dc->s.brushOrg = {x, y};
    return TRUE;
}

BOOL LPtoDP(HDC hdc, POINT* points, int count) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc || !points) return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = toDevice(*dc, points[i]);
    return TRUE;
}

BOOL DPtoLP(HDC hdc, POINT* points, int count) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc || !points) return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = {points[i].x - dc->s.viewportOrg.x + dc->s.windowOrg.x,
                     points[i].y - dc->s.viewportOrg.y + dc->s.windowOrg.y};
    return TRUE;
}
