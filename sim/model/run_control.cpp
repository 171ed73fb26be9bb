// Without an engine there is no run to end and no state to take.
#include "sim/model/run_control.h"

namespace {

void nothing() {}

const char* noText(int, int, const char*) {
    return nullptr;
}

constexpr RunControl NO_RUN = {
    .abortRun = nothing,
    .checkpointStates = nothing,
    .optimizerEvent = noText,
};

RunControl current = NO_RUN;

} // namespace

void setRunControl(const RunControl& control) {
    current.abortRun = control.abortRun ? control.abortRun : NO_RUN.abortRun;
    current.checkpointStates = control.checkpointStates ? control.checkpointStates : NO_RUN.checkpointStates;
    current.optimizerEvent = control.optimizerEvent ? control.optimizerEvent : NO_RUN.optimizerEvent;
}

const RunControl& runControl() {
    return current;
}
