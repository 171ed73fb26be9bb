/*
 * Paints one of thirteen shapes with an optional shadow, a choice of fillings and an outline.
 * Property setters check their value, store it and invalidate; Paint does the rest, in the order
 * shadow, filling, outline. ShapeRect and ShadowRect divide the control's area between the figure
 * and its shadow. Figure then draws the shape with the current pen and brush, while Region gives
 * the same shape as a clip for fillings that are plain rectangles or tiles. The two must agree on
 * every shape, or a filling would not match its outline.
 */
#include "lab/controls/ManyShape.h"

#include "platform/forms/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

// The two see-through patterns, one byte a row, bit 7 leftmost.
constexpr uint8_t pattern50[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
constexpr uint8_t pattern25[8] = {0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00};

// The kinds meant to have equal sides. SetShape takes them out of alignment, and Paint either
// trims their width or swaps them for the oblong kind.
bool isSquareKind(TGPShapeType s) {
    return s == TGPShapeType::gstSquare || s == TGPShapeType::gstRoundSquare || s == TGPShapeType::gstCircle;
}

} // namespace

const TClassInfo& TManyShape::StaticClassInfo() {
    using S = TManyShape;
    static const TClassInfo info("TManyShape", &TGraphicControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Int<S>("BackColor", &S::BackColor, &S::SetBackColor, "TColor");
        c.Enum<S, TFillDirection>("FillDirection", "TFillDirection", {"gdUp", "gdDown", "gdLeft", "gdRight"},
                                  &S::FillDirection, &S::SetFillDirection);
        c.Int<S>("ForeColor", &S::ForeColor, &S::SetForeColor, "TColor");
        c.Int<S>("GradientToColor", &S::GradientToColor, &S::SetGradientToColor, "TColor");
        c.Object<S, TBitmap>(
            "Image", "TBitmap", [](S& o) { return &o.Image(); }, [](S& o, TBitmap* b) { o.SetImage(b); });
        c.Int<S>("InVectorPercent", &S::InVectorPercent, &S::SetInVectorPercent);
        c.Int<S>("OutlineColor", &S::OutlineColor, &S::SetOutlineColor, "TColor");
        c.Enum<S, TPenStyle>(
            "OutlineStyle", "TPenStyle",
            {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"},
            &S::OutlineStyle, &S::SetOutlineStyle);
        c.Int<S>("OutlineWidth", &S::OutlineWidth, &S::SetOutlineWidth);
        c.Enum<S, TBrushStyle>("Pattern", "TBrushStyle",
                               {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                                "bsBDiagonal", "bsCross", "bsDiagCross"},
                               &S::Pattern, &S::SetPattern);
        c.Int<S>("RoundPerc", &S::RoundPerc, &S::SetRoundPerc);
        c.Int<S>("ShadowColor", &S::ShadowColor, &S::SetShadowColor, "TColor");
        c.Int<S>("ShadowDepth", &S::ShadowDepth, &S::SetShadowDepth);
        c.Enum<S, TShadowOrient>("ShadowOrient", "TShadowOrient",
                                 {"soNone", "soLowerRight", "soUpperRight", "soUpperLeft", "soLowerLeft"},
                                 &S::ShadowOrient, &S::SetShadowOrient);
        c.Enum<S, TShadowFill>("ShadowFill", "TShadowFill", {"sfSolid", "sf25Percent", "sf50Percent"},
                               &S::ShadowFill, &S::SetShadowFill);
        c.Enum<S, TGPShapeType>("Shape", "TGPShapeType",
                                {"gstRectangle", "gstSquare", "gstRoundRect", "gstRoundSquare", "gstEllipse",
                                 "gstCircle", "gstDiamond", "gstStar", "gstPolyGon", "gstTriangleLeft",
                                 "gstTriangleRight", "gstTriangleUp", "gstTriangleDown"},
                                &S::Shape, &S::SetShape);
        c.Int<S>("StartingAngle", &S::StartingAngle, &S::SetStartingAngle);
        c.Enum<S, TSurfaceType>("SurfaceType", "TSurfaceType",
                                {"stBrushTransparent", "stBrushOpaque", "stBrushImage", "stGradientFill",
                                 "stBrush50PercentOpaque", "stBrush25PercentOpaque"},
                                &S::SurfaceType, &S::SetSurfaceType);
        c.Int<S>("Vectors", &S::Vectors, &S::SetVectors);
    });
    return info;
}

