// Metafile DCs: the drawing calls recorded as Windows metafile records,
// ready for a placeable .wmf file or the clipboard. The bytes are the
// format's own, little-endian: a 9-word header (type 1 in memory, 2 on
// disk; header size 9; version 0x0300; total size in words; most objects
// alive at once; the longest record in words; 0), then records of a
// 32-bit size in words, a 16-bit function number and 16-bit parameters
// (points as y before x, as the format has it), ended by the 3-word
// record of function 0. Coordinates are logical and stored as 16 bits.
//
// Objects: selecting a pen, brush or font the metafile has not seen yet
// first writes its creation record into the lowest free slot of the
// metafile's object table; deleting it writes META_DELETEOBJECT and frees
// the slot. The DC's own mapping never moves (origins are only recorded),
// so logical coordinates go into the records unchanged.
#include "platform/gdi_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

struct MetafileRecord {
    std::vector<uint8_t> bytes; // header, records, end record
};

namespace {

enum : WORD {
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETROP2 = 0x0104,
    META_SETPOLYFILLMODE = 0x0106,
    META_RESTOREDC = 0x0127,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DELETEOBJECT = 0x01F0,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETVIEWPORTORG = 0x020D,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_EXCLUDECLIPRECT = 0x0415,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F,
    META_TEXTOUT = 0x0521,
    META_ROUNDRECT = 0x061C,
    META_PATBLT = 0x061D,
    META_ARC = 0x0817,
    META_STRETCHDIB = 0x0F43,
};

struct Recorder {
    std::string path;              // "" for a memory metafile
    std::vector<WORD> words;       // the records so far
    std::vector<GdiObject*> table; // object slots; null when free
    size_t mostObjects = 0;        // mtNoObjects
    DWORD longest = 3;             // mtMaxRecord, words
};

std::vector<Recorder*>& openRecorders() {
    static std::vector<Recorder*> all;
    return all;
}

WORD w16(int v) {
    return WORD(int16_t(v));
}

void put(Recorder& r, WORD function, const std::vector<WORD>& params) {
    DWORD size = DWORD(3 + params.size());
    r.words.push_back(WORD(size & 0xFFFF));
    r.words.push_back(WORD(size >> 16));
    r.words.push_back(function);
    r.words.insert(r.words.end(), params.begin(), params.end());
    r.longest = std::max(r.longest, size);
}

void putBytes(std::vector<WORD>& out, const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; i += 2)
        out.push_back(WORD(bytes[i] | (i + 1 < n ? bytes[i + 1] << 8 : 0)));
}

std::vector<WORD> creation(const GdiObject* o, WORD& function) {
    std::vector<WORD> p;
    switch (o->kind) {
    case ObjectKind::Pen:
        function = META_CREATEPENINDIRECT;
        p = {WORD(o->pen.lopnStyle), w16(o->pen.lopnWidth.x), 0, WORD(o->pen.lopnColor),
             WORD(o->pen.lopnColor >> 16)};
        break;
    case ObjectKind::Brush:
        function = META_CREATEBRUSHINDIRECT;
        p = {WORD(o->brush.lbStyle), WORD(o->brush.lbColor), WORD(o->brush.lbColor >> 16),
             WORD(o->brush.lbHatch)};
        break;
    default: {
        function = META_CREATEFONTINDIRECT;
        const LOGFONT& f = o->font;
        p = {w16(f.lfHeight), w16(f.lfWidth), w16(f.lfEscapement), w16(f.lfOrientation), w16(f.lfWeight)};
        uint8_t tail[8 + LF_FACESIZE] = {f.lfItalic,  f.lfUnderline,     f.lfStrikeOut,
                                         f.lfCharSet, f.lfOutPrecision,  f.lfClipPrecision,
                                         f.lfQuality, f.lfPitchAndFamily};
        std::memcpy(tail + 8, f.lfFaceName, LF_FACESIZE);
        putBytes(p, tail, sizeof tail);
        break;
    }
    }
    return p;
}

int slotOf(Recorder& r, GdiObject* o) {
    auto it = std::find(r.table.begin(), r.table.end(), o);
    if (it != r.table.end()) return int(it - r.table.begin());
    auto free = std::find(r.table.begin(), r.table.end(), nullptr);
    int slot = int(free - r.table.begin());
    if (free == r.table.end())
        r.table.push_back(o);
    else
        *free = o;
    r.mostObjects = std::max(r.mostObjects, r.table.size());
    WORD function;
    std::vector<WORD> p = creation(o, function);
    put(r, function, p);
    return slot;
}

