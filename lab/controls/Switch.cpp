/*
 * Shows one of two pictures for the switch's state and flips the state on a left press in the
 * opposite half. The constructor and the mouse both go through SetSwitchValue, which stores the
 * state, loads its picture and asks for a repaint.
 */
#include "lab/controls/Switch.h"

#include "lab/controls/EquipmentPictures.h"

const TClassInfo& TSwitch::StaticClassInfo() {
    static const TClassInfo info("TSwitch", &TImage::StaticClassInfo(), [](TClassInfo& c) {
        c.Enum<TSwitch, TSwitchValue>("SwitchValue", "TSwitchValue", {"Off", "On"}, &TSwitch::SwitchValue,
                                      &TSwitch::SetSwitchValue);
    });
    return info;
}

TSwitch::TSwitch(TComponent* owner) : TImage(owner) {
    // Comes before SetSwitchValue, which loads a picture by name.
    RegisterEquipmentPictures();
    SetStretch(true);
    SetBounds(Left_, Top_, 65, 30);
    SetSwitchValue(TSwitchValue::On);
}

void TSwitch::SetSwitchValue(TSwitchValue value) {
    SwitchValue_ = value;
    Picture().Bitmap().LoadFromResourceName(value == TSwitchValue::On ? "ON" : "OFF");
    Invalidate();
}

void TSwitch::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TImage::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft || !Enabled_) return;
    // At width 65 the middle is 32.5: x 32 counts as left, 33 as right.
    double middle = Width_ / 2.0;
    if (SwitchValue_ == TSwitchValue::On && x > middle)
        SetSwitchValue(TSwitchValue::Off);
    else if (SwitchValue_ == TSwitchValue::Off && x <= middle)
        SetSwitchValue(TSwitchValue::On);
}
