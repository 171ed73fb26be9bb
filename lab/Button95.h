// TButton95: the push button the main form uses for its two guidance
// buttons; a TButton under the lab's own class name, which the history
// configuration and the setups name.
#pragma once

#include "platform/forms/Button.h"

class TButton95 : public TButton {
public:
    FORMS_CLASS
    explicit TButton95(TComponent* owner) : TButton(owner) {}
};
