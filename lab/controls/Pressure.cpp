/*
 * Draws the gauge in two areas that do not overlap, a marker strip for the mantissa and a bar for
 * the exponent, so a new value can redraw one without the other. Paint takes the background
 * snapshot first, lays out Bar_ from the text sizes, splits Value_ and draws both parts. SetValue
 * relies on that snapshot and layout to draw directly; before the first paint it just stores the
 * value. The two list setters parse into local tables and replace the members once the whole text
 * is accepted, while SetBounds marks the snapshot as outdated.
 */
#include "lab/controls/Pressure.h"

#include "lab/controls/DirectPaint.h"
#include "platform/forms/Exception.h"
#include "platform/forms/NumberText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// Must equal the length of Limits_ and Colors_, which the setters copy whole. Eleven limits make
// ten bands.
constexpr int tableSize = 11;

// Blank-separated tokens, as the gauge reads its ranges and colours; two
// blanks in a row give an empty token, which no conversion accepts.
std::vector<std::string> tokens(const std::string& text) {
    std::vector<std::string> out;
    size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
    // Empty text, or blanks alone, gives no tokens rather than one empty token.
    if (a == std::string::npos) return out;
    std::string rest = text.substr(a, b - a + 1);
    for (;;) {
        size_t blank = rest.find(' ');
        out.push_back(rest.substr(0, blank));
        if (blank == std::string::npos) break;
        rest = rest.substr(blank + 1);
    }
    return out;
}

int nearest(double x) {
    return int(Round(x));
}

} // namespace

const TClassInfo& TPressure::StaticClassInfo() {
    static const TClassInfo info("TPressure", &TGraphicControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Float<TPressure>("Value", &TPressure::Value, &TPressure::SetValue);
        c.String<TPressure>("UnitsLabel", &TPressure::UnitsLabel, &TPressure::SetUnitsLabel);
        c.Int<TPressure>("BarMargin", &TPressure::BarMargin, &TPressure::SetBarMargin);
        c.Int<TPressure>("BackgroundColor", &TPressure::BackgroundColor, &TPressure::SetBackgroundColor,
                         "TColor");
        c.Enum<TPressure, TGaugeOrientation>("Orientation", "TOrientation", {"Vertical", "Horizontal"},
                                             &TPressure::Orientation, &TPressure::SetOrientation);
        c.Enum<TPressure, TLabelPosition>("LabelPosition", "TLabelPosition", {"Static", "Moving", "None"},
                                          &TPressure::LabelPosition, &TPressure::SetLabelPosition);
        c.String<TPressure>("BarRanges", &TPressure::BarRanges, &TPressure::SetBarRanges);
        c.String<TPressure>("BarColors", &TPressure::BarColors, &TPressure::SetBarColors);
    });
    return info;
}

TPressure::TPressure(TComponent* owner) : TGraphicControl(owner) {
    Width_ = 125, Height_ = 35;
    ShowHint_ = true;
    // Set through the setters so that string and table agree: four limits make three bands, one
    // for each colour.
    SetBarRanges("1e-14 1e-7 1e-2 9.9e2");
    SetBarColors("clRed clYellow clGreen");
}

TPressure::~TPressure() = default;

void TPressure::SplitDecade(double x, double& mantissa, int& exponent) {
    if (std::isnan(x) || x == -HUGE_VAL) x = DBL_MIN;
    if (x == HUGE_VAL) x = DBL_MAX;
    exponent = 0;
    // Zero belongs to no decade, and the multiplying loop below would never end on it.
    if (x == 0) {
        mantissa = 1;
        return;
    }
    if (std::trunc(x) != 0) {
        while (std::trunc(x) >= 10)
            x /= 10, ++exponent;
    } else {
        while (std::trunc(x) == 0)
            x *= 10, --exponent;
    }
    // Repeated multiplication can leave a 1 slightly short, and one step more then gives almost
    // 10. This turns it back into mantissa 1 of the right decade.
    if (x > 9.99) {
        mantissa = 1;
        ++exponent;
    } else {
        mantissa = x;
    }
}

