// TSwitch: a two-position rocker switch shown from the pictures "ON" and
// "OFF", stretched over the control. A left press on the half of the other
// position moves it there: an On switch turns Off for a press right of the
// middle, an Off one turns On for a press at the middle or left of it.
#pragma once

#include "platform/forms/Image.h"

enum class TSwitchValue { Off, On };

class TSwitch : public TImage {
public:
    FORMS_CLASS
    explicit TSwitch(TComponent* owner);

    TSwitchValue SwitchValue() const { return SwitchValue_; }
    void SetSwitchValue(TSwitchValue value);

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    TSwitchValue SwitchValue_ = TSwitchValue::On;
};
