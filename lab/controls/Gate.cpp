/*
 * Paints the gate valve and turns mouse presses into requests and changes of state. Paint works
 * out the two button rectangles from the direction and size, and MouseDown tests the press against
 * them, so a press is judged by the layout last painted. From there control runs through Request_
 * and the request events to SetGateValue, which fires OnOpen or OnClose; with CallBackEnabled_ set
 * it stops after the request events.
 */
#include "lab/controls/Gate.h"

#include "lab/controls/ValveButtons.h"
#include "platform/forms/Form.h"

namespace {

bool within(const TRect& r, int x, int y) { // edges included on all four sides
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

void line(TCanvas& c, int x0, int y0, int x1, int y1) {
    c.MoveTo(x0, y0);
    c.LineTo(x1, y1);
}

} // namespace

const TClassInfo& TGate::StaticClassInfo() {
    static const TClassInfo info("TGate", &TGraphicControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Enum<TGate, TGateValue>("GateValue", "TGateValue", {"gvClosed", "gvOpened"}, &TGate::GateValue,
                                  &TGate::SetGateValue);
        c.Enum<TGate, TGateDirection>("GateDirection", "TGateDirection", {"gdVertical", "gdHorizontal"},
                                      &TGate::GateDirection, &TGate::SetGateDirection);
        c.Int<TGate>("GateColor", &TGate::GateColor, &TGate::SetGateColor, "TColor");
        c.Bool<TGate>("ShowArrows", &TGate::ShowArrows, &TGate::SetShowArrows);
        c.Bool<TGate>("CallBackEnabled", &TGate::CallBackEnabled, &TGate::SetCallBackEnabled);
        // Request is published with a reader alone: it changes through MouseDown and ClearRequest.
        c.Enum<TGate, TGateRequest>("Request", "TGateRequest",
                                    {"grNoRequest", "grCloseRequest", "grOpenRequest"}, &TGate::Request);
        c.Events({"OnOpen", "OnClose", "OnOpenRequest", "OnCloseRequest"}, "TNotifyEvent");
    });
    return info;
}

TGate::TGate(TComponent* owner) : TGraphicControl(owner) {
    Width_ = 175, Height_ = 25;
    ShowHint_ = true;
}

// The new value is stored before the events fire, so a handler that reads IsOpen sees the new
// state, and one that sets the same value again returns at once without a second event.
void TGate::SetGateValue(TGateValue value) {
    if (value == GateValue_) return;
    GateValue_ = value;
    if (OnOpen && value == TGateValue::gvOpened) OnOpen(this);
    if (OnClose && value == TGateValue::gvClosed) OnClose(this);
    Invalidate();
}

void TGate::SetGateDirection(TGateDirection direction) {
    GateDirection_ = direction;
    Invalidate();
}

void TGate::SetGateColor(TColor color) {
    GateColor_ = color;
    Invalidate();
}

void TGate::SetShowArrows(bool show) {
    ShowArrows_ = show;
    Invalidate();
}

void TGate::MouseDown(TMouseButton button, TShiftState, int x, int y) {
    if (button != TMouseButton::mbLeft || !Enabled_) return;
    if (IsOpen() && within(CloseRect_, x, y))
        Request_ = TGateRequest::grCloseRequest;
    else if (!IsOpen() && within(OpenRect_, x, y))
        Request_ = TGateRequest::grOpenRequest;
    // Request_ is read again after the handlers, so a handler that calls ClearRequest keeps the
    // gate where it is. Otherwise a press at (10, 10) on a closed horizontal gate sets
    // grOpenRequest, fires OnOpenRequest, then moves the gate and fires OnOpen.
    if (OnOpenRequest && Request_ == TGateRequest::grOpenRequest) OnOpenRequest(this);
    if (OnCloseRequest && Request_ == TGateRequest::grCloseRequest) OnCloseRequest(this);
    // Nothing painted depends on Request_, so this way out needs no repaint.
    if (CallBackEnabled_) return;
    if (Request_ == TGateRequest::grOpenRequest) SetGateValue(TGateValue::gvOpened);
    if (Request_ == TGateRequest::grCloseRequest) SetGateValue(TGateValue::gvClosed);
    Invalidate();
}

