/*
 * A speed button that shows the lamp pictures and latches on or off. Value_ and the inherited Down
 * state change together: SetValue pushes the value into Down, and MouseUp reads it back after the
 * inherited release. In call-back mode a release records a request and leaves both as they were.
 */
#include "lab/controls/Led.h"

#include "lab/controls/EquipmentPictures.h"

namespace {
int nextGroup = 1; // each LED is a group of its own
}

const TClassInfo& TLed::StaticClassInfo() {
    static const TClassInfo info("TLed", &TSpeedButton::StaticClassInfo(), [](TClassInfo& c) {
        c.Enum<TLed, TLedValue>("Value", "TLedValue", {"TurnOn", "TurnOff"}, &TLed::Value, &TLed::SetValue);
        c.Bool<TLed>("CallBackEnabled", &TLed::CallBackEnabled, &TLed::SetCallBackEnabled);
        c.Enum<TLed, TLedRequest>("Request", "TLedRequest", {"NoRequest", "CloseRequest", "OpenRequest"},
                                  &TLed::Request);
    });
    return info;
}

TLed::TLed(TComponent* owner) : TSpeedButton(owner) {
    // The pictures must be registered before the glyph is loaded by name below.
    RegisterEquipmentPictures();
    SetAllowAllUp(true);
    SetNumGlyphs(4);
    // A group of its own makes the button latch without releasing other lamps; SetAllowAllUp lets
    // a second click switch it off.
    SetGroupIndex(nextGroup++);
    SetBounds(Left_, Top_, 25, 25);
    Glyph().LoadFromResourceName("DOWN");
}

void TLed::SetValue(TLedValue value) {
    if (value == Value_) return;
    Value_ = value;
    SetDown(value == TLedValue::TurnOn);
}

void TLed::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button != TMouseButton::mbLeft || !Enabled_) {
        TSpeedButton::MouseUp(button, shift, x, y);
        return;
    }
    if (CallBackEnabled_) {
        Request_ = Value_ == TLedValue::TurnOff ? TLedRequest::OpenRequest : TLedRequest::CloseRequest;
        // The inherited release is skipped here, so the drag and the pressed look it would have
        // ended are undone by hand.
        Dragging_ = false;
        State_ = Down() ? TButtonState::bsExclusive : TButtonState::bsUp;
        Invalidate();
        return;
    }
    // The speed button toggles Down only for a release over it; Value
    // follows whatever it did, so the two never part.
    TSpeedButton::MouseUp(button, shift, x, y);
    Value_ = Down() ? TLedValue::TurnOn : TLedValue::TurnOff;
}
