#include "platform/forms/CheckBox.h"

#include "platform/dialogs.h"

const TClassInfo& TCheckBox::StaticClassInfo() {
    static const TClassInfo info("TCheckBox", &TWinControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Bool<TCheckBox>("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked);
        c.Enum<TCheckBox, TCheckBoxState>("State", "TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"},
                                          &TCheckBox::State, &TCheckBox::SetState);
        c.Bool<TCheckBox>("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed);
    });
    return info;
}

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
    Width_ = 97, Height_ = 17;
    TabStop_ = true;
}

void TCheckBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.WinClassName = "Button";
    params.Style |= AllowGrayed_ ? BS_AUTO3STATE : BS_AUTOCHECKBOX;
}

void TCheckBox::CreateWnd() {
    TWinControl::CreateWnd();
    SendMessage(Handle_, BM_SETCHECK, WPARAM(State_), 0);
}

TCheckBoxState TCheckBox::State() const {
    if (Handle_) return TCheckBoxState(SendMessage(Handle_, BM_GETCHECK, 0, 0));
    return State_;
}

void TCheckBox::SetState(TCheckBoxState state) {
    if (state == State()) return;
    State_ = state;
    if (Handle_) SendMessage(Handle_, BM_SETCHECK, WPARAM(state), 0);
    if (!Loading()) Click();
}

void TCheckBox::SetAllowGrayed(bool allow) {
    if (allow == AllowGrayed_) return;
    AllowGrayed_ = allow;
    RecreateWnd();
}

void TCheckBox::CommandNotify(WORD code) {
    if (code != BN_CLICKED) return;
    State_ = State();
    Click();
}