void TPressure::SetBarRanges(const std::string& text) {
    if (text == BarRanges_) return;
    std::vector<std::string> parts = tokens(text);
    if (parts.size() > tableSize)
        throw EConvertError("'" + text + "' names more than " + std::to_string(tableSize) + " limits");
    // A local table, so a bad token throws before any member has changed. Entries past the last
    // token become 0.
    double limits[tableSize] = {};
    for (size_t i = 0; i < parts.size(); ++i) {
        // The user's separator, and the "." of stored forms.
        if (!TryStrToFloat(parts[i], &limits[i]) &&
            !TryStrToFloat(parts[i], &limits[i], FileFormatSettings()))
            throw EConvertError("'" + parts[i] + "' is not a valid floating point value");
    }
    BarRanges_ = text;
    std::copy(limits, limits + tableSize, Limits_);
    // A single limit encloses nothing, so it counts as no band, just like empty text.
    BandCount_ = parts.empty() ? 0 : int(parts.size()) - 1;
    Invalidate();
}

void TPressure::SetBarColors(const std::string& text) {
    if (text == BarColors_) return;
    std::vector<std::string> parts = tokens(text);
    if (parts.size() > tableSize)
        throw EConvertError("'" + text + "' names more than " + std::to_string(tableSize) + " colours");
    TColor colors[tableSize];
    // Starts from the present colours, so a list shorter than the table leaves the remaining
    // entries as they were.
    std::copy(Colors_, Colors_ + tableSize, colors);
    for (size_t i = 0; i < parts.size(); ++i)
        colors[i] = StringToColor(parts[i]);
    BarColors_ = text;
    std::copy(colors, colors + tableSize, Colors_);
    Invalidate();
}

void TPressure::SetUnitsLabel(const std::string& text) {
    UnitsLabel_ = text;
    Invalidate();
}

void TPressure::SetBarMargin(int margin) {
    BarMargin_ = margin;
    Invalidate();
}

void TPressure::SetBackgroundColor(TColor color) {
    BackgroundColor_ = color;
    Invalidate();
}

void TPressure::SetLabelPosition(TLabelPosition position) {
    LabelPosition_ = position;
    Invalidate();
}

void TPressure::SetOrientation(TGaugeOrientation orientation) {
    // Without this return, writing the same orientation again would swap width and height once
    // more.
    if (orientation == Orientation_) return;
    Orientation_ = orientation;
    SetBounds(Left_, Top_, Height_, Width_);
    Invalidate();
}

// A vertical gauge stored as 35 by 125 is turned to 125 by 35 when its orientation is read, and
// back here. Horizontal is the initial value, so reading it swaps nothing.
void TPressure::Loaded() {
    TGraphicControl::Loaded();
    // Reading Orientation swapped the stored size; the stored size is the
    // one to show.
    if (Orientation_ == TGaugeOrientation::Vertical) SetBounds(Left_, Top_, Height_, Width_);
}

// The old snapshot shows another place or size; the flag makes the next Paint take a new one.
void TPressure::SetBounds(int left, int top, int width, int height) {
    TGraphicControl::SetBounds(left, top, width, height);
    BoundsChanged_ = true;
}

// Takes the limits as ascending and returns the first band whose upper limit is not below x. With
// the default limits 1e-7 is still band 1, and 760 is band 3.
int TPressure::BandOf(double x) const {
    if (BandCount_ == 0) return 0;
    // Written as a negation so that NaN, which fails every comparison, also lands here.
    if (!(x >= Limits_[0])) return 0;
    if (x > Limits_[BandCount_]) return BandCount_ + 1;
    for (int i = 1; i <= BandCount_; ++i)
        if (x <= Limits_[i]) return i;
    return BandCount_ + 1;
}

TColor TPressure::ColorOf(double x) const {
    // Must come before the clamp, whose upper bound would otherwise be 0, below its lower bound of
    // 1.
    if (BandCount_ == 0) return clWhite;
    int band = std::clamp(BandOf(x), 1, BandCount_);
    return Colors_[band - 1];
}

