// The run state's storage and the "$" system values. A system block exists
// only once makeSystemVariableNodes has run; before that the values are
// kept in runState alone and writes to the blocks are skipped.
#include "sim/engine/run_state.h"

#include "sim/engine/signals.h"
#include "sim/model/block_types.h"
#include "sim/model/node.h"

RunState runState;

static bool simRunning = false;
static bool analyzeMode = false;

bool isSimRunning() {
    return simRunning;
}

void setSimRunning(bool running) {
    simRunning = running;
}

void setAnalyzeMode(int on) {
    analyzeMode = on != 0;
}

bool isAnalyzeMode() {
    return analyzeMode;
}

void setSystemValue(SystemValue which, double value) {
    Node* system = systemVariableNodes[which];
    if (!system) return;
    system->value.v.dbl = value;
    if (system->param) {
        setParam(system, 1, value);
        setAuxParam(system, 1, value);
    }
}

void setRunCount(double count) {
    runState.runCount = count;
    setSystemValue(SYS_RUN_COUNT, count);
}

void refuseRunStart() {
    runState.startRefused = 1;
}
