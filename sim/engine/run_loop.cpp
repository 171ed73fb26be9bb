// The run loop. States of the simulator:
//
//     idle --Go/Step/Continue--> running --range end------> idle (stop code 0)
//                                   |  \--stop request---> idle (stop code 1 or 2)
//                                   |   \--Auto Restart--> running (next run)
//                                   \--panic-------------> idle (abortSimulation, stop code 1)
//
// Invariants:
//   1. Fixed-step time is t0 + k x display step, never a running sum.
//   2. A stop request is only taken over at the top of a step, after the
//      pump; the step that takes it still evaluates, displays and
//      integrates (an adaptive run on to the next display time), and t is
//      then put back on the last displayed time.
//   3. All wall-clock arithmetic is in one unit, the millisecond tick of the
//      platform (GetTickCount): the pacing counter, the run start tick and
//      the real seconds all come from it, so nothing mixes two clocks.
//   4. A quit request taken by the pump during a run is not dispatched; it
//      stops the run (code 2, so Auto Restart ends too) and is posted again
//      when the run is over, so the message loop still sees it.
//   5. The matrix index origin is zero-based for the whole run and restored
//      on every way out, a panic included.
#include "sim/engine/run_loop.h"

#include "platform/dialogs.h"
#include "platform/window.h"
#include "sim/engine/compiled_list.h"
#include "sim/engine/display_blocks.h"
#include "sim/engine/engine_host.h"
#include "sim/engine/exec_order.h"
#include "sim/engine/implicit_solvers.h"
#include "sim/engine/integrators.h"
#include "sim/engine/linear_system.h"
#include "sim/engine/machine_code.h"
#include "sim/engine/run_commands.h"
#include "sim/engine/run_hooks.h"
#include "sim/engine/run_state.h"
#include "sim/engine/signals.h"
#include "sim/engine/state_blocks.h"
#include "sim/engine/unbuilt_kinds.h"
#include "sim/model/block_errors.h"
#include "sim/model/events.h"
#include "sim/model/matrix.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/numeric_cast.h"
#include "sim/model/random.h"
#include "sim/model/realtime.h"
#include "sim/model/sim_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>

constexpr double COUNTER_FREQUENCY = 1000.0; // ticks per second of GetTickCount

struct Pacing {
    bool on;              // pace the steps to the wall clock
    int64_t ticksPerStep; // whole ticks per step, 0 when a step is shorter than a tick
    int64_t startCounter; // tick when the steps began
    int64_t startTick;    // the run's start tick (runStartTick) before it is cut to an int
    int64_t target;       // tick the current step waits for
    double startTime;     // t when the steps began
};

static Pacing pacing;
static int runStartTick;
static int runStartClock; // clock seconds at the run start, minus those of runs continued
static int realSeconds;   // wall-clock seconds of the run
static bool runEntered;   // runSimulation has begun; an abort in the preparation has no real seconds
static time_t runStartTime;
static bool realTimeUsed;
static bool hardwarePaced;
static bool quitTaken;
static int quitCode;
static double lastDisplayTime; // t of the last display pass of the current run

static double& now() {
    return simSettings.currentTime;
}

static bool isAdaptive() {
    int method = simSettings.integrationMethod;
    return method == INTEG_ADAPTIVE_RK5 || method == INTEG_BULIRSH_STOER;
}

// GetTickCount wraps after 2^32 ms (49.7 days): a step back of more than half
// that range is the wrap, and the count goes on rising past it.
static int64_t tickNow() {
    static uint32_t last;
    static int64_t wraps;
    const uint32_t raw = GetTickCount();
    if (raw < last && last - raw > 0x80000000u) wraps++;
    last = raw;
    return wraps * 0x100000000LL + raw;
}

static int clockSeconds() {
    return int(tickNow() / 1000);
}

static void forEachNode(const List& list, void (*fn)(Node*)) {
    for (unsigned i = 0; i < list.curSize; i++)
        fn(static_cast<Node*>(list.items[i]));
}

