#include "platform/forms/Image.h"

const TClassInfo& TImage::StaticClassInfo() {
    static const TClassInfo info("TImage", &TGraphicControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Bool<TImage>("Stretch", &TImage::Stretch, &TImage::SetStretch);
        c.Bool<TImage>("Center", &TImage::Center, &TImage::SetCenter);
        c.Bool<TImage>("Transparent", &TImage::Transparent, &TImage::SetTransparent);
        c.Bool<TImage>("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize);
        c.Object<TImage, TPicture>("Picture", "TPicture", [](TImage& o) { return &o.Picture(); });
    });
    return info;
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
    Width_ = 105, Height_ = 105;
    Picture_.OnChange = [this](TObject*) {
        if (AutoSize_ && !Picture_.Bitmap().Empty())
            SetBounds(Left_, Top_, Picture_.Width(), Picture_.Height());
        Invalidate();
    };
}

void TImage::SetStretch(bool stretch) {
    Stretch_ = stretch;
    Invalidate();
}

void TImage::SetCenter(bool center) {
    Center_ = center;
    Invalidate();
}

void TImage::SetTransparent(bool transparent) {
    Transparent_ = transparent;
    Invalidate();
}

void TImage::SetAutoSize(bool autoSize) {
    AutoSize_ = autoSize;
    if (autoSize && !Picture_.Bitmap().Empty()) SetBounds(Left_, Top_, Picture_.Width(), Picture_.Height());
}

void TImage::Paint() {
    TBitmap& b = Picture_.Bitmap();
    if (b.Empty()) return;
    bool wasTransparent = b.Transparent();
    b.SetTransparent(Transparent_);
    if (Stretch_)
        Canvas_.StretchDraw(ClientRect(), &b);
    else if (Center_)
        Canvas_.Draw((Width_ - b.Width()) / 2, (Height_ - b.Height()) / 2, &b);
    else
        Canvas_.Draw(0, 0, &b);
    b.SetTransparent(wasTransparent);
}
