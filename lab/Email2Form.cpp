/*
 * Sets up the Email2Form window's name and caption, and points the global at the newest instance
 * until that one is destroyed.
 */
#include "lab/Email2Form.h"

TEmail2Form* Email2Form = nullptr;

const TClassInfo& TEmail2Form::StaticClassInfo() {
    static const TClassInfo info("TEmail2Form", &TForm::StaticClassInfo());
    return info;
}

TEmail2Form::TEmail2Form(TComponent* owner) : TForm(owner) {
    SetName("Email2Form");
    SetCaption("Email");
    Email2Form = this;
}

TEmail2Form::~TEmail2Form() {
    if (Email2Form == this) Email2Form = nullptr;
}
