// Without an engine there is no run to end and no state to take.
#include "sim/model/run_control.h"

namespace {

void nothing() {}

constexpr RunControl NO_RUN = {
    .abortRun = nothing,
    .checkpointStates = nothing,
};

RunControl current = NO_RUN;

} // namespace

void setRunControl(const RunControl& control) {
    current.abortRun = control.abortRun ? control.abortRun : NO_RUN.abortRun;
    current.checkpointStates = control.checkpointStates ? control.checkpointStates : NO_RUN.checkpointStates;
}

const RunControl& runControl() {
    return current;
}
