// TSetupConfigForm: creating a setup and saving one under another name;
// not built yet.
#pragma once

#include "platform/forms/Form.h"

#include <string>

class TSetupConfigForm : public TForm {
public:
    FORMS_CLASS
    explicit TSetupConfigForm(TComponent* owner);
    ~TSetupConfigForm() override;
    void ShowCreateSetup() {}
    void ShowSaveAsSetup() {}
};

// The application's instance, null until it is made.
extern TSetupConfigForm* SetupConfigForm;
