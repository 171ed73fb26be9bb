// TThrottleValve: an adjustable valve, an opening Value from 0 (closed) to
// MaxValue, drawn as two blades closing in from both ends of a bar after an
// open and a close button. A left press on a button steps the opening by
// one; holding it repeats by ContinueIncrement every Interval milliseconds
// (an interval of 0 or less runs at 10 ms). The hint reads the opening
// followed by Units. A valve whose MaxValue is 0 or less draws closed.
#pragma once

#include "platform/forms/Bitmap.h"
#include "platform/forms/GraphicControl.h"
#include "platform/forms/Timer.h"

#include <memory>

enum class TThrottleDirection { Vertical, Horizontal };

class TThrottleValve : public TGraphicControl {
public:
    FORMS_CLASS
    explicit TThrottleValve(TComponent* owner);
    ~TThrottleValve() override;

    int Value() const { return Value_; }
    void SetValue(int value);
    int MaxValue() const { return MaxValue_; }
    void SetMaxValue(int value);
    int Interval() const { return Interval_; }
    void SetInterval(int ms) { Interval_ = ms; }
    int ContinueIncrement() const { return ContinueIncrement_; }
    void SetContinueIncrement(int step) { ContinueIncrement_ = step; }
    std::string Units() const { return Units_; }
    void SetUnits(const std::string& units) { Units_ = units; }
    TThrottleDirection Direction() const { return Direction_; }
    void SetDirection(TThrottleDirection direction);
    TColor ValveColor() const { return Color_; }
    void SetValveColor(TColor color);
    bool Holding() const { return Timer_ != nullptr; }

    TNotifyEvent OnChange;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    void Paint() override;

private:
    void Layout();
    void DrawButton(bool open, bool sunken);
    void DrawBlades();
    void Tick();
    bool InOpen(TPoint p) const;
    bool InClose(TPoint p) const;

    int Value_ = 0;
    int MaxValue_ = 100;
    int Interval_ = 75;
    int ContinueIncrement_ = 3;
    std::string Units_ = " units";
    TThrottleDirection Direction_ = TThrottleDirection::Horizontal;
    TRect OpenRect_{}, CloseRect_{};
    TPoint Press_{};
    std::unique_ptr<TTimer> Timer_;
    std::unique_ptr<TBitmap> Snapshot_;
};
