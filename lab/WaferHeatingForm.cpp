/*
 * Builds a form with a fixed name and caption; the latest one made becomes the global instance,
 * and only that one clears the pointer when destroyed.
 */
#include "lab/WaferHeatingForm.h"

TWaferHeatingForm* WaferHeatingForm = nullptr;

const TClassInfo& TWaferHeatingForm::StaticClassInfo() {
    static const TClassInfo info("TWaferHeatingForm", &TForm::StaticClassInfo());
    return info;
}

TWaferHeatingForm::TWaferHeatingForm(TComponent* owner) : TForm(owner) {
    SetName("WaferHeatingForm");
    SetCaption("Wafer Heating Details");
    WaferHeatingForm = this;
}

TWaferHeatingForm::~TWaferHeatingForm() {
    if (WaferHeatingForm == this) WaferHeatingForm = nullptr;
}