// The integrators' pass of a full initialisation: their run hook, which
// gives them their start values.
static int initIntegrator(Node* node) {
    initNodeForSim(node);
    return 0;
}

// Unit and time delays sit in executionList and in their own lists; they
// are started from their own lists only, so every block starts once.
static void initUnlessDelay(Node* node) {
    if (node->nodeType != BK_UNIT_DELAY && node->nodeType != BK_TIME_DELAY) initNodeForSim(node);
}

// ---- The pump ----

bool pumpMessages() {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        if (!isSimRunning()) {
            PostQuitMessage(int(msg.wParam));
        } else {
            quitTaken = true;
            quitCode = int(msg.wParam);
            runState.stopRequest = 2;
        }
        return false;
    }
    if (HWND panel = engineHost().controlPanel(); panel && IsDialogMessage(panel, &msg)) return true;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return true;
}

static void postQuitAgain() {
    if (!quitTaken) return;
    quitTaken = false;
    PostQuitMessage(quitCode);
}

// ---- Run start ----

static void sendRetainRestart() {
    broadcastUserBlockEvent(EVT_RESTART_RETAIN, 0);
    forEachNode(executionList, resetNodeForContinue);
    forEachNode(unitDelayList, resetNodeForContinue);
    forEachNode(timeDelayList, resetNodeForContinue);
    forEachNode(linearSystemList, resetNodeForContinue);
}

static void initialiseBlocks() {
    broadcastEvent(DXE_PRE_SIM_START, 0, 0);
    realTimeUsed = realTimeUnitPresent();
    forEachNode(executionList, initUnlessDelay);
    forEachNode(unitDelayList, initNodeForSim);
    forEachNode(timeDelayList, initNodeForSim);
    executeNodeList(&stateUserBlockList);
    resetIntegrators(initIntegrator);
}

static void startInitialisation(double t0) {
    setSystemValue(SYS_TIME_START, simSettings.rangeStart);
    setSystemValue(SYS_TIME_END, simSettings.rangeEnd);
    setupImplicitSolver();
    realSeconds = 0;
    now() = simSettings.resumingCheckpoint ? t0 : simSettings.rangeStart;
    runStartTime = std::time(nullptr);
    bool firstRun = runState.runCount < 1.5;
    if (firstRun) dravelSrand(unsigned(saturatingToInt32(simSettings.randomSeed)));
    if (!firstRun && simSettings.retainState && !simSettings.resumingCheckpoint)
        sendRetainRestart();
    else
        initialiseBlocks();
    forEachNode(displayList, initNodeForSim);
    prepareIntegration();
    bool coarse = simSettings.realTime && 1 / COUNTER_FREQUENCY > simSettings.displayStep;
    if (realTimeUsed) hardwarePaced = realTimeStartRun(simSettings.displayStep, coarse);
    setSystemValue(SYS_FIRST_PASS, 1.0);
    simSettings.firstPass = 1;
    broadcastEvent(EVT_SIM_INIT_DONE, 0, 0);
}

