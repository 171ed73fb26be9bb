/*
 * Turns a left press into a request to open or close and, unless the owner has taken over through
 * CallBackEnabled, carries it out at once by setting Down. The flow direction selects both the
 * picture and the control's size.
 */
#include "lab/controls/Valve.h"

#include "lab/controls/EquipmentPictures.h"

namespace {
int nextGroup = 1; // each valve is a group of its own
}

const TClassInfo& TValve::StaticClassInfo() {
    static const TClassInfo info("TValve", &TSpeedButton::StaticClassInfo(), [](TClassInfo& c) {
        c.Enum<TValve, TDirection>("FlowDirection", "TDirection",
                                   {"FlowUp", "FlowDown", "FlowLeft", "FlowRight"}, &TValve::FlowDirection,
                                   &TValve::SetFlowDirection);
        c.Bool<TValve>("CallBackEnabled", &TValve::CallBackEnabled, &TValve::SetCallBackEnabled);
        // Has a getter only: the request changes just through a press or ClearRequest.
        c.Enum<TValve, TValveRequest>("Request", "TValveRequest",
                                      {"NoRequest", "CloseRequest", "OpenRequest"}, &TValve::Request);
    });
    return info;
}

TValve::TValve(TComponent* owner) : TSpeedButton(owner) {
    RegisterEquipmentPictures();
    // Needed for a button alone in its group, which could otherwise not be released again.
    SetAllowAllUp(true);
    SetNumGlyphs(4);
    SetGroupIndex(nextGroup++);
    SetFlowDirection(TDirection::FlowDown);
}

void TValve::SetFlowDirection(TDirection direction) {
    FlowDirection_ = direction;
    static const char* const names[] = {"FLOWUP", "FLOWDOWN", "FLOWLEFT", "FLOWRIGHT"};
    bool upright = direction == TDirection::FlowUp || direction == TDirection::FlowDown;
    // Upright valves are 25 by 30, lying ones 30 by 25; a size set earlier is replaced.
    SetBounds(Left_, Top_, upright ? 25 : 30, upright ? 30 : 25);
    Glyph().LoadFromResourceName(names[int(direction) & 3]);
    Invalidate();
}

void TValve::MouseDown(TMouseButton button, TShiftState, int, int) {
    if (button != TMouseButton::mbLeft || !Enabled_) return;
    // Down still holds the old state here, so the request is its opposite.
    Request_ = Down() ? TValveRequest::CloseRequest : TValveRequest::OpenRequest;
    if (CallBackEnabled_) return;
    SetDown(Request_ == TValveRequest::OpenRequest);
    Invalidate();
}
