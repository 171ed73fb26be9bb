// TImageList: pictures of one size kept side by side, added from bitmaps
// and drawn by index (greyed when not enabled); each leaves out its
// bottom-left pixel's colour.
#pragma once

#include "platform/forms/Bitmap.h"
#include "platform/forms/Component.h"

#include <memory>
#include <vector>

class TImageList : public TComponent {
public:
    FORMS_CLASS
    explicit TImageList(TComponent* owner);

    int Width() const { return Width_; }
    void SetWidth(int width);
    int Height() const { return Height_; }
    void SetHeight(int height);
    int Count() const { return int(Images_.size()); }
    // Adds the bitmap cut into pictures of the list's width; the first index.
    int Add(TBitmap& bitmap);
    void Delete(int index);
    void Clear();
    void GetBitmap(int index, TBitmap& out) const;
    void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true) const;

private:
    int Width_ = 16, Height_ = 16;
    std::vector<std::unique_ptr<TBitmap>> Images_;
};