static void startRun(double t0) {
    discardCompiledList(); // signs and bindings may have changed since the last run
    chooseEvaluationPath();
    double h = simSettings.stepSize;
    simSettings.maxStepSize = h;
    simSettings.displayStep = h;
    runState.endTime = simSettings.rangeEnd * 1.00000000000001;
    runState.nextStep = h;
    runState.nextDisplayTime = t0;
    runState.stepStartTime = t0;
    lastDisplayTime = t0 - h;
    pacing.ticksPerStep = int64_t(COUNTER_FREQUENCY * h + 0.5);
    runStartClock = clockSeconds();
    if (t0 == simSettings.rangeStart || simSettings.resumingCheckpoint) {
        startInitialisation(t0);
    } else {
        broadcastUserBlockEvent(EVT_SIM_CONTINUE, 0);
        forEachNode(displayList, startNodeRun);
        // Blocks may have been added or deleted since the stop: the
        // integrator list was built again, and backward Euler's vectors and
        // state lists follow it. The outputs are the states a stop kept.
        prepareIntegration();
    }
    runStartClock -= realSeconds;
    pacing.on = simSettings.realTime && (!hardwarePaced || 1 / COUNTER_FREQUENCY < simSettings.displayStep);
    runState.unitDelayLatch = 0;
    while (pumpMessages()) {
    }
    setAnalyzeMode(0);
    setSystemValue(SYS_LAST_PASS, 0.0);
    runState.lastPass = 0;
    pacing.startCounter = tickNow();
    pacing.startTick = pacing.startCounter;
    if (1 / COUNTER_FREQUENCY >= h)
        pacing.startTick = saturatingToInt64(double(pacing.startCounter) -
                                             (now() - simSettings.rangeStart) * COUNTER_FREQUENCY);
    // The tick counts 32 bits: past 2^31 the int keeps its low bits, and the
    // realTime block subtracts it modulo 2^32. Pacing stays in 64 bits.
    runStartTick = int(uint32_t(pacing.startTick));
    pacing.target = pacing.startTick;
    pacing.startTime = now();
}

// ---- One step ----

// Wait for the step's tick, serving messages; a stop ends the wait at once. A
// step shorter than a tick has its target from t, counted from the run start
// tick as simulated time from the range start, so that neither a range that
// starts late nor a continued run waits for the time before it. An adaptive
// method takes steps of its own length, many to a display step: each waits
// for the simulated time it reached since the steps began.
static void pace() {
    if (isAdaptive())
        pacing.target =
            saturatingToInt64((now() - pacing.startTime) * COUNTER_FREQUENCY + double(pacing.startCounter));
    else if (pacing.ticksPerStep)
        pacing.target += pacing.ticksPerStep;
    else
        pacing.target =
            saturatingToInt64((simSettings.displayStep + now() - simSettings.rangeStart) * COUNTER_FREQUENCY +
                              double(pacing.startTick));
    while (tickNow() < pacing.target && !simStopCode && !runState.stopRequest) {
        if (pumpMessages()) continue;
        // Nothing to serve: sleep until the tick or the next message rather
        // than keep a processor busy for the whole of a real-time run.
        int64_t remaining = pacing.target - tickNow();
        if (remaining > 0)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(std::min<int64_t>(remaining, 100)),
                                      QS_ALLINPUT);
    }
}

static void takeStopRequest() {
    if (!runState.stopRequest) return;
    simStopCode = runState.stopRequest;
    runState.lastPass = runState.stopRequest;
    setSystemValue(SYS_LAST_PASS, double(runState.stopRequest));
    runState.stopRequest = 0;
}

static void evaluateAt(bool halfStep) {
    if (implicitSolverActive()) {
        solveImplicitStep();
        return;
    }
    if (!halfStep) {
        evaluateExecutionList();
        return;
    }
    double h = simSettings.stepSize;
    double nextDisplay = runState.nextDisplayTime;
    simSettings.stepSize = h * 0.5;
    runState.nextDisplayTime += simSettings.displayStep;
    evaluateExecutionList();
    simSettings.stepSize = h;
    runState.nextDisplayTime = nextDisplay;
}

// The display pass; false when the run ends here (the range end reached).
static bool displayPass(double t0, long* k, bool adaptive) {
    if (adaptive) now() = runState.nextDisplayTime;
    lastDisplayTime = now();
    if (displayRefreshRequest || runState.lastPass) displayRefresh = true;
    executeNodeList(&displayList);
    if (runState.singleStep) {
        simStopCode = 2;
    } else {
        displayRefresh = false;
        displayRefreshRequest = false;
    }
    if (runState.pendingCrossing) {
        double toCrossing = runState.crossingTime - now();
        runState.postCrossing = true;
        runState.pendingCrossing = false;
        if (toCrossing < runState.nextStep) runState.nextStep = std::fmax(toCrossing, 1e-7);
    }
    ++*k;
    runState.nextDisplayTime = t0 + double(*k) * simSettings.displayStep;
    if (runState.lastPass && simStopCode == 0) return false;
    if (stateUserBlockList.curSize) {
        double t = now();
        now() = runState.nextDisplayTime;
        executeNodeList(&stateUserBlockList);
        now() = t;
    }
    return true;
}