TManyShape::TManyShape(TComponent* owner) : TGraphicControl(owner), Image_(std::make_unique<TBitmap>()) {
    Width_ = 25, Height_ = 25;
    // Changes made directly to the bitmap that Image hands out repaint the control too, not just
    // those that go through SetImage.
    Image_->OnChange = [this](TObject*) { Invalidate(); };
}

TManyShape::~TManyShape() = default;

// The contents are copied and the caller keeps its bitmap. Null empties the picture but keeps the
// object, so Paint can ask Image_ whether it is empty without a null test.
void TManyShape::SetImage(TBitmap* bitmap) {
    if (bitmap)
        Image_->Assign(*bitmap);
    else
        Image_->SetSize(0, 0);
    Invalidate();
}

void TManyShape::SetInVectorPercent(int v) {
    // A value out of range is ignored, not clamped: 101 leaves the old percentage. 0 puts all
    // points on one circle, 100 draws the inner ones into the centre.
    if (v < 0 || v > 100 || v == InVectorPercent_) return;
    InVectorPercent_ = v;
    Invalidate();
}

void TManyShape::SetRoundPerc(int p) {
    if (p == RoundPerc_) return;
    RoundPerc_ = p;
    Invalidate();
}

void TManyShape::SetShadowDepth(int d) {
    // The shadow may take at most half of either side, so a 25 x 25 control accepts up to 12. The
    // limit uses the size at the time of the call, so set the size first.
    if (d > Width_ / 2 || d > Height_ / 2 || d == ShadowDepth_) return;
    ShadowDepth_ = d;
    Invalidate();
}

void TManyShape::SetShadowOrient(TShadowOrient o) {
    if (int(o) < 0 || int(o) > int(TShadowOrient::soLowerLeft) || o == ShadowOrient_) return;
    ShadowOrient_ = o;
    Invalidate();
}

void TManyShape::SetStartingAngle(int a) {
    if (a < 0 || a > 359 || a == StartingAngle_) return;
    StartingAngle_ = a;
    Invalidate();
}

void TManyShape::SetVectors(int v) {
    // Three points are the fewest that enclose an area.
    if (v < 3 || v > 100 || v == Vectors_) return;
    Vectors_ = v;
    Invalidate();
}

void TManyShape::SetShape(TGPShapeType s) {
    if (s == Shape_) return;
    Shape_ = s;
    // An aligned control gets its size from its parent and could not stay square, so alignment
    // gives way to the shape.
    if (isSquareKind(s) && Align_ != TAlign::alNone) SetAlign(TAlign::alNone);
    // A star needs inner points set back from the outer ones, hence a percentage above 0, and at
    // least ten points, which make five spikes. The angle is reset to 90 to put a spike on top, so
    // a StartingAngle set before this call is lost.
    if (s == TGPShapeType::gstStar) {
        if (InVectorPercent_ == 0) SetInVectorPercent(50);
        if (Vectors_ < 10) SetVectors(10);
        SetStartingAngle(90);
    }
    Invalidate();
}

int TManyShape::Corner() const {
    // A percentage of the longer side, cut to whole pixels: 100 x 40 with 25 percent gives 25.
    // Negative percentages count as 0.
    return int(Trunc(std::max(Width_, Height_) * std::max(RoundPerc_, 0) / 100.0));
}