// Leaves room around the bar for the labels. At mantissa 10 a moving label starts 5 pixels past
// the bar's end (half the marker plus 1), so the margin of one "9.9" plus 5 lets it end exactly at
// the gauge's edge.
void TPressure::ComputeBar() {
    TSize nine = Canvas_.TextExtent("9.9"), e14 = Canvas_.TextExtent("E-14");
    if (Orientation_ == TGaugeOrientation::Horizontal)
        Bar_ =
            Rect(std::max(nine.cx, e14.cx) + 4, std::max(12, nine.cy) + 1, Width_ - nine.cx - 4 - 1, Height_);
    else
        Bar_ =
            Rect(std::max(12, nine.cx) + 1, nine.cy + 4 + 1, Width_, Height_ - std::max(nine.cy, e14.cy) - 4);
}

// Mantissas 1 to 10 span nine equal steps, so 5.5 is the middle. The vertical scale runs upwards
// from the bottom.
int TPressure::MarkerAt(double m) const {
    if (Orientation_ == TGaugeOrientation::Horizontal)
        return Bar_.left + nearest((Bar_.right - Bar_.left) / 9.0 * (m - 1));
    return Bar_.bottom - nearest((Bar_.bottom - Bar_.top) / 9.0 * (m - 1));
}

// Spreads the decades evenly between the exponents of the outer limits. The default limits give
// -14 to 2, so on a bar 160 pixels long E-7 ends 70 pixels from the start.
int TPressure::BarEnd(int e) const {
    bool horizontal = Orientation_ == TGaugeOrientation::Horizontal;
    int start = horizontal ? Bar_.left : Bar_.bottom, end = horizontal ? Bar_.right : Bar_.top;
    if (BandCount_ == 0) return horizontal ? 0 : Bar_.bottom;
    double m;
    int e0, e1;
    SplitDecade(Limits_[0], m, e0);
    SplitDecade(Limits_[BandCount_], m, e1);
    // Limits within one decade leave no length to divide: the bar is full
    // from that decade on and empty below it.
    if (e1 == e0) return e >= e0 ? end : start;
    // Negative for a vertical bar, whose end lies above its start; the same formula then moves
    // upwards, and the clamp below needs its bounds exchanged.
    double length = end - start;
    int b = start + nearest(length / (e1 - e0) * (e - e0));
    return horizontal ? std::clamp(b, start, end) : std::clamp(b, end, start);
}

void TPressure::TakeSnapshot() {
    Snapshot_ = std::make_unique<TBitmap>();
    Snapshot_->SetSize(Width_, Height_);
    BitBlt(Snapshot_->Canvas().Handle(), 0, 0, Width_, Height_, Canvas_.Handle(), 0, 0, SRCCOPY);
    BoundsChanged_ = false;
}

void TPressure::Restore(const TRect& r) {
    if (Snapshot_) Canvas_.CopyRect(r, &Snapshot_->Canvas(), r);
}

void TPressure::DrawMarkerStrip(double m) {
    if (!Canvas_.HandleAllocated()) return;
    TCanvas& c = Canvas_;
    bool horizontal = Orientation_ == TGaugeOrientation::Horizontal;
    std::string text = FloatToStrF(m, TFloatFormat::ffFixed, 15, 1);
    TSize nine = c.TextExtent("9.9");
    // The same thickness that ComputeBar leaves beside the bar, which begins one pixel further on.
    // Restoring this strip therefore never touches the bar.
    int a = horizontal ? std::max(MarkerHeight_, nine.cy) : std::max(MarkerHeight_, nine.cx);
    Restore(horizontal ? Rect(0, 0, Width_, a + 1) : Rect(0, 0, a + 1, Height_));
    int p = MarkerAt(m), half = MarkerWidth_ / 2;
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(clYellow);
    c.Pen().SetColor(clBlack);
    c.Pen().SetWidth(1);
    if (horizontal)
        c.Polygon({{p, a}, {p + half, a - MarkerHeight_}, {p - half, a - MarkerHeight_}});
    else
        c.Polygon({{a, p}, {a - MarkerHeight_, p - half}, {a - MarkerHeight_, p + half}});
    // A clear brush lets the restored background show behind the label.
    c.Brush().SetStyle(TBrushStyle::bsClear);
    int th = c.TextHeight(text);
    switch (LabelPosition_) {
    case TLabelPosition::Static:
        c.TextOut(0, horizontal ? 0 : Height_ - th, text);
        break;
    case TLabelPosition::Moving:
        if (horizontal)
            c.TextOut(p + half + 1, 0, text);
        else
            c.TextOut(0, p - half - th - 1, text);
        break;
    case TLabelPosition::None:
        break;
    }
}

