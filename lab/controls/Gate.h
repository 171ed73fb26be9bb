// TGate: a gate valve drawn as an open button, a close button and the bar
// of the gate. A left press on the button of the other state sets Request;
// OnOpenRequest or OnCloseRequest then fire for the pending request (so a
// press elsewhere repeats the event of a request not yet cleared). Without
// CallBackEnabled the gate then moves through GateValue, whose writer fires
// OnOpen or OnClose on a change. Buttons take their edges: x 0..25 opens
// and 26..51 closes a horizontal gate (y for a vertical one).
#pragma once

#include "platform/forms/GraphicControl.h"

enum class TGateRequest { grNoRequest, grCloseRequest, grOpenRequest };
enum class TGateValue { gvClosed, gvOpened };
enum class TGateDirection { gdVertical, gdHorizontal };

class TGate : public TGraphicControl {
public:
    FORMS_CLASS
    explicit TGate(TComponent* owner);

    TGateValue GateValue() const { return GateValue_; }
    void SetGateValue(TGateValue value);
    TGateDirection GateDirection() const { return GateDirection_; }
    void SetGateDirection(TGateDirection direction);
    TColor GateColor() const { return GateColor_; }
    void SetGateColor(TColor color);
    bool ShowArrows() const { return ShowArrows_; }
    void SetShowArrows(bool show);
    bool CallBackEnabled() const { return CallBackEnabled_; }
    void SetCallBackEnabled(bool enabled) { CallBackEnabled_ = enabled; }
    TGateRequest Request() const { return Request_; }
    void ClearRequest() { Request_ = TGateRequest::grNoRequest; }
    bool IsOpen() const { return GateValue_ == TGateValue::gvOpened; }

    TNotifyEvent OnOpen, OnClose, OnOpenRequest, OnCloseRequest;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    void Paint() override;

private:
    TGateValue GateValue_ = TGateValue::gvClosed;
    TGateDirection GateDirection_ = TGateDirection::gdHorizontal;
    TColor GateColor_ = clGray;
    bool ShowArrows_ = false;
    bool CallBackEnabled_ = false;
    TGateRequest Request_ = TGateRequest::grNoRequest;
    TRect OpenRect_{0, 0, 25, 25}, CloseRect_{26, 0, 51, 25};
};
