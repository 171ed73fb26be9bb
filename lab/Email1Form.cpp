/*
 * Sets up the Email1Form window's name and caption, and points the global at the newest instance
 * until that one is destroyed.
 */
#include "lab/Email1Form.h"

TEmail1Form* Email1Form = nullptr;

const TClassInfo& TEmail1Form::StaticClassInfo() {
    static const TClassInfo info("TEmail1Form", &TForm::StaticClassInfo());
    return info;
}

TEmail1Form::TEmail1Form(TComponent* owner) : TForm(owner) {
    SetName("Email1Form");
    SetCaption("Email");
    Email1Form = this;
}

TEmail1Form::~TEmail1Form() {
    if (Email1Form == this) Email1Form = nullptr;
}
