/*
 * Draws a heat lamp whose tube, leads and filament all scale with the control's size. Paint lays
 * down the tube, then the leads, and last the zigzag from Filament, which must lie over the tube's
 * fill. The property setters store their value and ask for a repaint.
 */
#include "lab/controls/HeatLamp.h"

#include "platform/forms/NumberText.h"

namespace {
int nearest(double x) {
    return int(Round(x));
}
} // namespace

const TClassInfo& THeatLamp::StaticClassInfo() {
    static const TClassInfo info("THeatLamp", &TGraphicControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Int<THeatLamp>("FilamentThickness", &THeatLamp::FilamentThickness,
                         &THeatLamp::SetFilamentThickness);
        c.Int<THeatLamp>("FilamentColor", &THeatLamp::FilamentColor, &THeatLamp::SetFilamentColor, "TColor");
        c.Int<THeatLamp>("LampColor", &THeatLamp::LampColor, &THeatLamp::SetLampColor, "TColor");
    });
    return info;
}

THeatLamp::THeatLamp(TComponent* owner) : TGraphicControl(owner) {
    Width_ = 100, Height_ = 20;
}

void THeatLamp::SetFilamentThickness(int width) {
    FilamentThickness_ = width;
    Invalidate();
}

void THeatLamp::SetFilamentColor(TColor color) {
    FilamentColor_ = color;
    Invalidate();
}

void THeatLamp::SetLampColor(TColor color) {
    LampColor_ = color;
    Invalidate();
}

std::vector<TPoint> THeatLamp::Filament() const {
    double w = Width_, h = Height_;
    // At 100 x 20 the zigzag starts at (5, 10), with strokes 3 wide and corners 3 above or below
    // the middle.
    int c = nearest(0.05 * w), d = nearest(0.5 * h), e = nearest(0.15 * h), s = nearest(0.9 * w / 30);
    std::vector<TPoint> points{{c, d}};
    for (int i = 1; i <= 29; ++i) {
        points.push_back({c + s * i, d - e});
        e = -e;
    }
    // The end comes from the width itself, not from adding up s, so it meets the right lead
    // whatever the rounding.
    points.push_back({nearest(0.95 * w), d});
    return points;
}

void THeatLamp::Paint() {
    TCanvas& c = Canvas_;
    double w = Width_, h = Height_;
    c.Pen().SetColor(clBlack);
    c.Pen().SetWidth(1);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(LampColor_);
    // A corner ellipse as large as the height makes both ends half round.
    c.RoundRect(nearest(0.05 * w), 0, nearest(0.95 * w), Height_, Height_, Height_);
    int mid = nearest(0.5 * h);
    c.MoveTo(0, mid);
    c.LineTo(nearest(0.05 * w), mid);
    c.MoveTo(nearest(0.95 * w), mid);
    c.LineTo(Width_, mid);
    c.Pen().SetWidth(FilamentThickness_);
    c.Pen().SetColor(FilamentColor_);
    c.Polyline(Filament());
}
