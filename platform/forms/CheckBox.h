// TCheckBox: the platform's check box. Setting Checked (or State) fires
// OnClick, as a click does.
#pragma once

#include "platform/forms/WinControl.h"

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWinControl {
public:
    FORMS_CLASS
    explicit TCheckBox(TComponent* owner);

    bool Checked() const { return State() == TCheckBoxState::cbChecked; }
    void SetChecked(bool checked) {
        SetState(checked ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
    }
    TCheckBoxState State() const;
    void SetState(TCheckBoxState state);
    bool AllowGrayed() const { return AllowGrayed_; }
    void SetAllowGrayed(bool allow);
    void CommandNotify(WORD code) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    TCheckBoxState State_ = TCheckBoxState::cbUnchecked;
    bool AllowGrayed_ = false;
};
