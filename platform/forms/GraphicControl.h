// TGraphicControl: a control without a window. Its parent paints it, in
// z-order, through Canvas (origin at the control's corner, clipped to it),
// and hands it the mouse when it is the topmost visible and enabled one
// under the point.
#pragma once

#include "platform/forms/Control.h"

class TGraphicControl : public TControl {
public:
    FORMS_CLASS
    explicit TGraphicControl(TComponent* owner);
    TCanvas& Canvas() { return Canvas_; }
    void PaintOn(HDC dc) override;

protected:
    virtual void Paint() {}

    TCanvas Canvas_;
};
