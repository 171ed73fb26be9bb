/*
 * Draws two buttons, a funnel and a pair of blades, and steps the opening while a button is held.
 * MouseDown makes the first step and starts Timer_, Tick repeats from the remembered press point,
 * and MouseUp ends the hold. These handlers draw at once through TDirectPaint, while the property
 * setters that change the picture ask for a repaint. Layout supplies the rectangles used for both
 * drawing and hit tests, and Snapshot_ supplies the background between the blades.
 */
#include "lab/controls/ThrottleValve.h"

#include "lab/controls/DirectPaint.h"
#include "lab/controls/ValveButtons.h"
#include "platform/forms/NumberText.h"

namespace {

int nearest(double x) {
    return int(Round(x));
}

bool within(const TRect& r, TPoint p) { // edges included
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

} // namespace

const TClassInfo& TThrottleValve::StaticClassInfo() {
    static const TClassInfo info("TThrottleValve", &TGraphicControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Int<TThrottleValve>("Value", &TThrottleValve::Value, &TThrottleValve::SetValue);
        c.Int<TThrottleValve>("MaxValue", &TThrottleValve::MaxValue, &TThrottleValve::SetMaxValue);
        c.Int<TThrottleValve>("Interval", &TThrottleValve::Interval, &TThrottleValve::SetInterval);
        c.Int<TThrottleValve>("ContinueIncrement", &TThrottleValve::ContinueIncrement,
                              &TThrottleValve::SetContinueIncrement);
        c.String<TThrottleValve>("Units", &TThrottleValve::Units, &TThrottleValve::SetUnits);
        c.Enum<TThrottleValve, TThrottleDirection>("Direction", "TDirection", {"Vertical", "Horizontal"},
                                                   &TThrottleValve::Direction, &TThrottleValve::SetDirection);
        c.Int<TThrottleValve>("Color", &TThrottleValve::ValveColor, &TThrottleValve::SetValveColor, "TColor");
        c.Events({"OnChange"}, "TNotifyEvent");
    });
    return info;
}

TThrottleValve::TThrottleValve(TComponent* owner) : TGraphicControl(owner) {
    Width_ = 175, Height_ = 25;
    Color_ = clGray;
    ShowHint_ = true;
    Hint_ = IntToStr(Value_) + " " + Units_;
    Layout();
}

TThrottleValve::~TThrottleValve() = default;

void TThrottleValve::SetValue(int value) {
    int old = Value_;
    Value_ = value;
    Invalidate();
    // The handler runs after the new value is stored, and only when it differs from the old one.
    if (OnChange && value != old) OnChange(this);
}

void TThrottleValve::SetMaxValue(int value) {
    MaxValue_ = value;
    Invalidate();
}

void TThrottleValve::SetDirection(TThrottleDirection direction) {
    Direction_ = direction;
    Invalidate();
}

void TThrottleValve::SetValveColor(TColor color) {
    Color_ = color;
    Invalidate();
}

// The buttons take pixels 0 to 25 and 26 to 51 along the valve. As hit tests include the edges,
// the one-pixel step keeps a point from lying in both.
void TThrottleValve::Layout() {
    if (Direction_ == TThrottleDirection::Horizontal) {
        OpenRect_ = Rect(0, 0, 25, Height_);
        CloseRect_ = Rect(26, 0, 51, Height_);
    } else {
        OpenRect_ = Rect(0, 0, Width_, 25);
        CloseRect_ = Rect(0, 26, Width_, 51);
    }
}

bool TThrottleValve::InOpen(TPoint p) const {
    return within(OpenRect_, p);
}

bool TThrottleValve::InClose(TPoint p) const {
    return within(CloseRect_, p);
}

void TThrottleValve::DrawButton(bool open, bool sunken) {
    TCanvas& c = Canvas_;
    TRect r = open ? OpenRect_ : CloseRect_;
    DrawValveButton(c, r, open ? TValveButton::Open : TValveButton::Close, sunken);
    // The symbol is a triangle around this centre: open points left or up, close points right or
    // down.
    TPoint m = ValveButtonCentre(r);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(clBlack);
    c.Pen().SetColor(clBlack);
    c.Pen().SetWidth(1);
    bool horizontal = Direction_ == TThrottleDirection::Horizontal;
    if (open && horizontal) c.Polygon({{m.x - 3, m.y}, {m.x + 3, m.y - 3}, {m.x + 3, m.y + 3}});
    if (open && !horizontal) c.Polygon({{m.x, m.y - 3}, {m.x - 3, m.y + 3}, {m.x + 3, m.y + 3}});
    if (!open && horizontal) c.Polygon({{m.x + 3, m.y}, {m.x - 3, m.y - 3}, {m.x - 3, m.y + 3}});
    if (!open && !horizontal) c.Polygon({{m.x, m.y + 3}, {m.x - 3, m.y - 3}, {m.x + 3, m.y - 3}});
}

