#include "lab/EmailForm.h"

TEmailForm* EmailForm = nullptr;

const TClassInfo& TEmailForm::StaticClassInfo() {
    static const TClassInfo info("TEmailForm", &TForm::StaticClassInfo());
    return info;
}

TEmailForm::TEmailForm(TComponent* owner) : TForm(owner) {
    SetName("EmailForm");
    SetCaption("Send Email");
    EmailForm = this;
}

TEmailForm::~TEmailForm() {
    if (EmailForm == this) EmailForm = nullptr;
}

void ReadEmailSettings(const std::string&) {}

void WriteEmailSettings(const std::string&) {}
