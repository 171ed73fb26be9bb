/*
 * Holds the attributes of a pen and turns them into what the platform needs: CreateHandle makes
 * the pen object from colour, width and style, while Rop2 translates the mode, which is not part
 * of that object. Setters call Changed only when a value really differs.
 */
#include "platform/forms/Pen.h"

const TClassInfo& TPen::StaticClassInfo() {
    static const TClassInfo info("TPen", &TGraphicsObject::StaticClassInfo(), [](TClassInfo& c) {
        c.Int<TPen>("Color", &TPen::Color, &TPen::SetColor, "TColor");
        c.Int<TPen>("Width", &TPen::Width, &TPen::SetWidth);
        c.Enum<TPen, TPenStyle>(
            "Style", "TPenStyle",
            {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"},
            &TPen::Style, &TPen::SetStyle);
    });
    return info;
}

// Copies all four values first and calls Changed once, even when nothing differs.
void TPen::Assign(const TPen& other) {
    Color_ = other.Color_;
    Width_ = other.Width_;
    Style_ = other.Style_;
    Mode_ = other.Mode_;
    Changed();
}

void TPen::SetColor(TColor color) {
    if (color == Color_) return;
    Color_ = color;
    Changed();
}

void TPen::SetWidth(int width) {
    if (width == Width_) return;
    Width_ = width;
    Changed();
}

void TPen::SetStyle(TPenStyle style) {
    if (style == Style_) return;
    Style_ = style;
    Changed();
}

void TPen::SetMode(TPenMode mode) {
    if (mode == Mode_) return;
    Mode_ = mode;
    Changed();
}

// The table is indexed by the ordinal of TPenMode: pmCopy is 4 and gives R2_COPYPEN, pmXor is 14
// and gives R2_XORPEN.
int TPen::Rop2() const {
    static const int rops[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                               R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                               R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                               R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
    return rops[int(Mode_)];
}

HGDIOBJ TPen::CreateHandle() {
    return CreatePen(int(Style_), Width_, ColorToRGB(Color_));
}
