/*
 * Keeps the picture in a 32-bit DIB section selected into a memory DC, so drawing on Canvas_ and
 * writing through Bits_ reach the same pixels. Every change of size, Assign and load goes through
 * Allocate, which destroys the old section; a Handle or ScanLine pointer obtained earlier is then
 * no longer valid. For a transparent draw, MaskCanvas rebuilds both helper pictures and must be
 * called before MaskedCanvas, which only hands out what was built.
 */
#include "platform/forms/Bitmap.h"

#include "platform/forms/BitmapResources.h"
#include "platform/forms/Exception.h"
#include "platform/gdi_test.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

const TClassInfo& TBitmap::StaticClassInfo() {
    static const TClassInfo info("TBitmap", &TObject::StaticClassInfo(), [](TClassInfo& c) {
        c.Int<TBitmap>("Width", &TBitmap::Width, &TBitmap::SetWidth);
        c.Int<TBitmap>("Height", &TBitmap::Height, &TBitmap::SetHeight);
        c.Bool<TBitmap>("Transparent", &TBitmap::Transparent, &TBitmap::SetTransparent);
    });
    return info;
}

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
    // The order matters: the canvas lets go of the DC, the old bitmap is selected back, and only
    // then is ours deleted, because GDI does not delete a bitmap that is selected into a DC.
    Canvas_.SetHandle(nullptr);
    if (DC_) {
        SelectObject(DC_, OldBitmap_);
        DeleteDC(DC_);
    }
    if (Handle_) DeleteObject(Handle_);
}

void TBitmap::Allocate(int width, int height) {
    std::vector<uint32_t> old;
    int oldW = Width_, oldH = Height_;
    // The pixels are copied out first, since they vanish with the section.
    if (Bits_) old.assign(Bits_, Bits_ + size_t(oldW) * size_t(oldH));
    Canvas_.SetHandle(nullptr);
    if (DC_) {
        SelectObject(DC_, OldBitmap_);
        DeleteDC(DC_);
        DC_ = nullptr;
    }
    if (Handle_) DeleteObject(Handle_);
    Handle_ = nullptr;
    Bits_ = nullptr;
    Width_ = std::max(0, width);
    Height_ = std::max(0, height);
    // An empty bitmap has no section and no DC, which is why callers test Bits_ before copying.
    if (Empty()) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = Width_;
    info.bmiHeader.biHeight = -Height_; // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    Handle_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    Bits_ = static_cast<uint32_t*>(bits);
    // Pixels keep their position, not their index: growing from 2 x 2 to 3 x 2 moves the pixel at
    // x 0, y 1 from index 2 to index 3. New area becomes white.
    for (int y = 0; y < Height_; y++)
        for (int x = 0; x < Width_; x++)
            Bits_[size_t(y) * size_t(Width_) + size_t(x)] =
                x < oldW && y < oldH ? old[size_t(y) * size_t(oldW) + size_t(x)] : 0xFFFFFF;
    DC_ = CreateCompatibleDC(nullptr);
    OldBitmap_ = SelectObject(DC_, Handle_);
    Canvas_.SetHandle(DC_);
}

void TBitmap::SetSize(int width, int height) {
    if (width == Width_ && height == Height_) return;
    Allocate(width, height);
    if (OnChange) OnChange(this);
}

void TBitmap::Assign(const TBitmap& other) {
    // Emptying first spares the second Allocate from carrying over pixels that are about to be
    // overwritten.
    Allocate(0, 0);
    Allocate(other.Width_, other.Height_);
    if (Bits_) std::memcpy(Bits_, other.Bits_, size_t(Width_) * size_t(Height_) * 4);
    Transparent_ = other.Transparent_;
    TransparentColor_ = other.TransparentColor_;
    if (OnChange) OnChange(this);
}

TCanvas& TBitmap::Canvas() {
    return Canvas_;
}

uint32_t* TBitmap::ScanLine(int row) {
    if (!Bits_ || row < 0 || row >= Height_) return nullptr;
    return Bits_ + size_t(row) * size_t(Width_);
}

