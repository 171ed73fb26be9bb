// TClockForm (unit Clock): the small always-on-top window with the
// simulated time of the running model, refreshed on every exchange tick
// while it is shown.
#pragma once

#include "platform/forms/Form.h"
#include "platform/forms/Label.h"

class TClockForm : public TForm {
public:
    FORMS_CLASS
    explicit TClockForm(TComponent* owner);
    ~TClockForm() override;

    TLabel* ClockTime;
    // The time in fixed notation, 10 significant digits and 1 decimal.
    void UpdateClock(double time);
};

extern TClockForm* ClockForm;
