// TOptionsForm: the display options; not built yet.
#pragma once

#include "platform/forms/Form.h"

#include <string>

class TOptionsForm : public TForm {
public:
    FORMS_CLASS
    explicit TOptionsForm(TComponent* owner);
    ~TOptionsForm() override;
};

// The application's instance, null until it is made.
extern TOptionsForm* OptionsForm;
