/*
 * Gives the options form its name and caption and a global pointer, which destroying an older
 * instance leaves alone once a newer one holds it.
 */
#include "lab/OptionsForm.h"

TOptionsForm* OptionsForm = nullptr;

const TClassInfo& TOptionsForm::StaticClassInfo() {
    static const TClassInfo info("TOptionsForm", &TForm::StaticClassInfo());
    return info;
}

TOptionsForm::TOptionsForm(TComponent* owner) : TForm(owner) {
    SetName("OptionsForm");
    SetCaption("Display Options");
    OptionsForm = this;
}

TOptionsForm::~TOptionsForm() {
    if (OptionsForm == this) OptionsForm = nullptr;
}