static void advanceTime(bool adaptive) {
    if (!adaptive) {
        now() = runState.nextDisplayTime;
        return;
    }
    now() += simSettings.stepSize;
    double next = runState.nextDisplayTime;
    double factor = next >= 0 ? 0.99999999999999 : 1.0000000000001;
    if (factor * next <= now()) now() = next;
}

// Marks the step routine's stages for the delays, and clears the mark
// however the routine is left, a panic included.
struct IntegratingScope {
    IntegratingScope() { runState.integrating = 1; }
    ~IntegratingScope() { runState.integrating = 0; }
};

// Whether a stop taken at an earlier pass ends the steps now. The pass that
// takes it integrates on to the next display time under a fixed-step
// method; an adaptive run's steps may be shorter than the display step, so
// it takes steps, without display, until it reaches that time too, unless a
// further stop request (a step size underflow among them) comes first.
// Either way the states belong to the display time after the last one shown.
static bool stopNow(bool adaptive) {
    if (!simStopCode) return false;
    return !adaptive || runState.stopRequest || now() >= runState.nextDisplayTime;
}

// The derivatives and the step routine in machine code, when there is some.
static bool machineStep() {
    IntegratingScope integrating;
    return machineCodeStep();
}

static void takeSteps(double t0, StepRoutine step) {
    int method = simSettings.integrationMethod;
    bool integrators = integratorList.curSize != 0;
    bool halfStep = integrators && method >= INTEG_RK2 && method <= INTEG_BULIRSH_STOER;
    bool adaptive = isAdaptive();
    long k = 0;
    while (now() <= runState.endTime) {
        if (stopNow(adaptive)) break;
        machineCodeAtStepBoundary();
        if (now() + simSettings.stepSize > runState.endTime) {
            setSystemValue(SYS_LAST_PASS, 1.0);
            runState.lastPass = 1;
        }
        pumpMessages();
        takeStopRequest();
        evaluateAt(halfStep);
        if (runState.nextDisplayTime <= now() && !displayPass(t0, &k, adaptive)) break;
        advanceTimeDelays();
        broadcastEvent(EVT_DISPLAY_STEP, 0, 0);
        if (realTimeUsed) realTimeStep();
        if (integrators) {
            if (!machineStep()) {
                integratorDerivatives();
                IntegratingScope integrating;
                step();
            }
            if (hasLimitedIntegrators() && method != INTEG_BACKWARD_EULER)
                resetIntegrators(clampLimitedIntegrator);
        }
        advanceTime(adaptive);
        forEachNode(linearSystemList, finishLinearSystemStep);
        if (pacing.on) pace();
        if (simSettings.firstPass) {
            simSettings.firstPass = 0;
            setSystemValue(SYS_FIRST_PASS, 0.0);
        }
    }
}

// ---- End of a run ----

static void reportEnd() {
    if (optimizeMode || !simSettings.notifySimEnd || engineHost().controlPanel()) return;
    if (simStopCode)
        winMsg("Simulation stopped at time = %g", now());
    else
        winMsg("Simulation complete in %g simulated seconds\n %d real seconds",
               simSettings.rangeEnd - simSettings.rangeStart, realSeconds);
}

