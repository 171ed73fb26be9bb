// Bitmaps, DIBs and block transfers: CreateCompatibleBitmap,
// CreateDIBSection, BitBlt, StretchBlt, PatBlt, SetDIBitsToDevice and
// StretchDIBits. Every transfer first copies its source pixels, so a blit
// within one surface (scrolling) reads what was there before it began.
// Stretching takes the nearest source pixel (COLORONCOLOR).
//
// A packed DIB is the 40-byte header, the colour table (biClrUsed entries,
// or 2 to the bit count when that is 0, none above 8 bits) and rows padded
// to 4 bytes, bottom row first unless the height is negative.
#include "platform/gdi_internal.h"
#include "platform/window_internal.h"

#include <cstring>

namespace {

// Rounds a row's bits up to whole 32-bit words and returns bytes: 3 pixels of 24 bits are 72 bits,
// so 3 words, or 12 bytes.
int dibStride(int width, int bits) {
    return ((width * bits + 31) / 32) * 4;
}

// The source area of a DIB given in its own coordinates, as rows from the top.
RECT dibSourceArea(const BITMAPINFOHEADER& h, int srcX, int srcY, int width, int height) {
    int rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    // In a bottom-up DIB srcY counts from the bottom edge, so it is flipped: with 100 rows, srcY
    // 10 and height 20, the area starts at row 70 from the top. Nothing is clamped here, so the
    // result may reach outside the DIB.
    int top = h.biHeight < 0 ? srcY : rows - srcY - height;
    return {srcX, top, srcX + width, top + height};
}

// The area may overhang the source: out still gets the area's full size, and pixels with no source
// become 0, which is black.
void copyArea(const Surface& src, const RECT& area, Surface& out) {
    out.allocate(area.right - area.left, area.bottom - area.top, false, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            int sx = area.left + x, sy = area.top + y;
            out.at(x, y) = sx >= 0 && sy >= 0 && sx < src.width && sy < src.height ? src.at(sx, sy) : 0;
        }
}

} // namespace

// Every refusal comes before the allocation, so out is untouched when this returns false. The
// caller must supply a complete colour table after the header and all the padded rows in bits,
// since neither length can be checked from here.
bool dibToSurface(const BITMAPINFO* info, const void* bits, Surface& out) {
    if (!info || !bits) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int bpp = h.biBitCount, width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB || width <= 0 || height <= 0)
        return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    // Stepping by biSize rather than by the size of the struct also finds the table after a longer
    // header.
    const RGBQUAD* table =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + h.biSize);
    int entries = bpp > 8 ? 0 : h.biClrUsed ? int(h.biClrUsed) : 1 << bpp;
    const uint8_t* data = static_cast<const uint8_t*>(bits);
    int stride = dibStride(width, bpp);
    out.allocate(width, height, false, 0);
    for (int y = 0; y < height; ++y) {
        // Memory row 0 of a bottom-up DIB is the bottom one, so y = 0 reads row height - 1.
        const uint8_t* row = data + size_t(h.biHeight < 0 ? y : height - 1 - y) * size_t(stride);
        for (int x = 0; x < width; ++x) {
            uint32_t px;
            if (bpp == 24) {
                px = uint32_t(row[x * 3 + 2]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3];
            } else if (bpp == 32) {
                // memcpy puts no alignment demand on the caller's bits; the mask then clears the
                // unused top byte.
                std::memcpy(&px, row + x * 4, 4);
                px &= 0xFFFFFF;
            } else {
                int bit = x * bpp;
                // The leftmost pixel sits in the highest bits of a byte. At 4 bits per pixel, x =
                // 3 gives bit 12: byte 1, shifted by 8 - 4 - 4 = 0, so its low half.
                int index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1);
                // An index past a short table gives black instead of reading beyond the table.
                RGBQUAD q = index < entries ? table[index] : RGBQUAD{0, 0, 0, 0};
                px = uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
            }
            out.at(x, y) = px;
        }
    }
    return true;
}

std::vector<uint8_t> surfaceToDib(const Surface& src, const RECT& area) {
    int width = area.right - area.left, height = area.bottom - area.top, stride = dibStride(width, 24);
    // The zero fill also sets the padding bytes at the end of each row, which the loop below never
    // writes.
    std::vector<uint8_t> out(sizeof(BITMAPINFOHEADER) + size_t(stride) * size_t(height), 0);
    BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB,
                       DWORD(stride * height),   0,     0,      0, 0};
    std::memcpy(out.data(), &h, sizeof h);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = out.data() + sizeof h + size_t(height - 1 - y) * size_t(stride);
        for (int x = 0; x < width; ++x) {
            int sx = area.left + x, sy = area.top + y;
            uint32_t p = sx >= 0 && sy >= 0 && sx < src.width && sy < src.height ? src.at(sx, sy) : 0;
            row[x * 3] = uint8_t(p), row[x * 3 + 1] = uint8_t(p >> 8), row[x * 3 + 2] = uint8_t(p >> 16);
        }
    }
    return out;
}

