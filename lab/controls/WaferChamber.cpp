/*
 * Paints a chamber in layers, from the outline through the gas dots and wafer to the heater, and
 * reports presses on the wafer's arrows. Sizes are fractions of the control's width and height.
 * DrawWafer refreshes the arrow rectangles that MouseDown tests, so hits match the last drawing. A
 * new wafer or heater colour is drawn directly over the old shape, while the other setters ask for
 * a full repaint, which scatters the dots anew.
 */
#include "lab/controls/WaferChamber.h"

#include "lab/controls/DirectPaint.h"
#include "platform/forms/NumberText.h"

#include <cstdlib>

namespace {

bool within(const TRect& r, int x, int y) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

int nearest(double x) {
    return int(Round(x));
}

} // namespace

const TClassInfo& TWaferChamber::StaticClassInfo() {
    using W = TWaferChamber;
    static const TClassInfo info("TWaferChamber", &TGraphicControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Int<W>("WaferColor", &W::WaferColor, &W::SetWaferColor, "TColor");
        c.Int<W>("HeaterColor", &W::HeaterColor, &W::SetHeaterColor, "TColor");
        c.Int<W>("ChamberColor", &W::ChamberColor, &W::SetChamberColor, "TColor");
        c.Bool<W>("ShowWafer", &W::ShowWafer, &W::SetShowWafer);
        c.Bool<W>("ShowHeater", &W::ShowHeater, &W::SetShowHeater);
        c.Bool<W>("ShowChamber", &W::ShowChamber, &W::SetShowChamber);
        c.Enum<W, TShapeType>(
            "Shape", "TShapeType",
            {"stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle"}, &W::Shape,
            &W::SetShape);
        c.Bool<W>("ShowGasA", &W::ShowGasA, &W::SetShowGasA);
        c.Bool<W>("ShowGasB", &W::ShowGasB, &W::SetShowGasB);
        c.Int<W>("GasAColor", &W::GasAColor, &W::SetGasAColor, "TColor");
        c.Int<W>("GasBColor", &W::GasBColor, &W::SetGasBColor, "TColor");
        c.Bool<W>("ShowLeftArrow", &W::ShowLeftArrow, &W::SetShowLeftArrow);
        c.Bool<W>("ShowRightArrow", &W::ShowRightArrow, &W::SetShowRightArrow);
        c.Events({"OnGoLeft", "OnGoRight"}, "TMouseEvent");
    });
    return info;
}

TWaferChamber::TWaferChamber(TComponent* owner) : TGraphicControl(owner) {
    Width_ = 150, Height_ = 150;
    ShowHint_ = true;
    ComputeWafer();
}

TRect TWaferChamber::WaferRect() const {
    int w = Width_, h = Height_;
    // At 150 by 150 this is 37, 63, 111, 87: integer division drops the fractions, so the right
    // edge is 3 times 37.
    return Rect(w / 4, h / 2 - h / 12, 3 * (w / 4), h / 2 + h / 12);
}

void TWaferChamber::ComputeWafer() {
    int w = Width_, h = Height_;
    // Multiplying before dividing keeps precision: 150 * 9 / 16 is 84, while 150 / 16 * 9 would be
    // 81.
    RightArrow_ = Rect(w * 9 / 16, h * 11 / 24, w * 11 / 16, h * 13 / 24);
    LeftArrow_ = Rect(w * 5 / 16, h * 11 / 24, w * 7 / 16, h * 13 / 24);
}

void TWaferChamber::SetWaferColor(TColor color) {
    if (color == WaferColor_) return;
    WaferColor_ = color;
    // The colour of a hidden wafer is only stored; it shows once the wafer is drawn again.
    if (!ShowWafer_) return;
    TDirectPaint direct(this);
    // Draws the wafer alone, so the gas dots keep their places.
    if (direct.Ready()) DrawWafer();
}

void TWaferChamber::SetHeaterColor(TColor color) {
    if (color == HeaterColor_) return;
    HeaterColor_ = color;
    if (!ShowHeater_) return;
    TDirectPaint direct(this);
    if (direct.Ready()) DrawHeater();
}

void TWaferChamber::SetShowWafer(bool show) {
    if (show == ShowWafer_) return;
    ShowWafer_ = show;
    Invalidate();
}

