// TPicture: what an image shows: a bitmap, loaded from a file or a
// resource or drawn on.
#pragma once

#include "platform/forms/Bitmap.h"

class TPicture : public TObject {
public:
    FORMS_CLASS
    TPicture();
    TBitmap& Bitmap() { return Bitmap_; }
    int Width() const { return Bitmap_.Width(); }
    int Height() const { return Bitmap_.Height(); }
    void LoadFromFile(const std::string& path) { Bitmap_.LoadFromFile(path); }
    TNotifyEvent OnChange;

private:
    TBitmap Bitmap_;
};
