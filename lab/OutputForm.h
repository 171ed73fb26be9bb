// TOutputForm (unit Outputs): the user-defined outputs; not built yet.
#pragma once

#include "platform/forms/Form.h"

#include <string>

class TOutputForm : public TForm {
public:
    FORMS_CLASS
    explicit TOutputForm(TComponent* owner);
    ~TOutputForm() override;
    void UpdateOutputs() {}
};

// The application's instance, null until it is made.
extern TOutputForm* OutputForm;
