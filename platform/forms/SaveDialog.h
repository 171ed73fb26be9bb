// TSaveDialog: the platform's file dialog for a name to save under; it asks
// before an existing file is replaced.
#pragma once

#include "platform/forms/OpenDialog.h"

class TSaveDialog : public TOpenDialog {
public:
    FORMS_CLASS
    explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}
    bool Execute() override;
};
