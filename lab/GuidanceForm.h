// TGuidanceForm: the pop-up guidance window; not built yet.
#pragma once

#include "platform/forms/Form.h"

#include <string>

class TGuidanceForm : public TForm {
public:
    FORMS_CLASS
    explicit TGuidanceForm(TComponent* owner);
    ~TGuidanceForm() override;
};

// The application's instance, null until it is made.
extern TGuidanceForm* GuidanceForm;
