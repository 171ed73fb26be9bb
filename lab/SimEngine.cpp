/*
 * Keeps what the engines share: the global running flag, the model file with its variable lists,
 * and the time since the start.
 */
#include "lab/SimEngine.h"

#include "platform/window.h"

bool SimRunning = false;

const TClassInfo& TSimEngine::StaticClassInfo() {
    static const TClassInfo info("TSimEngine", &TObject::StaticClassInfo());
    return info;
}

TSimEngine::TSimEngine() {
    SimRunning = false;
}

void TSimEngine::UpdateTime() {
    Time = (double(GetTickCount()) - StartTime) / 1000.0;
}

void TSimEngine::SetSimFile(const std::string& file) {
    SimFile = file;
    ReadInputs();
    ReadOutputs();
}

namespace {

// The first of several equal names wins. A miss has an empty Name; Index cannot tell, since 0 is a
// valid element.
TSimVariable find(const std::vector<TSimVariable>& list, const std::string& name) {
    for (const TSimVariable& v : list)
        if (v.Name == name) return v;
    return TSimVariable{};
}

} // namespace

TSimVariable TSimEngine::FindInput(const std::string& name) const {
    return find(Inputs, name);
}

TSimVariable TSimEngine::FindOutput(const std::string& name) const {
    return find(Outputs, name);
}
