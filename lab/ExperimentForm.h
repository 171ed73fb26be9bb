// TExperimentForm (unit Experiment): experiments over several runs; not
// built yet.
#pragma once

#include "platform/forms/Form.h"

#include <string>

class TExperimentForm : public TForm {
public:
    FORMS_CLASS
    explicit TExperimentForm(TComponent* owner);
    ~TExperimentForm() override;
    bool Running() const { return false; }
};

// The application's instance, null until it is made.
extern TExperimentForm* ExperimentForm;