void TPressure::DrawBar(int e) {
    if (!Canvas_.HandleAllocated()) return;
    TCanvas& c = Canvas_;
    bool horizontal = Orientation_ == TGaugeOrientation::Horizontal;
    std::string text = "E" + std::to_string(e);
    // Covers the full length of the gauge, not just Bar_, because the exponent label can lie
    // outside the bar.
    Restore(horizontal ? Rect(0, Bar_.top, Width_, Bar_.bottom) : Rect(Bar_.left, 0, Bar_.right, Height_));
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(clWhite);
    c.FillRect(Bar_);
    int b = BarEnd(e);
    // The colour comes from Value_ and not from the exponent passed in, so Value_ must be up to
    // date before this call.
    c.Brush().SetColor(ColorOf(Value_));
    if (horizontal)
        c.FillRect(Rect(Bar_.left + 1, Bar_.top + BarMargin_ + 1, b, Bar_.bottom - BarMargin_ - 1));
    else
        c.FillRect(Rect(Bar_.left + BarMargin_ + 1, b, Bar_.right - BarMargin_ - 1, Bar_.bottom - 1));
    c.Brush().SetStyle(TBrushStyle::bsClear);
    TSize t = c.TextExtent(text);
    switch (LabelPosition_) {
    case TLabelPosition::Static:
        if (horizontal)
            c.TextOut(0, Bar_.top + 1, text);
        else
            c.TextOut(Bar_.left + 1, Height_ - t.cy, text);
        break;
    case TLabelPosition::Moving:
        if (horizontal)
            c.TextOut(b, Bar_.top + nearest((Bar_.bottom - Bar_.top) / 2.0) - nearest(t.cy / 2.0), text);
        else
            c.TextOut(Bar_.left + nearest((Bar_.right - Bar_.left) / 2.0) - nearest(t.cx / 2.0), b - t.cy,
                      text);
        break;
    case TLabelPosition::None:
        break;
    }
    // The frame comes last, over fill and label. The brush is still clear here, so Rectangle draws
    // the outline without covering them.
    c.Pen().SetColor(clBlack);
    c.Pen().SetWidth(1);
    c.Rectangle(Bar_);
}

void TPressure::Paint() {
    // Must run before anything is drawn, or the snapshot would contain the gauge itself and each
    // restore would bring back old markers and labels.
    if (!Snapshot_ || BoundsChanged_) TakeSnapshot();
    ComputeBar();
    double m;
    int e;
    SplitDecade(Value_, m, e);
    DrawMarkerStrip(m);
    DrawBar(e);
}

void TPressure::SetValue(double value) {
    double oldM, newM;
    int oldE, newE;
    SplitDecade(Value_, oldM, oldE);
    // Taken before Value_ changes, to be compared with the new band below.
    int oldBand = BandOf(Value_);
    Value_ = value;
    SplitDecade(value, newM, newE);
    // No snapshot means no paint yet, so there is neither a background to restore nor a layout in
    // Bar_; the first Paint will show the stored value.
    if (!Snapshot_) return;
    TDirectPaint direct(this);
    if (!direct.Ready()) return;
    if (oldM != newM) DrawMarkerStrip(newM);
    // The band is checked as well because a limit can fall inside a decade: going from 1e-2 to
    // 2e-2 keeps exponent -2 but moves from band 2 to band 3. From 760 to 770 just the strip is
    // redrawn.
    if (oldE != newE || oldBand != BandOf(value)) DrawBar(newE);
}