// Lends a pointer to pixels that the bitmap or window target still owns; origin is where device
// (0, 0) lies on them. Metafile and printer DCs fail, and then surface and origin are left unset.
bool sourceSurface(DeviceContext& dc, const Surface*& surface, POINT& origin) {
    if (dc.kind == DcKind::Window) flushNonClientPaints();
    RasterTarget t;
    if (dc.kind == DcKind::Memory && dc.bitmap) {
        surface = &dc.bitmap->bitmap;
        origin = {0, 0};
        return true;
    }
    if (dc.kind != DcKind::Window || !windowTarget(dc, t)) return false;
    surface = t.surface;
    origin = t.origin;
    return true;
}

// The DC is ignored, so any handle, even null, gives the same 32-bit bitmap, cleared to black.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    GdiObject* o = newObject(ObjectKind::Bitmap);
    o->bitmap.allocate(width, height, false, 0);
    return o;
}

// Accepts 32-bit uncompressed sections only. The pointer handed out through bits aims straight
// into the bitmap's own storage, so it lasts only as long as that storage is neither freed nor
// reallocated.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void*, DWORD) {
    if (!info || usage != DIB_RGB_COLORS) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0) return nullptr;
    GdiObject* o = newObject(ObjectKind::Bitmap);
    o->dibSection = true;
    // A positive height asks for bottom-up storage, so the caller sees rows in the order its
    // header describes while at() still counts from the top.
    o->bitmap.allocate(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, h.biHeight > 0, 0);
    if (bits) *bits = o->bitmap.storage.data();
    return o;
}

BOOL StretchBlt(HDC hdst, int x, int y, int width, int height, HDC hsrc, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
    DeviceContext* dst = liveDC(hdst);
    if (!dst) return FALSE;
    RECT to{x, y, x + width, y + height};
    // Without a source in the raster operation hsrc is never looked at and may be null.
    if (!ropUsesSource(rop)) {
        dst->driver->patBlt(*dst, to, rop);
        return TRUE;
    }
    DeviceContext* src = liveDC(hsrc);
    const Surface* surface;
    POINT origin;
    if (!src || !sourceSurface(*src, surface, origin)) return FALSE;
    // The source corner goes from logical to device here and then by origin to the surface. The
    // destination stays logical because the driver maps it. The mapping only shifts, so the source
    // size needs no conversion.
    POINT from = toDevice(*src, POINT{srcX, srcY});
    // Kept from call to call: a control restoring its background at each
    // change copies without allocating. A copy past a few megabytes (a
    // page) is not kept.
    thread_local Surface copy;
    copyArea(
        *surface,
        {from.x + origin.x, from.y + origin.y, from.x + origin.x + srcWidth, from.y + origin.y + srcHeight},
        copy);
    dst->driver->drawImage(*dst, to, copy, {0, 0, srcWidth, srcHeight}, rop);
    // Capacity counts 4-byte pixels, so the limit is 4 MiB, or 1024 x 1024 pixels. Assigning a new
    // Surface gives the memory back, which clearing the vector would not.
    if (copy.storage.capacity() > (size_t(1) << 20)) copy = Surface{};
    return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    return StretchBlt(dst, x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc) return FALSE;
    // Negative extents are put in order: x = 10 with width -4 covers 6 to 10.
    RECT r{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width), std::max(y, y + height)};
    dc->driver->patBlt(*dc, r, rop);
    return TRUE;
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    DeviceContext* dc = liveDC(hdc);
    Surface image;
    // dibToSurface also rejects a null info, so this test must stay ahead of the use of
    // info->bmiHeader below.
    if (!dc || usage != DIB_RGB_COLORS || !dibToSurface(info, bits, image)) return 0;
    RECT area = dibSourceArea(info->bmiHeader, srcX, srcY, srcWidth, srcHeight);
    dc->driver->drawImage(*dc, {x, y, x + width, y + height}, image, area, rop);
    return srcHeight;
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage) {
    DeviceContext* dc = liveDC(hdc);
    if (!dc || !info || usage != DIB_RGB_COLORS) return 0;
    // The bits hold scanLines rows from row startScan (counted from the bottom of a bottom-up DIB).
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    size_t table = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : 1u << h.biBitCount) * sizeof(RGBQUAD) : 0;
    // Copies the header and colour table only, so the height can be changed without touching the
    // caller's data. The table size follows the same rule as in dibToSurface: 8 bits with
    // biClrUsed 0 means 256 entries, 1024 bytes.
    std::vector<uint8_t> part(h.biSize + table);
    std::memcpy(part.data(), info, part.size());
    auto* partInfo = reinterpret_cast<BITMAPINFO*>(part.data());
    // The sign is kept so the rows are read in the same order. With scanLines 0 the height becomes
    // 0 and dibToSurface refuses it.
    partInfo->bmiHeader.biHeight = h.biHeight < 0 ? -LONG(scanLines) : LONG(scanLines);
    Surface image;
    if (!dibToSurface(partInfo, bits, image)) return 0;
    RECT area = dibSourceArea(h, srcX, srcY, int(width), int(height));
    // The area is worked out against the whole DIB, then shifted to the band that was supplied.
    // Bottom-up with 100 rows, startScan 20 and scanLines 10, the band's top is row 70, so an area
    // starting at row 72 starts at row 2 of the image.
    int partTop = h.biHeight < 0 ? int(startScan) : rows - int(startScan + scanLines);
    OffsetRect(&area, 0, -partTop);
    dc->driver->drawImage(*dc, {x, y, x + int(width), y + int(height)}, image, area, SRCCOPY);
    return int(scanLines);
}
