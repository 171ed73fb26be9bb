// What tests (and tools) use to look at pixels: saving a DC's or a
// bitmap's pixels as PNG, reading a PNG back, and taking a DC's pixels
// for comparison. Pixels are 0x00RRGGBB.
#pragma once

#include "platform/gdi.h"

#include <cstdint>
#include <string>
#include <vector>

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // rows from the top, width words each
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The pixels a raster DC covers: a window DC's client (or whole window)
// area, a memory DC's bitmap. Empty for a metafile or printer DC.
PixelImage dcPixels(HDC dc);
PixelImage bitmapPixels(HBITMAP bitmap);
bool savePng(const PixelImage& image, const std::string& path);
bool saveDCAsPng(HDC dc, const std::string& path);
bool saveBitmapAsPng(HBITMAP bitmap, const std::string& path);
// GDI objects (pens, brushes, fonts, bitmaps, regions) that exist, stock ones included.
size_t liveGdiObjectCount();
// False when the file cannot be read as a PNG.
bool readPng(const std::string& path, PixelImage* out);
