// TChemReactionForm (unit ChemReaction): the four bar charts of the
// chemical-reaction details; not built yet.
#pragma once

#include "platform/forms/Form.h"

#include <string>

class TChart;
class TChemReactionForm : public TForm {
public:
    FORMS_CLASS
    explicit TChemReactionForm(TComponent* owner);
    ~TChemReactionForm() override;
    void ResetAxes() {}
    void ShowValue(TChart*, double) {}
};

// The application's instance, null until it is made.
extern TChemReactionForm* ChemReactionForm;