std::vector<WORD> points(const POINT* pts, int count) {
    std::vector<WORD> p{w16(count)};
    for (int i = 0; i < count; ++i)
        p.push_back(w16(pts[i].x)), p.push_back(w16(pts[i].y));
    return p;
}

std::vector<WORD> box(const RECT& r) {
    return {w16(r.bottom), w16(r.right), w16(r.top), w16(r.left)};
}

class MetafileDriver : public GraphicsDriver {
public:
    int technology() const override { return DT_METAFILE; }
    void changed(DeviceContext& dc, DcChange what, int a, int b, int c, int d) override {
        Recorder& r = rec(dc);
        switch (what) {
        case DcChange::BkColor:
            return put(r, META_SETBKCOLOR, {WORD(a), WORD(DWORD(a) >> 16)});
        case DcChange::TextColor:
            return put(r, META_SETTEXTCOLOR, {WORD(a), WORD(DWORD(a) >> 16)});
        case DcChange::BkMode:
            return put(r, META_SETBKMODE, {WORD(a)});
        case DcChange::Rop2:
            return put(r, META_SETROP2, {WORD(a)});
        case DcChange::TextAlign:
            return put(r, META_SETTEXTALIGN, {WORD(a)});
        case DcChange::MapMode:
            return put(r, META_SETMAPMODE, {WORD(a)});
        case DcChange::PolyFillMode:
            return put(r, META_SETPOLYFILLMODE, {WORD(a)});
        case DcChange::ViewportOrg:
            return put(r, META_SETVIEWPORTORG, {w16(b), w16(a)});
        case DcChange::WindowOrg:
            return put(r, META_SETWINDOWORG, {w16(b), w16(a)});
        case DcChange::MoveTo:
            return put(r, META_MOVETO, {w16(b), w16(a)});
        case DcChange::SaveDC:
            return put(r, META_SAVEDC, {});
        case DcChange::RestoreDC:
            return put(r, META_RESTOREDC, {w16(a)});
        case DcChange::IntersectClip:
            return put(r, META_INTERSECTCLIPRECT, box({a, b, c, d}));
        case DcChange::ExcludeClip:
            return put(r, META_EXCLUDECLIPRECT, box({a, b, c, d}));
        }
    }
    void selected(DeviceContext& dc, GdiObject* o) override {
        Recorder& r = rec(dc);
        put(r, META_SELECTOBJECT, {WORD(slotOf(r, o))});
    }
    void lineTo(DeviceContext& dc, POINT, POINT to) override {
        put(rec(dc), META_LINETO, {w16(to.y), w16(to.x)});
    }
    void polyline(DeviceContext& dc, const POINT* p, int n) override {
        put(rec(dc), META_POLYLINE, points(p, n));
    }
    void polygon(DeviceContext& dc, const POINT* p, int n) override {
        put(rec(dc), META_POLYGON, points(p, n));
    }
    void rectangle(DeviceContext& dc, const RECT& r) override { put(rec(dc), META_RECTANGLE, box(r)); }
    void ellipse(DeviceContext& dc, const RECT& r) override { put(rec(dc), META_ELLIPSE, box(r)); }
    void roundRect(DeviceContext& dc, const RECT& r, SIZE corner) override {
        std::vector<WORD> p{w16(corner.cy), w16(corner.cx)};
        std::vector<WORD> b = box(r);
        p.insert(p.end(), b.begin(), b.end());
        put(rec(dc), META_ROUNDRECT, p);
    }
    void arc(DeviceContext& dc, const RECT& r, POINT start, POINT end) override {
        std::vector<WORD> p{w16(end.y), w16(end.x), w16(start.y), w16(start.x)};
        std::vector<WORD> b = box(r);
        p.insert(p.end(), b.begin(), b.end());
        put(rec(dc), META_ARC, p);
    }
    void fillRect(DeviceContext& dc, const RECT& r, GdiObject* brush) override {
        selected(dc, brush);
        patBlt(dc, r, PATCOPY);
        selected(dc, dc.s.brush);
    }
    void patBlt(DeviceContext& dc, const RECT& r, DWORD rop) override {
        put(rec(dc), META_PATBLT,
            {WORD(rop), WORD(rop >> 16), w16(r.bottom - r.top), w16(r.right - r.left), w16(r.top),
             w16(r.left)});
    }
    COLORREF setPixel(DeviceContext& dc, POINT p, COLORREF c) override {
        put(rec(dc), META_SETPIXEL, {WORD(c), WORD(c >> 16), w16(p.y), w16(p.x)});
        return c;
    }
    void textOut(DeviceContext& dc, POINT p, const char* text, int length) override {
        std::vector<WORD> params{w16(length)};
        putBytes(params, reinterpret_cast<const uint8_t*>(text), size_t(length));
        params.push_back(w16(p.y));
        params.push_back(w16(p.x));
        put(rec(dc), META_TEXTOUT, params);
    }
    void drawImage(DeviceContext& dc, const RECT& dst, const Surface& src, const RECT& srcArea,
                   DWORD rop) override {
        int sw = srcArea.right - srcArea.left, sh = srcArea.bottom - srcArea.top;
        std::vector<WORD> p{
            WORD(rop), WORD(rop >> 16),           WORD(DIB_RGB_COLORS),      w16(sh),      w16(sw),      0,
            0,         w16(dst.bottom - dst.top), w16(dst.right - dst.left), w16(dst.top), w16(dst.left)};
        std::vector<uint8_t> dib = surfaceToDib(src, srcArea);
        putBytes(p, dib.data(), dib.size());
        put(rec(dc), META_STRETCHDIB, p);
    }

private:
    static Recorder& rec(DeviceContext& dc) { return *static_cast<Recorder*>(dc.driverData); }
};

