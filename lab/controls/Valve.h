// TValve: a valve symbol in a pipe, a speed button whose Down is the valve
// open. A left press asks for the other state: Request becomes
// CloseRequest for an open valve and OpenRequest for a closed one. Without
// CallBackEnabled the valve then moves at once; with it nothing else
// changes, and the owner sends the request on, clears it with ClearRequest
// and sets Down from what the equipment did. Every valve is a group of its
// own, so valves toggle independently.
#pragma once

#include "platform/forms/SpeedButton.h"

enum class TValveRequest { NoRequest, CloseRequest, OpenRequest };
enum class TDirection { FlowUp, FlowDown, FlowLeft, FlowRight };

class TValve : public TSpeedButton {
public:
    FORMS_CLASS
    explicit TValve(TComponent* owner);

    TDirection FlowDirection() const { return FlowDirection_; }
    void SetFlowDirection(TDirection direction);
    bool CallBackEnabled() const { return CallBackEnabled_; }
    void SetCallBackEnabled(bool enabled) { CallBackEnabled_ = enabled; }
    TValveRequest Request() const { return Request_; }
    void ClearRequest() { Request_ = TValveRequest::NoRequest; }

    // The press is the valve's alone: no pressed look, no tracking, no click.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState, int, int) override {}
    void MouseUp(TMouseButton, TShiftState, int, int) override {}

private:
    TDirection FlowDirection_ = TDirection::FlowDown;
    bool CallBackEnabled_ = false;
    TValveRequest Request_ = TValveRequest::NoRequest;
};
