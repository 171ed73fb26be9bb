// TPrintDialog: the platform's print dialog; on OK the printer prints to the
// file chosen there.
#pragma once

#include "platform/forms/Component.h"

class TPrintDialog : public TComponent {
public:
    FORMS_CLASS
    explicit TPrintDialog(TComponent* owner) : TComponent(owner) {}
    bool Execute(); // sets the printer's output file on OK
    int Copies() const { return Copies_; }
    void SetCopies(int copies) { Copies_ = copies; }

private:
    int Copies_ = 1;
};
