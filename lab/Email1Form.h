// TEmail1Form: the address-book part of mailing; not built yet.
#pragma once

#include "platform/forms/Form.h"

#include <string>

class TEmail1Form : public TForm {
public:
    FORMS_CLASS
    explicit TEmail1Form(TComponent* owner);
    ~TEmail1Form() override;
};

// The application's instance, null until it is made.
extern TEmail1Form* Email1Form;
