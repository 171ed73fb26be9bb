// TRadioButton: the platform's radio button; checking one clears the other
// radio buttons on the same parent. Checking it fires OnClick.
#pragma once

#include "platform/forms/WinControl.h"

class TRadioButton : public TWinControl {
public:
    FORMS_CLASS
    explicit TRadioButton(TComponent* owner);
    bool Checked() const;
    void SetChecked(bool checked);
    void CommandNotify(WORD code) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    bool Checked_ = false;
};
