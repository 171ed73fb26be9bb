// TManyShape: one of thirteen shapes with an optional offset shadow and one
// of six surfaces: a hatch on what lies below, an opaque fill, a tiled
// image, a colour gradient, or a 50 % or 25 % see-through tint. The tints
// AND a pattern (set bits the tint colour, clear bits white) with the
// screen, clipped to the shape's region, so what lies below stays visible
// through three pixels of four (25 %) or every other one (50 %).
//
// Out-of-range settings are ignored (Vectors 3..100, StartingAngle 0..359,
// InVectorPercent 0..100, a ShadowDepth above half the width or height);
// a negative outline width or corner percentage counts as 0.
#pragma once

#include "platform/forms/Bitmap.h"
#include "platform/forms/GraphicControl.h"

#include <memory>
#include <vector>

enum class TGPShapeType {
    gstRectangle,
    gstSquare,
    gstRoundRect,
    gstRoundSquare,
    gstEllipse,
    gstCircle,
    gstDiamond,
    gstStar,
    gstPolyGon,
    gstTriangleLeft,
    gstTriangleRight,
    gstTriangleUp,
    gstTriangleDown
};
enum class TSurfaceType {
    stBrushTransparent,
    stBrushOpaque,
    stBrushImage,
    stGradientFill,
    stBrush50PercentOpaque,
    stBrush25PercentOpaque
};
enum class TShadowOrient { soNone, soLowerRight, soUpperRight, soUpperLeft, soLowerLeft };
enum class TShadowFill { sfSolid, sf25Percent, sf50Percent };
enum class TFillDirection { gdUp, gdDown, gdLeft, gdRight };

class TManyShape : public TGraphicControl {
public:
    FORMS_CLASS
    explicit TManyShape(TComponent* owner);
    ~TManyShape() override;

    TColor BackColor() const { return BackColor_; }
    void SetBackColor(TColor c) { Change(BackColor_, c); }
    TFillDirection FillDirection() const { return FillDirection_; }
    void SetFillDirection(TFillDirection d) { Change(FillDirection_, d); }
    TColor ForeColor() const { return ForeColor_; }
    void SetForeColor(TColor c) { Change(ForeColor_, c); }
    TColor GradientToColor() const { return GradientToColor_; }
    void SetGradientToColor(TColor c) { Change(GradientToColor_, c); }
    TBitmap& Image() { return *Image_; }
    void SetImage(TBitmap* bitmap);
    int InVectorPercent() const { return InVectorPercent_; }
    void SetInVectorPercent(int v);
    TColor OutlineColor() const { return OutlineColor_; }
    void SetOutlineColor(TColor c) { Change(OutlineColor_, c); }
    TPenStyle OutlineStyle() const { return OutlineStyle_; }
    void SetOutlineStyle(TPenStyle s) { Change(OutlineStyle_, s); }
    int OutlineWidth() const { return OutlineWidth_; }
    void SetOutlineWidth(int w) { Change(OutlineWidth_, w); }
    TBrushStyle Pattern() const { return Pattern_; }
    void SetPattern(TBrushStyle s) { Change(Pattern_, s); }
    int RoundPerc() const { return RoundPerc_; }
    void SetRoundPerc(int p);
    TColor ShadowColor() const { return ShadowColor_; }
    void SetShadowColor(TColor c) { Change(ShadowColor_, c); }
    int ShadowDepth() const { return ShadowDepth_; }
    void SetShadowDepth(int d);
    TShadowOrient ShadowOrient() const { return ShadowOrient_; }
    void SetShadowOrient(TShadowOrient o);
    TShadowFill ShadowFill() const { return ShadowFill_; }
    void SetShadowFill(TShadowFill f) { Change(ShadowFill_, f); }
    TGPShapeType Shape() const { return Shape_; }
    void SetShape(TGPShapeType s);
    int StartingAngle() const { return StartingAngle_; }
    void SetStartingAngle(int a);
    TSurfaceType SurfaceType() const { return SurfaceType_; }
    void SetSurfaceType(TSurfaceType s) { Change(SurfaceType_, s); }
    int Vectors() const { return Vectors_; }
    void SetVectors(int v);

    // Where the shape and its shadow go for the present settings.
    TRect ShapeRect() const;
    TRect ShadowRect() const;
    // The star's (or polygon's) corners in a rectangle.
    std::vector<TPoint> StarPoints(const TRect& r) const;

protected:
    void Paint() override;

private:
    template <typename T> void Change(T& field, T value) {
        if (field == value) return;
        field = value;
        Repaint();
    }
    int Corner() const;
    void Figure(const TRect& r);
    HRGN Region(const TRect& r, TPoint origin) const;
    void Tint(const TRect& r, TColor color, bool half);

    TColor BackColor_ = clWhite;
    TFillDirection FillDirection_ = TFillDirection::gdUp;
    TColor ForeColor_ = clBlack;
    TColor GradientToColor_ = clBlack;
    std::unique_ptr<TBitmap> Image_;
    int InVectorPercent_ = 50;
    TColor OutlineColor_ = clBlack;
    TPenStyle OutlineStyle_ = TPenStyle::psSolid;
    int OutlineWidth_ = 1;
    TBrushStyle Pattern_ = TBrushStyle::bsClear;
    int RoundPerc_ = 25;
    TColor ShadowColor_ = clBlack;
    int ShadowDepth_ = 5;
    TShadowOrient ShadowOrient_ = TShadowOrient::soNone;
    TShadowFill ShadowFill_ = TShadowFill::sfSolid;
    TGPShapeType Shape_ = TGPShapeType::gstRectangle;
    int StartingAngle_ = 90;
    TSurfaceType SurfaceType_ = TSurfaceType::stBrushOpaque;
    int Vectors_ = 10;
};
