/*
 * Holds the fill settings and builds the GDI brush from them. The setters call Changed after
 * altering a value, and CreateHandle reads the settings in order of rank: pattern bitmap first,
 * then style.
 */
#include "platform/forms/Brush.h"

#include "platform/forms/Bitmap.h"

const TClassInfo& TBrush::StaticClassInfo() {
    static const TClassInfo info("TBrush", &TGraphicsObject::StaticClassInfo(), [](TClassInfo& c) {
        c.Int<TBrush>("Color", &TBrush::Color, &TBrush::SetColor, "TColor");
        c.Enum<TBrush, TBrushStyle>("Style", "TBrushStyle",
                                    {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                                     "bsBDiagonal", "bsCross", "bsDiagCross"},
                                    &TBrush::Style, &TBrush::SetStyle);
    });
    return info;
}

void TBrush::Assign(const TBrush& other) {
    Color_ = other.Color_;
    Style_ = other.Style_;
    // Only the pointer is copied, so the bitmap must outlive both brushes.
    Bitmap_ = other.Bitmap_;
    Changed();
}

void TBrush::SetColor(TColor color) {
    if (color == Color_) return;
    Color_ = color;
    // Choosing a new colour makes a clear brush solid again; setting the colour it already has
    // returned above and leaves it clear.
    if (Style_ == TBrushStyle::bsClear) Style_ = TBrushStyle::bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
    if (style == Style_) return;
    Style_ = style;
    Changed();
}

void TBrush::SetBitmap(TBitmap* pattern) {
    Bitmap_ = pattern;
    Changed();
}

HGDIOBJ TBrush::CreateHandle() {
    if (Bitmap_ && !Bitmap_->Empty()) return CreatePatternBrush(Bitmap_->Handle());
    switch (Style_) {
    case TBrushStyle::bsSolid:
        return CreateSolidBrush(ColorToRGB(Color_));
    case TBrushStyle::bsClear:
        return GetStockObject(NULL_BRUSH);
    default:
        // The hatch styles stand in the order of the HS_ constants, so bsCross, 6 - 2 = 4, is
        // HS_CROSS. Reordering the enum would break this.
        return CreateHatchBrush(int(Style_) - int(TBrushStyle::bsHorizontal), ColorToRGB(Color_));
    }
}