TColor TBitmap::TransparentColor() {
    if (TransparentColor_ != clDefault) return TransparentColor_;
    if (Empty()) return clDefault;
    uint32_t p = ScanLine(Height_ - 1)[0];
    // Pixels are 0x00RRGGBB but a COLORREF is 0x00BBGGRR, so red and blue change places: 0xFF8000
    // becomes 0x0080FF.
    return TColor(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
}

void TBitmap::SetTransparentColor(TColor color) {
    TransparentColor_ = color;
}

void TBitmap::LoadFromResourceName(const std::string& name) {
    const BitmapResource* r = FindBitmapResource(name);
    // Thrown before anything is released, so an unknown name leaves the picture as it was.
    if (!r) throw EInvalidOperation("Resource " + name + " not found");
    Allocate(0, 0);
    Allocate(r->width, r->height);
    if (Bits_) std::memcpy(Bits_, r->pixels.data(), r->pixels.size() * 4);
    if (OnChange) OnChange(this);
}

void TBitmap::LoadFromFile(const std::string& path) {
    PixelImage image;
    if (!readPng(path, &image)) {
        // A Windows bitmap file: its 14-byte file header, then a packed DIB.
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() < 14 + sizeof(BITMAPINFOHEADER) || bytes[0] != 'B' || bytes[1] != 'M')
            throw EInvalidOperation("Cannot load " + path);
        uint32_t offset = 0;
        // Bytes 10 to 13 hold the offset of the pixel data. The fields are copied out because
        // their place in the buffer need not be aligned.
        std::memcpy(&offset, bytes.data() + 10, 4);
        BITMAPINFOHEADER header;
        std::memcpy(&header, bytes.data() + 14, sizeof header);
        int w = header.biWidth, h = header.biHeight < 0 ? -header.biHeight : header.biHeight;
        // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, which rounds up
        // to 12 bytes.
        size_t rowBytes = ((size_t(w) * header.biBitCount + 31) / 32) * 4;
        // The offset is compared with the size before it is subtracted, so the subtraction cannot
        // wrap.
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || offset >= bytes.size() ||
            bytes.size() - offset < rowBytes * size_t(h))
            throw EInvalidOperation("Cannot load " + path);
        Allocate(0, 0);
        Allocate(w, h);
        // The platform converts the file's depth to 32 bits. A failure here leaves the bitmap
        // empty, while the checks above throw with the old picture still in place.
        if (!SetDIBitsToDevice(DC_, 0, 0, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), bytes.data() + offset,
                               reinterpret_cast<const BITMAPINFO*>(bytes.data() + 14), DIB_RGB_COLORS)) {
            Allocate(0, 0);
            throw EInvalidOperation("Cannot load " + path);
        }
    } else {
        Allocate(0, 0);
        Allocate(image.width, image.height);
        if (Bits_) std::memcpy(Bits_, image.pixels.data(), image.pixels.size() * 4);
    }
    if (OnChange) OnChange(this);
}

bool TBitmap::SaveToFile(const std::string& path) {
    return Handle_ && saveBitmapAsPng(Handle_, path);
}

// Runs on every MaskCanvas call, because pixels can change through the canvas or ScanLine without
// this object hearing of it.
void TBitmap::BuildMasks() {
    if (!Mask_) Mask_ = std::make_unique<TBitmap>(), Masked_ = std::make_unique<TBitmap>();
    Mask_->SetSize(Width_, Height_);
    Masked_->SetSize(Width_, Height_);
    uint32_t c = ColorToRGB(TransparentColor());
    // Brings the COLORREF into pixel order for the comparison, which ignores the top byte.
    uint32_t key = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    size_t count = size_t(Width_) * size_t(Height_);
    for (size_t i = 0; i < count; i++) {
        bool clear = (Bits_[i] & 0xFFFFFF) == key;
        Mask_->Bits_[i] = clear ? 0xFFFFFF : 0;
        Masked_->Bits_[i] = clear ? 0 : Bits_[i];
    }
}

TCanvas& TBitmap::MaskCanvas() {
    BuildMasks();
    return Mask_->Canvas();
}

TCanvas& TBitmap::MaskedCanvas() {
    return Masked_ ? Masked_->Canvas() : Canvas_;
}