void TThrottleValve::DrawBlades() {
    // Set ahead of the canvas test, so the hint follows the value even when nothing can be drawn.
    Hint_ = IntToStr(Value_) + " " + Units_;
    if (!Canvas_.HandleAllocated()) return;
    TCanvas& c = Canvas_;
    bool horizontal = Direction_ == TThrottleDirection::Horizontal;
    int size = horizontal ? Width_ : Height_, across = horizontal ? Height_ : Width_;
    // The blades cover the middle 70 percent of the width across: 4 to 21 for a height of 25.
    int a1 = nearest(0.15 * across), a2 = nearest(0.85 * across);
    // The first 68 pixels belong to the buttons and the funnel, which leaves 107 of a 175 pixel
    // valve for the blades.
    int length = size - 68;
    // A valve that cannot open (MaxValue 0 or less) shows closed.
    bool closed = Value_ == 0 || MaxValue_ <= 0;
    // Each blade takes half of the closed share. At 50 of 100 with length 107 that is 26.75, so
    // 27: blades at 68 to 95 and 148 to 175, with a gap from 95 to 148. At MaxValue the blades
    // have no length. The closed case also keeps a MaxValue of 0 out of the division.
    int blade = closed ? 0 : nearest(double(length) / MaxValue_ * 0.5 * (MaxValue_ - Value_));
    // Builds a rectangle from distances along the valve, so the code below serves both directions.
    auto along = [&](int from, int to) {
        return horizontal ? Rect(from, a1, to, a2) : Rect(a1, from, a2, to);
    };
    TRect gap = along(blade + 68, size - blade);
    // Puts the background back in the gap, which wipes out longer blades drawn before.
    if (Snapshot_) c.CopyRect(gap, &Snapshot_->Canvas(), gap);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(Color_);
    c.Pen().SetStyle(TPenStyle::psSolid);
    c.Pen().SetColor(clBlack);
    c.Pen().SetWidth(1);
    if (closed) {
        c.Rectangle(along(68, size));
        return;
    }
    c.Rectangle(along(68, blade + 68));
    c.Rectangle(along(size - blade, size));
}

void TThrottleValve::Paint() {
    Layout();
    // The copy is taken at the first paint before the valve draws anything, so it holds what lies
    // behind it; taken later it would contain the valve's own picture.
    if (!Snapshot_) {
        Snapshot_ = std::make_unique<TBitmap>();
        Snapshot_->SetSize(Width_, Height_);
        BitBlt(Snapshot_->Canvas().Handle(), 0, 0, Width_, Height_, Canvas_.Handle(), 0, 0, SRCCOPY);
    }
    DrawButton(true, false);
    DrawButton(false, false);
    TCanvas& c = Canvas_;
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(Color_);
    c.Pen().SetColor(clBlack);
    c.Pen().SetStyle(TPenStyle::psSolid);
    if (Direction_ == TThrottleDirection::Horizontal)
        c.Polygon({{51, 0}, {67, nearest(0.15 * Height_)}, {67, nearest(0.85 * Height_)}, {51, Height_ - 1}});
    else
        c.Polygon({{0, 51}, {nearest(0.15 * Width_), 67}, {nearest(0.85 * Width_), 67}, {Width_ - 1, 51}});
    DrawBlades();
}

void TThrottleValve::MouseDown(TMouseButton button, TShiftState, int x, int y) {
    if (button != TMouseButton::mbLeft || !Enabled_) return;
    // Kept for the whole hold: Tick goes by this point, not by where the pointer has moved since.
    Press_ = Point(x, y);
    TDirectPaint direct(this);
    if (Value_ > 0 && InClose(Press_)) {
        --Value_;
        if (direct.Ready()) DrawButton(false, true);
    } else if (Value_ != MaxValue_ && InOpen(Press_)) {
        ++Value_;
        if (direct.Ready()) DrawButton(true, true);
    } else {
        // A press outside the buttons, or on one whose limit is reached, starts no timer and fires
        // no event.
        return;
    }
    DrawBlades();
    if (OnChange) OnChange(this);
    // The timer has no owner component; Timer_ alone owns it, and Holding reports whether it
    // exists.
    Timer_ = std::make_unique<TTimer>(nullptr);
    Timer_->SetInterval(Interval_ > 0 ? Interval_ : 10);
    Timer_->SetOnTimer([this](TObject*) { Tick(); });
}

void TThrottleValve::Tick() {
    // A valve disabled or hidden under a held button takes no more steps
    // from that hold, as it would take no new press.
    if (!Enabled_ || !Visible_) {
        Timer_.reset();
        return;
    }
    if (InClose(Press_)) {
        // Takes full steps while they stay above 0, then single ones: with a step of 3, 8 goes to
        // 5, 2, 1, 0.
        if (ContinueIncrement_ < Value_)
            Value_ -= ContinueIncrement_;
        else if (Value_ > 0)
            --Value_;
    } else if (InOpen(Press_)) {
        // The same towards the top: 95 of 100 goes to 98, 99, 100.
        if (Value_ < MaxValue_ - ContinueIncrement_)
            Value_ += ContinueIncrement_;
        else if (Value_ != MaxValue_)
            ++Value_;
    }
    {
        // The inner block ends the direct painting before OnChange runs the handler.
        TDirectPaint direct(this);
        DrawBlades();
    }
    if (OnChange) OnChange(this);
}

void TThrottleValve::MouseUp(TMouseButton button, TShiftState, int x, int y) {
    // Stands before the button test, so the release of any mouse button ends the hold.
    Timer_.reset();
    if (button != TMouseButton::mbLeft) return;
    TDirectPaint direct(this);
    if (!direct.Ready()) return;
    TPoint p = Point(x, y);
    if (InClose(p))
        DrawButton(false, false);
    else if (InOpen(p))
        DrawButton(true, false);
}
