// THistory: the record of a run's steps, replayed and edited later. Not
// built yet: a history records nothing; its operations are here for run
// control to call.
#pragma once

#include "platform/forms/Object.h"

#include <string>

class THistory : public TObject {
public:
    FORMS_CLASS
    bool Edited = false;

    void LoadRecipe(const std::string&) {}
    void RecordStep(double) {}
    void ReplayStep(double) {}
    void RecordError(double, int) {}
    void Rewind() {}
};