MetafileDriver& metafileDriver() {
    static MetafileDriver driver;
    return driver;
}

void putWord(std::vector<uint8_t>& out, WORD w) {
    out.push_back(uint8_t(w));
    out.push_back(uint8_t(w >> 8));
}

} // namespace

void forgetInMetafiles(GdiObject* o) {
    for (Recorder* r : openRecorders())
        for (size_t i = 0; i < r->table.size(); ++i)
            if (r->table[i] == o) {
                put(*r, META_DELETEOBJECT, {WORD(i)});
                r->table[i] = nullptr;
            }
}

HDC CreateMetaFile(const char* path) {
    if (path) {
        FILE* f = std::fopen(path, "wb");
        if (!f) return nullptr;
        std::fclose(f);
    }
    HDC dc = newDC(DcKind::Metafile, &metafileDriver());
    Recorder* r = new Recorder;
    r->path = path ? path : "";
    dc->driverData = r;
    openRecorders().push_back(r);
    return dc;
}

HMETAFILE CloseMetaFile(HDC hdc) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc || dc->kind != DcKind::Metafile) return nullptr;
    Recorder* r = static_cast<Recorder*>(dc->driverData);
    put(*r, META_EOF, {});
    DWORD total = DWORD(9 + r->words.size());
    std::vector<WORD> header{WORD(r->path.empty() ? 1 : 2),
                             9,
                             0x0300,
                             WORD(total & 0xFFFF),
                             WORD(total >> 16),
                             WORD(r->mostObjects),
                             WORD(r->longest & 0xFFFF),
                             WORD(r->longest >> 16),
                             0};
    MetafileRecord* mf = new MetafileRecord;
    for (WORD w : header)
        putWord(mf->bytes, w);
    for (WORD w : r->words)
        putWord(mf->bytes, w);
    if (!r->path.empty()) {
        FILE* f = std::fopen(r->path.c_str(), "wb");
        bool written = f && std::fwrite(mf->bytes.data(), 1, mf->bytes.size(), f) == mf->bytes.size();
        if (f) written = std::fclose(f) == 0 && written;
        if (!written) {
            delete mf;
            mf = nullptr;
        }
    }
    auto& open = openRecorders();
    open.erase(std::find(open.begin(), open.end(), r));
    delete r;
    freeDC(dc);
    return mf;
}

UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, void* buffer) {
    if (!metafile) return 0;
    UINT n = UINT(metafile->bytes.size());
    if (!buffer || size == 0) return n;
    if (size < n) return 0;
    std::memcpy(buffer, metafile->bytes.data(), n);
    return n;
}

BOOL DeleteMetaFile(HMETAFILE metafile) {
    if (!metafile) return FALSE;
    delete metafile;
    return TRUE;
}
