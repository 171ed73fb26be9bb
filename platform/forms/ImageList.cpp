/*
 * Keeps a row of equally sized bitmaps, owned by the list, and draws them by index. Add cuts a
 * wide bitmap into cells of Width_ by Height_, GetBitmap copies one out, and Draw paints one as it
 * is or greyed. A change of size empties the list, so the size has to be set before pictures are
 * added.
 */
#include "platform/forms/ImageList.h"

#include "platform/forms/Exception.h"

const TClassInfo& TImageList::StaticClassInfo() {
    static const TClassInfo info("TImageList", &TComponent::StaticClassInfo(), [](TClassInfo& c) {
        c.Int<TImageList>("Width", &TImageList::Width, &TImageList::SetWidth);
        c.Int<TImageList>("Height", &TImageList::Height, &TImageList::SetHeight);
    });
    return info;
}

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

void TImageList::SetWidth(int width) {
    if (width == Width_) return;
    // The floor of 1 keeps Add's loop stepping forward. The pictures already stored have the old
    // size, so they are dropped.
    Width_ = std::max(1, width);
    Clear();
}

void TImageList::SetHeight(int height) {
    if (height == Height_) return;
    Height_ = std::max(1, height);
    Clear();
}

int TImageList::Add(TBitmap& bitmap) {
    int first = Count();
    // Only whole cells are cut: with Width_ 16, a bitmap 40 wide gives cells at 0 and 16 and its
    // last 8 columns are left out. A bitmap narrower than 16 still gives one picture.
    for (int x = 0; x + Width_ <= std::max(bitmap.Width(), Width_); x += Width_) {
        auto image = std::make_unique<TBitmap>();
        image->SetSize(Width_, Height_);
        image->Canvas().CopyRect(Rect(0, 0, Width_, Height_), &bitmap.Canvas(),
                                 Bounds(x, 0, Width_, Height_));
        image->SetTransparent(true);
        Images_.push_back(std::move(image));
        if (bitmap.Width() <= Width_) break;
    }
    return first;
}

void TImageList::Delete(int index) {
    if (index < 0 || index >= Count())
        throw EListError("Image index out of bounds (" + std::to_string(index) + ")");
    Images_.erase(Images_.begin() + index);
}

void TImageList::Clear() {
    Images_.clear();
}

void TImageList::GetBitmap(int index, TBitmap& out) const {
    if (index < 0 || index >= Count())
        throw EListError("Image index out of bounds (" + std::to_string(index) + ")");
    out.Assign(*Images_[size_t(index)]);
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) const {
    // Unlike Delete and GetBitmap, an index out of range is no error here: nothing is drawn.
    if (index < 0 || index >= Count()) return;
    TBitmap& image = *Images_[size_t(index)];
    if (enabled) {
        canvas.Draw(x, y, &image);
        return;
    }
    // Greyed: every picture pixel in the shadow colour, the rest left out.
    TBitmap grey;
    grey.Assign(image);
    uint32_t key = ColorToRGB(image.TransparentColor());
    // A colour holds red in its low byte while a scan line pixel holds blue there, so the outer
    // bytes change places: 0x0000FF becomes 0xFF0000.
    uint32_t keyPixel = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
    uint32_t shadow = ColorToRGB(clBtnShadow);
    uint32_t shadowPixel = ((shadow & 0xFF) << 16) | (shadow & 0xFF00) | ((shadow >> 16) & 0xFF);
    for (int row = 0; row < grey.Height(); row++) {
        uint32_t* p = grey.ScanLine(row);
        for (int col = 0; col < grey.Width(); col++)
            if ((p[col] & 0xFFFFFF) != keyPixel) p[col] = shadowPixel;
    }
    grey.SetTransparent(true);
    canvas.Draw(x, y, &grey);
}
