/*
 * Wraps the platform's button and keeps the checked state in Checked_, with the window following
 * it. User clicks arrive in CommandNotify and take the same path as code that calls SetChecked.
 */
#include "platform/forms/RadioButton.h"

#include "platform/dialogs.h"

const TClassInfo& TRadioButton::StaticClassInfo() {
    static const TClassInfo info("TRadioButton", &TWinControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Bool<TRadioButton>("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked);
    });
    return info;
}

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner) {
    Width_ = 113, Height_ = 17;
}

void TRadioButton::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.WinClassName = "Button";
    // This style does not check itself on a click, so SetChecked has to send the state.
    params.Style |= BS_RADIOBUTTON; // the group is kept here, across windows
}

void TRadioButton::CreateWnd() {
    TWinControl::CreateWnd();
    // Checked_ may have been set before there was a window.
    SendMessage(Handle_, BM_SETCHECK, Checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TRadioButton::Checked() const {
    return Checked_;
}

void TRadioButton::SetChecked(bool checked) {
    if (checked == Checked_) return;
    Checked_ = checked;
    if (Handle_) SendMessage(Handle_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    // Unchecking ends here, so clearing the others below goes one level deep and fires no Click.
    // Checking a button already checked returns even earlier.
    if (!checked) return;
    if (Parent_)
        for (int i = 0; i < Parent_->ControlCount(); i++)
            if (auto* other = dynamic_cast<TRadioButton*>(Parent_->Controls(i)); other && other != this)
                other->SetChecked(false);
    if (!Loading()) Click();
}

void TRadioButton::CommandNotify(WORD code) {
    if (code == BN_CLICKED) SetChecked(true);
}
