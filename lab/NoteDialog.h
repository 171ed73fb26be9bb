// TNoteDialog: a note on a history step; not built yet.
#pragma once

#include "platform/forms/Form.h"

#include <string>

class TNoteDialog : public TForm {
public:
    FORMS_CLASS
    explicit TNoteDialog(TComponent* owner);
    ~TNoteDialog() override;
};

// The application's instance, null until it is made.
extern TNoteDialog* NoteDialog;
