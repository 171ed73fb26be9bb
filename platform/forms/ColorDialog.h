// TColorDialog: the platform's colour dialog; Execute says whether a colour
// was chosen, Color holds it.
#pragma once

#include "platform/forms/Color.h"
#include "platform/forms/Component.h"

class TColorDialog : public TComponent {
public:
    FORMS_CLASS
    explicit TColorDialog(TComponent* owner) : TComponent(owner) {}
    bool Execute();
    TColor Color() const { return Color_; }
    void SetColor(TColor color) { Color_ = color; }

private:
    TColor Color_ = clBlack;
};
