/*
 * Wraps the system's push button. A click arrives as BN_CLICKED in CommandNotify, which calls
 * Click, and that may give the form a modal result.
 */
#include "platform/forms/Button.h"

#include "platform/dialogs.h"
#include "platform/forms/Form.h"

const TClassInfo& TButton::StaticClassInfo() {
    static const TClassInfo info("TButton", &TWinControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Bool<TButton>("Default", &TButton::Default, &TButton::SetDefault);
        c.Bool<TButton>("Cancel", &TButton::Cancel, &TButton::SetCancel);
        c.Int<TButton>("ModalResult", &TButton::ModalResult, &TButton::SetModalResult, "TModalResult");
    });
    return info;
}

TButton::TButton(TComponent* owner) : TWinControl(owner) {
    Width_ = 75, Height_ = 25;
    TabStop_ = true;
}

void TButton::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.WinClassName = "Button";
    params.Style |= Default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::SetDefault(bool isDefault) {
    if (isDefault == Default_) return;
    Default_ = isDefault;
    // Without a window there is nothing to tell; CreateParams reads Default_ when the window is
    // made.
    if (Handle_) SendMessage(Handle_, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::Click() {
    // The result is set before the inherited Click, so code run by that call already finds it on
    // the form. A ModalResult of 0 leaves the form alone.
    if (TCustomForm* form = ParentForm(); form && ModalResult_ != 0) form->SetModalResult(ModalResult_);
    TWinControl::Click();
}

void TButton::CommandNotify(WORD code) {
    if (code == BN_CLICKED) Click();
}
