// TButton: the platform's push button. A click (mouse, space bar, or
// Click()) sets the form's ModalResult when the button has one, then fires
// OnClick. Default makes it the heavy-framed default button.
#pragma once

#include "platform/forms/WinControl.h"

class TButton : public TWinControl {
public:
    FORMS_CLASS
    explicit TButton(TComponent* owner);

    bool Default() const { return Default_; }
    void SetDefault(bool isDefault);
    bool Cancel() const { return Cancel_; }
    void SetCancel(bool cancel) { Cancel_ = cancel; }
    int ModalResult() const { return ModalResult_; }
    void SetModalResult(int result) { ModalResult_ = result; }
    void Click() override;
    void CommandNotify(WORD code) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    bool Default_ = false;
    bool Cancel_ = false;
    int ModalResult_ = 0;
};