// The figure gives up ShadowDepth_ pixels on the side where the shadow falls. At 25 x 25 with
// outline 1 and depth 5, soLowerRight gives (0, 0, 20, 20) here and (5, 5, 25, 25) in ShadowRect.
// The outline's width is taken off as well, because a wide pen draws on both sides of the edge. A
// diamond makes room only sideways.
TRect TManyShape::ShapeRect() const {
    int w = std::max(OutlineWidth_, 0), o = w / 2, r = Width_ - w + 1, b = Height_ - w + 1, d = ShadowDepth_;
    bool diamond = Shape_ == TGPShapeType::gstDiamond;
    switch (ShadowOrient_) {
    case TShadowOrient::soNone:
        return Rect(o, o, r, b);
    case TShadowOrient::soLowerRight:
        return diamond ? Rect(o, o, r - d, b) : Rect(o, o, r - d, b - d);
    case TShadowOrient::soUpperRight:
        return diamond ? Rect(o, o, r - d, b) : Rect(o, o + d, r - d, b);
    case TShadowOrient::soUpperLeft:
        return diamond ? Rect(o + d, o, r, b) : Rect(o + d, o + d, r, b);
    case TShadowOrient::soLowerLeft:
        return diamond ? Rect(o + d, o, r, b) : Rect(o + d, o, r, b - d);
    }
    return Rect(o, o, r, b);
}

// Has the same size as ShapeRect, moved by the shadow's depth, so the cases of the two methods
// must be changed together.
TRect TManyShape::ShadowRect() const {
    int w = std::max(OutlineWidth_, 0), o = w / 2, r = Width_ - w + 1, b = Height_ - w + 1, d = ShadowDepth_;
    bool diamond = Shape_ == TGPShapeType::gstDiamond;
    switch (ShadowOrient_) {
    case TShadowOrient::soNone:
        return Rect(0, 0, 0, 0);
    case TShadowOrient::soLowerRight:
        return diamond ? Rect(o + d, o, r, b) : Rect(o + d, o + d, r, b);
    case TShadowOrient::soUpperRight:
        return diamond ? Rect(o + d, o, r, b) : Rect(o + d, o, r, b - d);
    case TShadowOrient::soUpperLeft:
        return diamond ? Rect(o, o, r - d, b) : Rect(o, o, r - d, b - d);
    case TShadowOrient::soLowerLeft:
        return diamond ? Rect(o, o, r - d, b) : Rect(o, o + d, r - d, b);
    }
    return Rect(0, 0, 0, 0);
}

std::vector<TPoint> TManyShape::StarPoints(const TRect& r) const {
    int hw = (r.right - r.left) / 2, hh = (r.bottom - r.top) / 2;
    // The outer radius stays 4 pixels inside the smaller half. For a 25 x 25 rectangle that is 12
    // - 4 = 8, and at 50 percent the inner radius is 4.
    double outer = std::min(hw, hh) - 4, inner = outer * (100 - InVectorPercent_) / 100.0;
    const double pi = 3.14159265358979323846;
    std::vector<TPoint> points;
    for (int l = 0; l < Vectors_; ++l) {
        // Even points lie on the outer circle, odd ones on the inner. As y grows downwards,
        // subtracting the starting angle turns the figure upwards: with 90, point 0 lies straight
        // above the centre, at (12, 4) in the same example.
        double a = (360.0 / Vectors_ * l - StartingAngle_) * pi / 180, radius = l % 2 == 0 ? outer : inner;
        points.push_back(
            {r.left + hw + int(Round(std::cos(a) * radius)), r.top + hh + int(Round(std::sin(a) * radius))});
    }
    return points;
}

