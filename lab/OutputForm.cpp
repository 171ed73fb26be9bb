/*
 * Registers the outputs form in a global pointer that users must test for null, as it is empty
 * before construction and after destruction.
 */
#include "lab/OutputForm.h"

TOutputForm* OutputForm = nullptr;

const TClassInfo& TOutputForm::StaticClassInfo() {
    static const TClassInfo info("TOutputForm", &TForm::StaticClassInfo());
    return info;
}

TOutputForm::TOutputForm(TComponent* owner) : TForm(owner) {
    SetName("OutputForm");
    SetCaption("User-Defined Outputs");
    OutputForm = this;
}

TOutputForm::~TOutputForm() {
    if (OutputForm == this) OutputForm = nullptr;
}
