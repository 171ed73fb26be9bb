// THintWindow: the small captionless window a hint shows in, in the
// hint colours, sized to its text.
#pragma once

#include "platform/forms/CustomControl.h"

class THintWindow : public TCustomControl {
public:
    FORMS_CLASS
    explicit THintWindow(TComponent* owner);
    void ActivateHint(TPoint screen, const std::string& hint); // shown there
    void ReleaseHint();                                        // hidden
    bool Active() const { return Visible_; }
    bool IsTopLevel() const override { return true; }

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
    void VisibleChanged() override;
};
