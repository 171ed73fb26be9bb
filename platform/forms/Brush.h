// TBrush: a solid colour, no fill, one of the six hatches, or a pattern
// bitmap tiled from the canvas origin (the bitmap is the caller's).
#pragma once

#include "platform/forms/Color.h"
#include "platform/forms/GraphicsObject.h"

class TBitmap;

enum class TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

class TBrush : public TGraphicsObject {
public:
    FORMS_CLASS
    TBrush() = default;
    void Assign(const TBrush& other);

    TColor Color() const { return Color_; }
    void SetColor(TColor color);
    TBrushStyle Style() const { return Style_; }
    void SetStyle(TBrushStyle style);
    TBitmap* Bitmap() const { return Bitmap_; }
    void SetBitmap(TBitmap* pattern); // null: back to the style

protected:
    HGDIOBJ CreateHandle() override;

private:
    TColor Color_ = clWhite;
    TBrushStyle Style_ = TBrushStyle::bsSolid;
    TBitmap* Bitmap_ = nullptr;
};