void TWaferChamber::DrawWafer() {
    TCanvas& c = Canvas_;
    ComputeWafer();
    c.Pen().SetColor(clBlack);
    c.Pen().SetWidth(2);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(WaferColor_);
    c.Ellipse(WaferRect());
    // A sign of 1 points the arrow left and -1 right. For the left one at 150 by 150 the centre is
    // 55, 74, with the tip at x 52 and the base at x 58.
    auto arrow = [&](const TRect& r, int sign) {
        int cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
        c.Pen().SetWidth(1);
        c.Brush().SetColor(clBlack);
        c.Polygon({{cx - 3 * sign, cy}, {cx + 3 * sign, cy - 3}, {cx + 3 * sign, cy + 3}});
        c.MoveTo(cx - 3 * sign, cy - 3);
        // LineTo leaves out its end point, so + 4 makes the bar at the tip reach cy + 3, as low as
        // the triangle.
        c.LineTo(cx - 3 * sign, cy + 4);
        // Back to the width DrawWafer set, as the arrow used a thinner pen.
        c.Pen().SetWidth(2);
    };
    if (ShowLeftArrow_) arrow(LeftArrow_, 1);
    if (ShowRightArrow_) arrow(RightArrow_, -1);
}

void TWaferChamber::DrawHeater() {
    TCanvas& c = Canvas_;
    double w = Width_, h = Height_;
    c.Pen().SetColor(clBlack);
    c.Pen().SetWidth(2);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(HeaterColor_);
    // With w and h as doubles the fractions last until the final rounding: 150 by 150 gives 19,
    // 106, 131, 119.
    c.Ellipse(nearest(0.125 * w), nearest(0.75 * h - h / 24), nearest(0.875 * w), nearest(0.75 * h + h / 24));
}

void TWaferChamber::Paint() {
    TCanvas& c = Canvas_;
    int w = Width_, h = Height_;
    // An empty control has nothing to show, and a zero side would make the remainders below divide
    // by zero.
    if (w <= 0 || h <= 0) return;
    TPoint a[30], b[30];
    // Both sets are drawn from rand at every paint, whether or not their gas is shown.
    for (int i = 0; i < 30; ++i) {
        a[i].x = std::rand() % w, a[i].y = std::rand() % h;
        b[i].x = std::rand() % w, b[i].y = std::rand() % h;
    }
    if (ShowChamber_) {
        c.Pen().SetColor(clBlack);
        // The outline is heavier while the wafer is shown.
        c.Pen().SetWidth(ShowWafer_ ? 5 : 2);
        c.Brush().SetStyle(TBrushStyle::bsSolid);
        c.Brush().SetColor(ChamberColor_);
        if (Shape_ == TShapeType::stEllipse)
            c.Ellipse(0, 0, w, h);
        else
            c.Rectangle(0, 0, w, h);
    }
    auto gas = [&](const TPoint* points, TColor color) {
        // Clip regions are in the window's coordinates: the chamber's
        // corner lies at the context's viewport origin.
        POINT origin;
        GetViewportOrgEx(c.Handle(), &origin);
        // Dots are kept inside the ellipse that fills the control, whatever Shape is.
        HRGN clip = CreateEllipticRgn(origin.x, origin.y, origin.x + w, origin.y + h);
        // Saving the context lets RestoreDC bring back the clip region; otherwise the wafer and
        // heater would be clipped too.
        int saved = SaveDC(c.Handle());
        SelectClipRgn(c.Handle(), clip);
        c.Pen().SetWidth(1);
        c.Pen().SetColor(color);
        c.Brush().SetStyle(TBrushStyle::bsClear);
        for (int i = 0; i < 30; ++i)
            c.Ellipse(points[i].x, points[i].y, points[i].x + 4, points[i].y + 4);
        RestoreDC(c.Handle(), saved);
        // SelectClipRgn works with a copy of the region, so this one is still ours to delete.
        DeleteObject(clip);
        c.Pen().SetColor(clBlack);
    };
    if (ShowGasA_) gas(a, GasAColor_);
    if (ShowGasB_) gas(b, GasBColor_);
    // Comes after the gases so that the wafer covers the dots behind it.
    if (ShowWafer_) DrawWafer();
    if (ShowHeater_) DrawHeater();
}

void TWaferChamber::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Any mouse button counts; the handler is told which one it was.
    if (!ShowWafer_ || !Enabled_) return;
    if (OnGoLeft && ShowLeftArrow_ && within(LeftArrow_, x, y))
        OnGoLeft(this, button, shift, x, y);
    else if (OnGoRight && ShowRightArrow_ && within(RightArrow_, x, y))
        OnGoRight(this, button, shift, x, y);
}
