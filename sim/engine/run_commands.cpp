// The run commands. A stopped run keeps its stop code and leaves t at the
// last displayed time, so Continue and Step resume from t + h with the
// blocks' states as they were; Go and Reset clear the stop code, and Go
// initialises everything again. A diagram read with a checkpoint counts as
// a stopped run until it is resumed or restarted.
#include "sim/engine/run_commands.h"

#include "platform/msgbox.h"
#include "sim/engine/exec_order.h"
#include "sim/engine/integrators.h"
#include "sim/engine/optimizer.h"
#include "sim/engine/run_hooks.h"
#include "sim/engine/run_loop.h"
#include "sim/engine/run_state.h"
#include "sim/engine/signals.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_errors.h"
#include "sim/model/events.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/sim_settings.h"
#include "sim/model/tracing.h"

int notifyOptimizerOfStop() {
    if (optimizerSettings.method != OPT_USER) return -1;
    return int(reinterpret_cast<intptr_t>(sendOptimizerEvent(EVT_SIM_END, 0, nullptr)));
}

int stopSimulation(int code) {
    runState.stopRequest = code;
    if (code <= 1) return code;
    int answer = notifyOptimizerOfStop();
    return answer < 0 ? code : answer;
}

bool isStopRequested() {
    return runState.stopRequest != 0 || simStopCode != 0;
}

bool isStepMode() {
    return runState.singleStep != 0;
}

void simGo() {
    if (simSettings.resumingCheckpoint &&
        mBox(MB_OKCANCEL | MB_ICONQUESTION, "Checkpointed diagram. Proceed  with restart?") == IDCANCEL)
        return;
    simSettings.resumingCheckpoint = 0;
    runState.singleStep = 0;
    simStopCode = 0;
    runState.stopRequest = 0;
    setRunCount(1.0);
    setTraceThroughVariables(true);
    buildExecutionOrder(true);
    runSimulation(simSettings.rangeStart);
}

void simStep() {
    buildExecutionOrder(true);
    simSettings.currentTime += simSettings.stepSize;
    runState.singleStep = 1;
    runSimulation(simStopCode ? simSettings.currentTime : simSettings.rangeStart);
}

// Error mark on and off, each repainted at once; only a shown block flashes.
static void flash(Node* node) {
    if (!node || !node->win) return;
    node->errorMark = 1;
    repaintNode(node);
    node->errorMark = 0;
    repaintNode(node);
}

void flashAndStep(Node* node) {
    flash(node);
    simStep();
}

// A stopped run continues from any time before the range end, the range
// start included (a Step on a fresh diagram stops there); an idle diagram
// that was not stopped continues only from a time inside the range.
bool canContinue() {
    double t = simSettings.currentTime;
    if (!(t < simSettings.rangeEnd)) return false;
    if (simStopCode != 0) return true;
    return !isSimRunning() && t != simSettings.rangeStart;
}

void simContinue() {
    if (!canContinue()) {
        winMsg("Simulation was not stopped");
        return;
    }
    runState.singleStep = 0;
    simStopCode = 0;
    // A stop asked for again by the step that took the last one belongs to
    // the run that stopped; left pending, it would end this one at once.
    runState.stopRequest = 0;
    simSettings.currentTime += simSettings.stepSize;
    buildExecutionOrder(true);
    runSimulation(simSettings.currentTime);
}

void simReset() {
    if (!simSettings.resumingCheckpoint) {
        simSettings.currentTime = simSettings.rangeStart;
        simStopCode = 0;
    }
    setRunCount(1.0);
    runState.singleStep = 0;
}

void evaluateDiagramOnce() {
    bool running = isSimRunning();
    if (!running) {
        buildExecutionOrder(true);
        setSimRunning(false);
    }
    evaluateExecutionList();
    executeNodeList(&displayList);
    if (!running) iterateList(&displayList, reinterpret_cast<void (*)(void*)>(endNodeRun));
    if (!running) setCurrentNode(nullptr);
}

void flashAndEvaluateOnce(Node* node) {
    flash(node);
    evaluateDiagramOnce();
}

static void setStoredFromOutput(const List& list, int param) {
    for (unsigned i = 0; i < list.curSize; i++) {
        Node* node = static_cast<Node*>(list.items[i]);
        setAuxParam(node, param, node->value.v.dbl);
    }
}

static int snapIntegrator(Node* node) {
    setAuxParam(node, 1, node->value.v.dbl);
    return 0;
}

static int checkpointIntegrator(Node* node) {
    setAuxParam(node, 3, node->value.v.dbl);
    return 0;
}

// A library may ask for a snap from its own snap event; that request finds
// the snap under way and does nothing, instead of recursing without end.
static bool snapping;

void snapStates() {
    if (snapping) return;
    struct SnapScope {
        SnapScope() { snapping = true; }
        ~SnapScope() { snapping = false; }
    } scope;
    resetIntegrators(snapIntegrator);
    setStoredFromOutput(unitDelayList, 1);
    setStoredFromOutput(sampleHoldList, 1);
    setStoredFromOutput(timeDelayList, 1);
    broadcastUserBlockParamEvent(EVT_SNAP_STATES, 0);
}

// A unit delay's state is the value it holds, the one it shows at its next
// sample; its output is the value it already showed. A resumed run starts
// the delay from the stored value and samples at once, as the run would
// have done at its next step.
static void checkpointUnitDelays() {
    for (unsigned i = 0; i < unitDelayList.curSize; i++) {
        Node* node = static_cast<Node*>(unitDelayList.items[i]);
        setAuxParam(node, 3, static_cast<UnitDelayAux*>(node->aux)->held);
    }
}

void checkpointStates() {
    resetIntegrators(checkpointIntegrator);
    checkpointUnitDelays();
    broadcastUserBlockParamEvent(EVT_CHECKPOINT, 0);
}

void getSimTime(double* out) {
    *out = simSettings.currentTime;
}

void getSimTimeStep(double* out) {
    *out = simSettings.stepSize;
}
