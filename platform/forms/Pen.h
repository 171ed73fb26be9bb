// TPen: colour, width, style and the raster mode lines are drawn with.
#pragma once

#include "platform/forms/Color.h"
#include "platform/forms/GraphicsObject.h"

// CreateHandle passes the ordinal straight to CreatePen, so the order has to follow the platform's
// PS_ codes, from PS_SOLID as 0 to PS_INSIDEFRAME as 6. The names published in StaticClassInfo
// follow it too.
enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// The order is that of the table in Rop2; a mode added or moved here needs the same change there.
enum class TPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};

class TPen : public TGraphicsObject {
public:
    FORMS_CLASS
    TPen() = default;
    void Assign(const TPen& other);

    TColor Color() const { return Color_; }
    void SetColor(TColor color);
    int Width() const { return Width_; }
    void SetWidth(int width);
    TPenStyle Style() const { return Style_; }
    void SetStyle(TPenStyle style);
    TPenMode Mode() const { return Mode_; }
    void SetMode(TPenMode mode);
    int Rop2() const; // the platform's R2_ code of the mode

protected:
    HGDIOBJ CreateHandle() override;

private:
    TColor Color_ = clBlack;
    int Width_ = 1;
    TPenStyle Style_ = TPenStyle::psSolid;
    // Copy mode draws the pen's colour as it is, whatever lies beneath.
    TPenMode Mode_ = TPenMode::pmCopy;
};
