// TPaintBox: a graphic control that its owner paints in OnPaint.
#pragma once

#include "platform/forms/GraphicControl.h"

class TPaintBox : public TGraphicControl {
public:
    FORMS_CLASS
    explicit TPaintBox(TComponent* owner);
    TNotifyEvent OnPaint;

protected:
    void Paint() override;
};