namespace {

// Right and bottom are exclusive, hence the - 1 on the far corners: a diamond in 25 x 25 has its
// tips at (12, 0), (24, 12), (12, 24) and (0, 12). Other kinds give an empty list, so callers must
// sort them out first.
std::vector<TPoint> polygonOf(TGPShapeType s, const TRect& r) {
    int x0 = r.left, y0 = r.top, w = r.right - r.left, h = r.bottom - r.top;
    switch (s) {
    case TGPShapeType::gstDiamond:
        return {{x0 + w / 2, y0}, {x0 + w - 1, y0 + h / 2}, {x0 + w / 2, y0 + h - 1}, {x0, y0 + h / 2}};
    case TGPShapeType::gstTriangleLeft:
        return {{x0 + w - 1, y0}, {x0 + w - 1, y0 + h - 1}, {x0, y0 + h / 2}};
    case TGPShapeType::gstTriangleRight:
        return {{x0, y0}, {x0 + w - 1, y0 + h / 2}, {x0, y0 + h - 1}};
    case TGPShapeType::gstTriangleUp:
        return {{x0 + w / 2, y0}, {x0, y0 + h - 1}, {x0 + w - 1, y0 + h - 1}};
    case TGPShapeType::gstTriangleDown:
        return {{x0, y0}, {x0 + w / 2, y0 + h - 1}, {x0 + w - 1, y0}};
    default:
        return {};
    }
}

bool isStar(TGPShapeType s) {
    return s == TGPShapeType::gstStar || s == TGPShapeType::gstPolyGon;
}

} // namespace

// The caller sets pen and brush beforehand; the same call serves the shadow, the filling and the
// final outline.
void TManyShape::Figure(const TRect& r) {
    TCanvas& c = Canvas_;
    switch (Shape_) {
    case TGPShapeType::gstRectangle:
    case TGPShapeType::gstSquare:
        c.Rectangle(r);
        break;
    case TGPShapeType::gstRoundRect:
    case TGPShapeType::gstRoundSquare:
        c.RoundRect(r.left, r.top, r.right, r.bottom, Corner(), Corner());
        break;
    case TGPShapeType::gstEllipse:
    case TGPShapeType::gstCircle:
        c.Ellipse(r);
        break;
    case TGPShapeType::gstStar:
    case TGPShapeType::gstPolyGon:
        // Winding mode matches the one Region passes to CreatePolygonRgn, so the drawn star and
        // its clip cover the same area.
        SetPolyFillMode(c.Handle(), WINDING);
        c.Polygon(StarPoints(r));
        break;
    default:
        c.Polygon(polygonOf(Shape_, r));
    }
}

// GDI takes clip regions in device coordinates, while r is relative to the control; origin, the
// viewport's offset, bridges the two. For a control at (40, 10) the point (0, 0) becomes (40, 10).
// The caller owns the region and must delete it.
HRGN TManyShape::Region(const TRect& r, TPoint origin) const {
    TRect d = r;
    OffsetRect(&d, origin.x, origin.y);
    switch (Shape_) {
    case TGPShapeType::gstRectangle:
    case TGPShapeType::gstSquare:
        return CreateRectRgn(d.left, d.top, d.right, d.bottom);
    case TGPShapeType::gstRoundRect:
    case TGPShapeType::gstRoundSquare:
        return CreateRoundRectRgn(d.left, d.top, d.right, d.bottom, Corner(), Corner());
    case TGPShapeType::gstEllipse:
    case TGPShapeType::gstCircle:
        return CreateEllipticRgn(d.left, d.top, d.right, d.bottom);
    default: {
        std::vector<TPoint> points = isStar(Shape_) ? StarPoints(d) : polygonOf(Shape_, d);
        return CreatePolygonRgn(points.data(), int(points.size()), WINDING);
    }
    }
}

