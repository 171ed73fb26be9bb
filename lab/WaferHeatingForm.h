// TWaferHeatingForm (unit WaferHeating): the wafer-heating details beside the
// pumped-chamber panel; its value table is filled by the vacuum family's map.
#pragma once

#include "platform/forms/Form.h"

#include <string>

class TWaferHeatingForm : public TForm {
public:
    FORMS_CLASS
    explicit TWaferHeatingForm(TComponent* owner);
    ~TWaferHeatingForm() override;
};

// The application's instance, null until it is made.
extern TWaferHeatingForm* WaferHeatingForm;
