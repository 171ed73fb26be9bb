/*
 * Sets up the form and points the global at it; the destructor resets that pointer only while it
 * still refers to the form being destroyed.
 */
#include "lab/SetupConfigForm.h"

TSetupConfigForm* SetupConfigForm = nullptr;

const TClassInfo& TSetupConfigForm::StaticClassInfo() {
    static const TClassInfo info("TSetupConfigForm", &TForm::StaticClassInfo());
    return info;
}

TSetupConfigForm::TSetupConfigForm(TComponent* owner) : TForm(owner) {
    SetName("SetupConfigForm");
    SetCaption("Setup");
    SetupConfigForm = this;
}

TSetupConfigForm::~TSetupConfigForm() {
    if (SetupConfigForm == this) SetupConfigForm = nullptr;
}
