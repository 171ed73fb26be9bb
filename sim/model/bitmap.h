// The bitmap loader: a .bmp file of 1, 4, 8 or 24 bits per pixel read into
// one heap block holding a packed device-independent bitmap (the 40-byte
// information header, the colour table, then the pixel bits). The caller
// owns the block and frees it with gfree.
#pragma once

#include "platform/gdi.h"

#include <cstddef>

// Null when the file is missing, unreadable, of another depth or kind, or
// when its header's sizes and offsets do not fit the file.
void* loadBitmapFile(const char* name);

// The one rule for a packed DIB's colour table, the loader's and every
// drawing routine's: biClrUsed entries, or 2 to the bit count when it is 0,
// and none above 8 bits per pixel.
unsigned dibColorCount(unsigned bitCount, unsigned clrUsed);

// Where the parts of a packed DIB lie, once it is known to fit its block.
struct DibLayout {
    BITMAPINFOHEADER* header;
    RGBQUAD* table; // colorCount entries right after the header
    unsigned colorCount;
    BYTE* bits;    // the rows, right after the table
    int width;     // pixels
    int height;    // rows (the header's sign says their order)
    size_t stride; // bytes of a row
};
// False unless the header is a 40-byte one of a depth we draw (1, 4, 8, 16,
// 24 or 32 bits), its table holds no more than the depth can index, and the
// header, the table and, uncompressed, every row fit within size bytes.
bool packedDibLayout(void* dib, size_t size, DibLayout* out);