void TGate::Paint() {
    TCanvas& c = Canvas_;
    int w = Width_, h = Height_;
    bool horizontal = GateDirection_ == TGateDirection::gdHorizontal;
    // Both rectangles are members because MouseDown needs them between paints. The buttons end at
    // 25 and 51 and the bar starts at 52, so the inclusive test in within never finds a point in
    // both.
    OpenRect_ = horizontal ? Rect(0, 0, 25, h) : Rect(0, 0, w, 25);
    CloseRect_ = horizontal ? Rect(26, 0, 51, h) : Rect(0, 26, w, 51);
    TRect bar = horizontal ? Rect(52, 0, w, h) : Rect(0, 52, w, h);
    TRect retracted = horizontal ? Rect(52, 0, 57, h) : Rect(0, 52, w, 57);
    TCustomForm* form = ParentForm();
    TColor passage = form ? form->Color() : clBtnFace;

    auto drawBar = [&](const TRect& r) {
        c.Brush().SetStyle(TBrushStyle::bsSolid);
        c.Brush().SetColor(GateColor_);
        c.FillRect(r);
        c.Brush().SetColor(clBlack);
        c.FrameRect(r);
    };
    auto drawArrows = [&]() {
        c.Pen().SetColor(clGreen);
        c.Pen().SetWidth(1);
        c.Pen().SetStyle(TPenStyle::psSolid);
        // Three double-headed arrows divide the passage into quarters. At the default width of
        // 175, q is (175 - 52) / 4 = 30 and they stand at 82, 112 and 142.
        int q = ((horizontal ? w : h) - 52) / 4;
        for (int k = 1; k <= 3; ++k) {
            int a = 52 + k * q;
            if (horizontal) {
                line(c, a, 0, a, h - 1);
                line(c, a, h - 1, a + 2, h - 7);
                line(c, a, h - 1, a - 2, h - 7);
                line(c, a, 0, a + 2, 6);
                line(c, a, 0, a - 2, 6);
            } else {
                line(c, 0, a, w - 1, a);
                line(c, w - 1, a, w - 7, a + 2);
                line(c, w - 1, a, w - 7, a - 2);
                line(c, 0, a, 6, a + 2);
                line(c, 0, a, 6, a - 2);
            }
        }
    };

    if (IsOpen()) {
        DrawValveButton(c, OpenRect_, TValveButton::Open, true);
        DrawValveButton(c, CloseRect_, TValveButton::Close, false);
        c.Brush().SetStyle(TBrushStyle::bsSolid);
        c.Brush().SetColor(passage);
        c.FillRect(bar);
        // The order shows only on a gate shorter than 80 pixels, where the first arrow's head
        // reaches the retracted stub: the stub covers it when horizontal, the arrow covers the
        // stub when vertical.
        if (horizontal) {
            if (ShowArrows_) drawArrows();
            drawBar(retracted);
        } else {
            drawBar(retracted);
            if (ShowArrows_) drawArrows();
        }
    } else {
        DrawValveButton(c, OpenRect_, TValveButton::Open, false);
        DrawValveButton(c, CloseRect_, TValveButton::Close, true);
        drawBar(bar);
    }

    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(clBlack);
    c.Pen().SetColor(clBlack);
    c.Pen().SetWidth(1);
    TPoint o = ValveButtonCentre(OpenRect_), s = ValveButtonCentre(CloseRect_);
    if (horizontal) {
        c.Polygon({{o.x - 3, o.y}, {o.x + 3, o.y - 3}, {o.x + 3, o.y + 3}});
        // LineTo leaves out its end point, so the + 4 gives a bar from y - 3 to y + 3, level with
        // the triangle.
        line(c, o.x - 5, o.y - 3, o.x - 5, o.y + 4);
        c.Polygon({{s.x + 3, s.y}, {s.x - 3, s.y - 3}, {s.x - 3, s.y + 3}});
        line(c, s.x + 5, s.y - 3, s.x + 5, s.y + 4);
    } else {
        c.Polygon({{o.x, o.y - 3}, {o.x + 3, o.y + 3}, {o.x - 3, o.y + 3}});
        line(c, o.x - 3, o.y - 5, o.x + 4, o.y - 5);
        c.Polygon({{s.x, s.y + 3}, {s.x + 3, s.y - 3}, {s.x - 3, s.y - 3}});
        line(c, s.x - 3, s.y + 5, s.x + 4, s.y + 5);
    }
}
