/*
 * Names and captions the guidance form and publishes it through a global pointer; the destructor
 * resets that pointer unless a later instance has replaced it.
 */
#include "lab/GuidanceForm.h"

TGuidanceForm* GuidanceForm = nullptr;

const TClassInfo& TGuidanceForm::StaticClassInfo() {
    static const TClassInfo info("TGuidanceForm", &TForm::StaticClassInfo());
    return info;
}

TGuidanceForm::TGuidanceForm(TComponent* owner) : TForm(owner) {
    SetName("GuidanceForm");
    SetCaption("Guidance");
    GuidanceForm = this;
}

TGuidanceForm::~TGuidanceForm() {
    if (GuidanceForm == this) GuidanceForm = nullptr;
}