static void endRun() {
    if (now() > runState.endTime) {
        simStopCode = 0;
        runState.singleStep = 0;
    }
    realTimeEndRun();
    realSeconds = clockSeconds() - runStartClock;
    runEntered = false;
    setSimRunning(false);
    engineHost().setRunMenuState(false);
    beep(0);
    int single = runState.singleStep;
    broadcastUserBlockParamEvent(EVT_SIM_END, single);
    broadcastEvent(EVT_SIM_END, single, 0);
    if (!single) {
        forEachNode(displayList, endNodeRun);
        forEachNode(executionList, endNodeRun);
        reportEnd();
    }
    broadcastEvent(EVT_POST_SIM_END, single, 0);
}

// Clears the running flag when anything but a panic (which aborts first)
// leaves the run by an exception.
struct RunningGuard {
    ~RunningGuard() {
        runEntered = false;
        if (isSimRunning()) setSimRunning(false);
    }
};

void runSimulation(double t0) {
    MatOriginScope origin(1);
    runStartClock = clockSeconds();
    runEntered = true;
    // A step that is not positive would never carry t to the range end: the
    // run would go on for ever (a negative step moves away from the end).
    if (!(simSettings.stepSize > 0)) {
        winMsg("Need non-zero time step");
        setSimRunning(false);
        return;
    }
    StepRoutine step = stepRoutineFor(simSettings.integrationMethod);
    if (!step) {
        debMsg("Unknown integration method, switching to Euler");
        step = eulerMethod;
    }
    RunningGuard guard;
    setSimRunning(true);
    simStopCode = 0;
    engineHost().setRunMenuState(true);
    reportUnavailableBlocks();
    runState.startRefused = 0;
    for (;;) {
        startRun(t0);
        if (runState.startRefused) {
            runState.startRefused = 0;
            simStopCode = 2;
            break;
        }
        takeSteps(t0, step);
        simSettings.stepSize = simSettings.displayStep;
        // A stopped run names its last displayed time, so that Continue and
        // Step, one display step on, resume at the time of its states.
        if (simStopCode) now() = isAdaptive() ? lastDisplayTime : now() - simSettings.displayStep;
        // A run resumed from a checkpoint stays marked until the end-of-run
        // hooks have run, so that its exports add to the files of the run
        // that was checkpointed instead of writing over them.
        if (simStopCode >= 2 || !simSettings.autoRestart || optimizeMode) break;
        forEachNode(displayList, endNodeRun);
        simSettings.resumingCheckpoint = 0;
        setRunCount(runState.runCount + 1);
        t0 = simSettings.rangeStart;
        simStopCode = 0;
        broadcastEvent(EVT_AUTO_RESTART, runState.singleStep, 0);
    }
    endRun();
    simSettings.resumingCheckpoint = 0;
    // No block is being evaluated once the run is over.
    setCurrentNode(nullptr);
    postQuitAgain();
}

void abortSimulation() {
    if (!isSimRunning()) return;
    runState.stopRequest = 2;
    simSettings.stepSize = simSettings.displayStep;
    notifyOptimizerOfStop();
    runState.singleStep = 1;
    realTimeEndRun();
    realSeconds = runEntered ? clockSeconds() - runStartClock : 0;
    runEntered = false;
    setSimRunning(false);
    engineHost().setRunMenuState(false);
    beep(0);
    simSettings.resumingCheckpoint = 0;
    winMsg("Simulation aborted at %g simulated seconds\n %d real seconds", now() - simSettings.rangeStart,
           realSeconds);
    runState.stopRequest = 0;
    simStopCode = 1;
    postQuitAgain();
}

int canCloseWhileRunning() {
    return 0;
}

const char* getRunStartTimeText() {
    return getTimeString(&runStartTime);
}

int getRunStartTick() {
    return runStartTick;
}

double blockOutputValue(Node* node) {
    if (!node->sharedValue) return signalToDouble(&node->value);
    double sum = 0.0;
    for (unsigned p = 1; p <= node->outputs.curSize; p++)
        if (const Signal* slot = sharedValueSlot(node, int(p))) sum += signalToDouble(slot);
    return sum;
}
