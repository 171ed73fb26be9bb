/*
 * Publishes the dialog in a global pointer when it is made; the destructor clears the pointer only
 * if no later instance has replaced it.
 */
#include "lab/NoteDialog.h"

TNoteDialog* NoteDialog = nullptr;

const TClassInfo& TNoteDialog::StaticClassInfo() {
    static const TClassInfo info("TNoteDialog", &TForm::StaticClassInfo());
    return info;
}

TNoteDialog::TNoteDialog(TComponent* owner) : TForm(owner) {
    SetName("NoteDialog");
    SetCaption("Note");
    NoteDialog = this;
}

TNoteDialog::~TNoteDialog() {
    if (NoteDialog == this) NoteDialog = nullptr;
}