void TManyShape::Tint(const TRect& r, TColor color, bool half) {
    // The pattern as a brush: set bits the tint, clear bits white, so the
    // AND leaves the screen as it is under the clear bits. The brush starts
    // at the window's origin, so neighbouring tints line up.
    const uint8_t* rows = half ? pattern50 : pattern25;
    TBitmap tile;
    tile.SetSize(8, 8);
    uint32_t tint = ColorToRGB(color);
    // A colour value keeps red in its low byte, a bitmap pixel keeps blue there, so the two change
    // places: pure red 0x0000FF becomes 0xFF0000.
    uint32_t pixel = (tint & 0xFF) << 16 | (tint & 0xFF00) | (tint >> 16 & 0xFF);
    for (int y = 0; y < 8; ++y) {
        uint32_t* line = tile.ScanLine(y);
        for (int x = 0; x < 8; ++x)
            line[x] = (rows[y] >> (7 - x) & 1) ? pixel : 0xFFFFFF;
    }
    HDC dc = Canvas_.Handle();
    POINT origin;
    GetViewportOrgEx(dc, &origin);
    HRGN region = Region(r, origin);
    int saved = SaveDC(dc);
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    // Within the control's own clip as well as the shape.
    if (GetClipRgn(dc, clip) == 1) CombineRgn(region, region, clip, RGN_AND);
    SelectClipRgn(dc, region);
    HBRUSH brush = CreatePatternBrush(tile.Handle());
    HGDIOBJ old = SelectObject(dc, brush);
    PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATAND);
    // A brush must be out of the device context before it is deleted. The region can go as well,
    // since SelectClipRgn works with a copy.
    SelectObject(dc, old);
    DeleteObject(brush);
    RestoreDC(dc, saved);
    DeleteObject(clip);
    DeleteObject(region);
}

