// PNG files of pixels, through cairo's RGB24 surfaces, whose words are the
// framebuffer's own 0x00RRGGBB.
#include "platform/gdi_internal.h"
#include "platform/gdi_test.h"

#include <cairo.h>

namespace {

// The area's right and bottom are exclusive, so {2, 3, 12, 8} gives 10 x 5 pixels, stored row by
// row from the top. The high byte of each word is dropped, so stored pixels differ by colour
// alone.
PixelImage copyOf(const Surface& s, const RECT& area) {
    PixelImage out;
    out.width = area.right - area.left;
    out.height = area.bottom - area.top;
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels[size_t(y) * size_t(out.width) + size_t(x)] =
                s.at(area.left + x, area.top + y) & 0xFFFFFF;
    return out;
}

} // namespace

// ownPixels picks both the surface and the part of it that belongs to the DC. When either lookup
// fails the image is empty, which savePng refuses, so saveDCAsPng then returns false.
PixelImage dcPixels(HDC hdc) {
    DeviceContext* dc = liveDC(hdc);
    const Surface* s;
    RECT area;
    if (!dc || !ownPixels(*dc, s, area)) return {};
    return copyOf(*s, area);
}

// The handle's type is checked before its bitmap member is touched; any other object gives an
// empty image.
PixelImage bitmapPixels(HBITMAP bitmap) {
    if (GetObjectType(bitmap) != OBJ_BITMAP) return {};
    const Surface& s = bitmap->bitmap;
    return copyOf(s, {0, 0, s.width, s.height});
}

bool savePng(const PixelImage& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0) return false;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    // The stride counts bytes, so rows are stepped on the byte pointer and only then read as
    // 32-bit words.
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = image.at(x, y) | 0xFF000000;
    // cairo has to be told of pixels written directly into its memory before it reads them again.
    cairo_surface_mark_dirty(s);
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

bool saveDCAsPng(HDC dc, const std::string& path) {
    return savePng(dcPixels(dc), path);
}

bool saveBitmapAsPng(HBITMAP bitmap, const std::string& path) {
    return savePng(bitmapPixels(bitmap), path);
}

bool readPng(const std::string& path, PixelImage* out) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
    // On failure *out keeps what it held. cairo returns an error surface rather than null, so the
    // destroy below runs either way.
    if (ok) {
        cairo_surface_flush(s);
        out->width = cairo_image_surface_get_width(s);
        out->height = cairo_image_surface_get_height(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        out->pixels.resize(size_t(out->width) * size_t(out->height));
        for (int y = 0; y < out->height; ++y)
            for (int x = 0; x < out->width; ++x)
                out->pixels[size_t(y) * size_t(out->width) + size_t(x)] =
                    reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
    }
    cairo_surface_destroy(s);
    return ok;
}
