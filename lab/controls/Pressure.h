// TPressure: a pressure over many decades as a bar that grows with the
// decimal exponent of Value between the exponents of the first and last
// band limit, coloured by the band that holds Value, and a yellow marker
// that slides with the mantissa (1 to 10) within the decade; two labels
// show the mantissa ("7.6") and the exponent ("E2").
//
// Writes of Value redraw at once and only what changed: the marker strip
// for a new mantissa, the bar for a new exponent or band, each restored
// from a snapshot of what lay under the gauge at its first paint, so ten
// writes a second cost little and an unchanged value draws nothing.
//
// Bands: BarRanges holds up to 11 limits and BarColors up to 11 colour
// names, separated by blanks; band i (1..count) holds the values above
// limit i-1 up to limit i (limit 0 itself in band 1) and has colour i-1.
// A value below the first limit shows the first colour, one above the last
// the last colour, and a gauge without bands white.
#pragma once

#include "platform/forms/Bitmap.h"
#include "platform/forms/GraphicControl.h"

#include <memory>
#include <string>

enum class TGaugeOrientation { Vertical, Horizontal };
enum class TLabelPosition { Static, Moving, None };

class TPressure : public TGraphicControl {
public:
    FORMS_CLASS
    explicit TPressure(TComponent* owner);
    ~TPressure() override;

    double Value() const { return Value_; }
    void SetValue(double value);
    std::string UnitsLabel() const { return UnitsLabel_; }
    void SetUnitsLabel(const std::string& text);
    int BarMargin() const { return BarMargin_; }
    void SetBarMargin(int margin);
    TColor BackgroundColor() const { return BackgroundColor_; }
    void SetBackgroundColor(TColor color);
    TGaugeOrientation Orientation() const { return Orientation_; }
    void SetOrientation(TGaugeOrientation orientation);
    TLabelPosition LabelPosition() const { return LabelPosition_; }
    void SetLabelPosition(TLabelPosition position);
    // EConvertError for a token that is no number (colour), or for more
    // than 11 tokens; the gauge then keeps its old string and table.
    std::string BarRanges() const { return BarRanges_; }
    void SetBarRanges(const std::string& text);
    std::string BarColors() const { return BarColors_; }
    void SetBarColors(const std::string& text);

    TColor BandColor() const { return ColorOf(Value_); }
    // Where the last paint put the bar, in the gauge's coordinates.
    TRect BarRect() const { return Bar_; }

    // Mantissa and exponent of a number, as the gauge splits it: 5e-8 is
    // (5, -8), 760 is (7.6, 2), 9.995 is (1, 1). A value that is not finite
    // splits as the largest or the smallest number, so the gauge shows it
    // at the nearest end.
    static void SplitDecade(double x, double& mantissa, int& exponent);

    void SetBounds(int left, int top, int width, int height) override;
    void Loaded() override;

protected:
    void Paint() override;
    // The two parts a write of Value redraws (on the canvas as it stands).
    virtual void DrawMarkerStrip(double mantissa);
    virtual void DrawBar(int exponent);

private:
    int BandOf(double x) const; // 0 below (or not a number), count + 1 above
    TColor ColorOf(double x) const;
    void ComputeBar();
    int MarkerAt(double mantissa) const;
    int BarEnd(int exponent) const;
    void TakeSnapshot();
    void Restore(const TRect& r);

    double Value_ = 1e-14;
    std::string UnitsLabel_ = "units";
    int BarMargin_ = 3;
    TColor BackgroundColor_ = clBtnFace;
    TGaugeOrientation Orientation_ = TGaugeOrientation::Horizontal;
    TLabelPosition LabelPosition_ = TLabelPosition::Moving;
    std::string BarRanges_;
    std::string BarColors_;
    double Limits_[11] = {};
    int BandCount_ = 0;
    TColor Colors_[11] = {};
    TRect Bar_{};
    int MarkerWidth_ = 8, MarkerHeight_ = 12;
    std::unique_ptr<TBitmap> Snapshot_;
    bool BoundsChanged_ = false;
};
