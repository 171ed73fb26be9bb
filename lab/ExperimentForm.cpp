/*
 * Publishes the latest constructed experiment form through a global pointer, which the destructor
 * clears only while it still names that form.
 */
#include "lab/ExperimentForm.h"

TExperimentForm* ExperimentForm = nullptr;

const TClassInfo& TExperimentForm::StaticClassInfo() {
    static const TClassInfo info("TExperimentForm", &TForm::StaticClassInfo());
    return info;
}

TExperimentForm::TExperimentForm(TComponent* owner) : TForm(owner) {
    SetName("ExperimentForm");
    SetCaption("Experiment");
    ExperimentForm = this;
}

TExperimentForm::~TExperimentForm() {
    if (ExperimentForm == this) ExperimentForm = nullptr;
}
