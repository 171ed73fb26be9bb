// TEmail2Form: the attachment part of mailing; not built yet.
#pragma once

#include "platform/forms/Form.h"

#include <string>

class TEmail2Form : public TForm {
public:
    FORMS_CLASS
    explicit TEmail2Form(TComponent* owner);
    ~TEmail2Form() override;
};

// The application's instance, null until it is made.
extern TEmail2Form* Email2Form;
