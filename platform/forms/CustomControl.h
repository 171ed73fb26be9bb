// TCustomControl: a windowed control that paints itself through Canvas in
// Paint(), after its background has been filled with its colour.
#pragma once

#include "platform/forms/WinControl.h"

class TCustomControl : public TWinControl {
public:
    FORMS_CLASS
    explicit TCustomControl(TComponent* owner);
    TCanvas& Canvas() { return Canvas_; }

protected:
    virtual void Paint() {}
    void PaintWindow(HDC dc) override;

    TCanvas Canvas_;
};
