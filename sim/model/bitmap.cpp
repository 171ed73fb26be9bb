// Loading .bmp files. The file header says how large the file is and where
// the pixel bits start; the information header gives the depth and the size
// of the image. Every size is checked against the file before anything is
// read, so a damaged header is refused instead of read past: the block is
// exactly the file less its 14-byte header, and the colour table and the
// bits it is to hold must fit there.
#include "sim/model/bitmap.h"

#include "platform/paths.h"
#include "sim/model/heap.h"
#include "sim/model/messages.h"
#include "sim/model/services.h"
#include "sim/model/streams.h"
#include "sim/model/strutil.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t FILE_HEADER = 14;
constexpr uint32_t INFO_HEADER = 40;

uint32_t le32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
}
uint16_t le16(const unsigned char* p) {
    return (uint16_t)(p[0] | p[1] << 8);
}

struct Layout {
    uint32_t fileSize;   // from the file header
    uint32_t bitsOffset; // where the pixel bits start in the file
    int32_t width, height;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t colorsUsed;
};

Layout layoutOf(const unsigned char* file, const unsigned char* info) {
    return {le32(file + 2),  le32(file + 10), (int32_t)le32(info + 4), (int32_t)le32(info + 8),
            le16(info + 14), le32(info + 16), le32(info + 32)};
}

uint64_t strideOf(int32_t width, unsigned bitCount) {
    return ((uint64_t)(uint32_t)width * bitCount + 31) / 32 * 4;
}

// The colour count of a depth this loader reads, or -1.
long colorCount(const Layout& l) {
    if (l.bitCount != 1 && l.bitCount != 4 && l.bitCount != 8 && l.bitCount != 24) return -1;
    return (long)dibColorCount(l.bitCount, l.colorsUsed);
}

// Whether the table and the bits fit between the headers and the file's end.
bool fits(const Layout& l, long colors, off_t actualSize) {
    uint64_t tableEnd = FILE_HEADER + INFO_HEADER + 4 * (uint64_t)colors;
    if (l.fileSize > (uint64_t)actualSize || tableEnd > l.bitsOffset || l.bitsOffset > l.fileSize)
        return false;
    if (colors > (1L << l.bitCount) || l.width <= 0 || l.height == 0 || l.height == INT32_MIN) return false;
    if (l.compression != 0) return true;
    uint64_t stride = strideOf(l.width, l.bitCount);
    uint64_t rows = (uint64_t)(l.height < 0 ? -(int64_t)l.height : l.height);
    return stride * rows <= l.fileSize - l.bitsOffset;
}

bool readAt(int fd, off_t offset, void* dest, size_t n) {
    return lseek(fd, offset, SEEK_SET) == offset && readFileChunked(fd, dest, n) == n;
}

void* readBitmap(int fd) {
    unsigned char file[FILE_HEADER], info[INFO_HEADER];
    struct stat st;
    if (fstat(fd, &st) != 0 || !readAt(fd, 0, file, FILE_HEADER) ||
        !readAt(fd, FILE_HEADER, info, INFO_HEADER))
        return nullptr;
    Layout l = layoutOf(file, info);
    if (le32(info) != INFO_HEADER || l.fileSize < FILE_HEADER + INFO_HEADER ||
        l.fileSize > (uint64_t)st.st_size)
        return nullptr;
    long colors = colorCount(l);
    if (colors < 0) {
        winMsg("Unknown bitmap color count, %ld", 1L << (l.bitCount % 32));
        return nullptr;
    }
    if (!fits(l, colors, st.st_size)) return nullptr;
    unsigned char* block = static_cast<unsigned char*>(galloc(l.fileSize - FILE_HEADER));
    std::memcpy(block, info, INFO_HEADER);
    size_t table = 4 * (size_t)colors;
    if (!readAt(fd, FILE_HEADER + INFO_HEADER, block + INFO_HEADER, table) ||
        !readAt(fd, l.bitsOffset, block + INFO_HEADER + table, l.fileSize - l.bitsOffset)) {
        gfree(block);
        return nullptr;
    }
    return block;
}

// The extension of the last path component, or null when it has none.
const char* extensionOf(const char* name) {
    const char* suffix = findFileSuffix(name);
    return *suffix ? suffix : nullptr;
}

} // namespace

void* loadBitmapFile(const char* name) {
    const char* extension = extensionOf(name);
    if (extension && (std::strlen(extension) != 4 || strNICmp(extension, ".bmp", 4) != 0)) {
        winMsg("Error: File %s is not a .bmp file", name);
        return nullptr;
    }
    if (!fileExists(name)) {
        if (extension) return nullptr;
        std::snprintf(scratchBuffer, SCRATCH_BUFFER_SIZE, "%s.bmp", name);
        if (!fileExists(scratchBuffer)) return nullptr;
        name = scratchBuffer;
    }
    int fd = openToRead(resolvePath(name).c_str());
    if (fd < 0) return nullptr;
    void* bitmap = readBitmap(fd);
    ::close(fd);
    return bitmap;
}

unsigned dibColorCount(unsigned bitCount, unsigned clrUsed) {
    if (bitCount > 8) return 0;
    return clrUsed ? clrUsed : 1u << bitCount;
}

bool packedDibLayout(void* dib, size_t size, DibLayout* out) {
    if (!dib || size < INFO_HEADER) return false;
    auto* h = static_cast<BITMAPINFOHEADER*>(dib);
    unsigned bits = h->biBitCount;
    bool depth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (h->biSize != INFO_HEADER || !depth || h->biWidth <= 0 || h->biHeight == 0 || h->biHeight == INT32_MIN)
        return false;
    unsigned colors = dibColorCount(bits, h->biClrUsed);
    if (bits <= 8 && colors > (1u << bits)) return false;
    uint64_t tableEnd = INFO_HEADER + 4 * (uint64_t)colors;
    uint64_t stride = strideOf(h->biWidth, bits);
    uint64_t rows = (uint64_t)(h->biHeight < 0 ? -(int64_t)h->biHeight : h->biHeight);
    uint64_t end = h->biCompression == 0 ? tableEnd + stride * rows : tableEnd;
    if (tableEnd > size || end > size || stride * rows > INT32_MAX) return false;
    if (out) {
        unsigned char* base = static_cast<unsigned char*>(dib);
        *out = {h,
                reinterpret_cast<RGBQUAD*>(base + INFO_HEADER),
                colors,
                base + tableEnd,
                (int)h->biWidth,
                (int)h->biHeight,
                (size_t)stride};
    }
    return true;
}
