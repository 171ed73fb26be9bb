// TLed: a lamp button, the switch of a pump; Value is mirrored in Down
// (Down = on). Without CallBackEnabled a release over the lamp switches it;
// with it the release only records the wish in Request, which the owner
// clears with ClearRequest once the equipment has taken it. After every
// release Value and Down agree: a release away from the lamp changes
// neither.
#pragma once

#include "platform/forms/SpeedButton.h"

enum class TLedRequest { NoRequest, CloseRequest, OpenRequest };
enum class TLedValue { TurnOn, TurnOff };

class TLed : public TSpeedButton {
public:
    FORMS_CLASS
    explicit TLed(TComponent* owner);

    TLedValue Value() const { return Value_; }
    void SetValue(TLedValue value);
    bool CallBackEnabled() const { return CallBackEnabled_; }
    void SetCallBackEnabled(bool enabled) { CallBackEnabled_ = enabled; }
    TLedRequest Request() const { return Request_; }
    void ClearRequest() { Request_ = TLedRequest::NoRequest; }

    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    TLedValue Value_ = TLedValue::TurnOff;
    bool CallBackEnabled_ = false;
    TLedRequest Request_ = TLedRequest::NoRequest;
};
