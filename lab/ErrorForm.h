// TErrorForm (unit ErrorWatcher): the error pages shown as alerts during a
// run; not built yet. Its alert is where an engine hands a
// new error number.
#pragma once

#include "platform/forms/Form.h"

#include <string>

class TErrorForm : public TForm {
public:
    FORMS_CLASS
    explicit TErrorForm(TComponent* owner);
    ~TErrorForm() override;
    void ShowRunAlert(int, const std::string&) {}
};

// The application's instance, null until it is made.
extern TErrorForm* ErrorForm;

// The page the teacher kit's error table gives for an error number; "" when none.
std::string FindErrorPage(int number);