void TManyShape::Paint() {
    // This has to come before the rectangles are worked out. An aligned square kind turns into its
    // oblong counterpart for good, as Shape_ itself is changed. An unaligned one loses the width
    // beyond its height: 40 x 25 becomes 25 x 25.
    if (Align_ != TAlign::alNone) {
        if (Shape_ == TGPShapeType::gstSquare) Shape_ = TGPShapeType::gstRectangle;
        if (Shape_ == TGPShapeType::gstRoundSquare) Shape_ = TGPShapeType::gstRoundRect;
        if (Shape_ == TGPShapeType::gstCircle) Shape_ = TGPShapeType::gstEllipse;
    } else if (isSquareKind(Shape_) && Width_ > Height_) {
        SetWidth(Height_);
    }
    TCanvas& c = Canvas_;
    HDC dc = c.Handle();
    POINT origin;
    GetViewportOrgEx(dc, &origin);
    int outline = std::max(OutlineWidth_, 0);

    if (ShadowOrient_ != TShadowOrient::soNone) {
        TRect s = ShadowRect();
        c.Brush().SetStyle(TBrushStyle::bsSolid);
        c.Brush().SetColor(ShadowColor_);
        c.Pen().SetStyle(TPenStyle::psSolid);
        c.Pen().SetColor(clBlack);
        c.Pen().SetWidth(1);
        // A solid shadow is a filled figure with a thin black edge; the see-through ones only tint
        // what lies beneath and have no edge.
        if (ShadowFill_ == TShadowFill::sfSolid)
            Figure(s);
        else
            Tint(s, ShadowColor_, ShadowFill_ == TShadowFill::sf50Percent);
    }

    TRect r = ShapeRect();
    auto outlinePen = [&]() {
        c.Pen().SetStyle(OutlineStyle_);
        c.Pen().SetColor(OutlineColor_);
        c.Pen().SetWidth(outline);
    };
    // Runs draw with the clip narrowed to the shape and to whatever clip was set before, then puts
    // the old clip back. Without the combination, a filling could spill outside the area being
    // painted.
    auto clipped = [&](auto draw) {
        HRGN region = Region(r, origin);
        int saved = SaveDC(dc);
        HRGN clip = CreateRectRgn(0, 0, 0, 0);
        if (GetClipRgn(dc, clip) == 1) CombineRgn(region, region, clip, RGN_AND);
        SelectClipRgn(dc, region);
        draw();
        RestoreDC(dc, saved);
        DeleteObject(clip);
        DeleteObject(region);
    };
    bool ellipse = Shape_ == TGPShapeType::gstEllipse || Shape_ == TGPShapeType::gstCircle;
    auto hatch = [&]() {
        c.Brush().SetStyle(Pattern_);
        c.Brush().SetColor(ForeColor_);
        outlinePen();
        // The gaps between the hatch lines must let the ground below show through.
        SetBkMode(dc, TRANSPARENT);
        // Round shapes get the pattern as a clipped rectangle without an edge; their outline comes
        // from the last step of Paint.
        if (ellipse)
            clipped([&]() { c.FillRect(ClientRect()); });
        else
            Figure(r);
    };
    switch (SurfaceType_) {
    case TSurfaceType::stBrush50PercentOpaque:
    case TSurfaceType::stBrush25PercentOpaque:
        Tint(r, BackColor_, SurfaceType_ == TSurfaceType::stBrush50PercentOpaque);
        break;
    case TSurfaceType::stBrushTransparent:
        hatch();
        break;
    case TSurfaceType::stBrushOpaque:
        c.Brush().SetStyle(TBrushStyle::bsSolid);
        c.Brush().SetColor(BackColor_);
        outlinePen();
        Figure(r);
        // The pattern in ForeColor_ goes over the ground in BackColor_. With bsSolid it covers the
        // ground completely; with bsClear there is nothing to add.
        if (Pattern_ != TBrushStyle::bsClear) hatch();
        break;
    case TSurfaceType::stBrushImage:
        // The test also keeps the loops below from stepping by 0 and never ending. Tiles start at
        // the control's corner, and the clip cuts them to the shape.
        if (!Image_->Empty())
            clipped([&]() {
                for (int y = 0; y < Height_; y += Image_->Height())
                    for (int x = 0; x < Width_; x += Image_->Width())
                        c.Draw(x, y, Image_.get());
            });
        break;
    case TSurfaceType::stGradientFill:
        clipped([&]() {
            bool reversed =
                FillDirection_ == TFillDirection::gdDown || FillDirection_ == TFillDirection::gdRight;
            bool strips =
                FillDirection_ == TFillDirection::gdLeft || FillDirection_ == TFillDirection::gdRight;
            // Band 0 lies at the top or left, so gdUp and gdLeft start there with BackColor_,
            // while gdDown and gdRight swap the ends.
            uint32_t from = ColorToRGB(reversed ? GradientToColor_ : BackColor_);
            uint32_t to = ColorToRGB(reversed ? BackColor_ : GradientToColor_);
            c.Brush().SetStyle(TBrushStyle::bsSolid);
            for (int i = 0; i < 256; ++i) {
                int channel[3];
                for (int k = 0; k < 3; ++k) {
                    int a = int(from >> (8 * k) & 0xFF), b = int(to >> (8 * k) & 0xFF);
                    // The channel moves linearly from a to b and reaches b exactly at i = 255.
                    // From 200 to 100, i = 51 gives 200 - 20 = 180.
                    channel[k] = (a + MulDiv(i, b - a, 255)) & 0xFF;
                }
                c.Brush().SetColor(TColor(channel[0] | channel[1] << 8 | channel[2] << 16));
                // Each band ends where the next begins, since both use the same MulDiv, so
                // rounding leaves no gaps. On a control under 256 pixels some bands are empty.
                if (strips)
                    c.FillRect(Rect(MulDiv(i, Width_, 256), 0, MulDiv(i + 1, Width_, 256), Height_));
                else
                    c.FillRect(Rect(0, MulDiv(i, Height_, 256), Width_, MulDiv(i + 1, Height_, 256)));
            }
        });
        break;
    }

    // The clear brush keeps the filling just painted. The tints, tiles and gradient draw no edge
    // of their own, so this pass gives them one.
    c.Brush().SetStyle(TBrushStyle::bsClear);
    outlinePen();
    SetBkMode(dc, TRANSPARENT);
    Figure(r);
}
