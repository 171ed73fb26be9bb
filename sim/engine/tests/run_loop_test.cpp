// The run loop: where the display passes fall and when a run ends, stop
// requests taken at the next step whatever their source, the quit request
// kept through a run and posted again, the failure paths with their exact
// texts, the abort path and the state it puts back, Auto Restart, and
// pacing to the wall clock in one unit of time.
#include "run_test_diagram.h"

#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/window.h"
#include "sim/engine/unbuilt_kinds.h"
#include "sim/model/events.h"
#include "sim/model/heap.h"
#include "sim/model/matrix.h"
#include "sim/shell/commands.h"
#include "sim/shell/startup.h"

#include <sys/resource.h>

using namespace runtest;

namespace {

struct RunLoop : RunFixture {
    void SetUp() override {
        RunFixture::SetUp();
        makeSystemVariableNodes();
        setTestClock(5000);
    }
};

// A window whose WM_USER asks for a stop with the code in wParam.
LRESULT stopTarget(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) stopSimulation(int(wParam));
    return DefWindowProc(w, message, wParam, lParam);
}

HWND target;
int stopCodeToPost;
void postStop() {
    PostMessage(target, WM_USER, WPARAM(stopCodeToPost), 0);
}

HWND makeStopTarget() {
    WNDCLASS wc{};
    wc.lpfnWndProc = stopTarget;
    wc.lpszClassName = "RunStopTarget";
    RegisterClass(&wc);
    return CreateWindow("RunStopTarget", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

std::vector<double> lastPasses;
int recordLastPass(Node* node) {
    lastPasses.push_back(systemVariableNodes[SYS_LAST_PASS]->value.v.dbl);
    return recordPass(node);
}

} // namespace

TEST_F(RunLoop, DisplayPassesFallOnTheStepMultiplesAndTheLastOneEndsTheRun) {
    static NodeGenInfo* row = rowWith("plot", recordLastPass);
    for (double end : {1.0, 0.3}) {
        SCOPED_TRACE(end);
        clearDiagram();
        trace = Trace{};
        lastPasses.clear();
        plainSettings(INTEG_EULER, 0.1, end);
        simSettings.notifySimEnd = 1;
        Node* integ = makeBlock("integrator");
        wireBlocks(makeConst(1), 1, integ, 1);
        Node* sink = makeNode(row, 0, 0, 1, 0);
        wireBlocks(integ, 1, sink, 1);
        simGo();
        size_t passes = end == 1.0 ? 11 : 4; // 3 x 0.1 lies a few units in the last place above 0.3
        ASSERT_EQ(trace.times.size(), passes);
        for (size_t k = 0; k < passes; k++) {
            EXPECT_EQ(trace.times[k], double(k) * 0.1) << k;
            EXPECT_EQ(lastPasses[k], k + 1 == passes ? 1.0 : 0.0) << k;
        }
        EXPECT_EQ(outputOf(integ), trace.values.back()); // no integration after the last pass
        EXPECT_EQ(simStopCode, 0);
        EXPECT_FALSE(isSimRunning());
        char complete[80];
        std::snprintf(complete, sizeof complete,
                      "Simulation complete in %g simulated seconds\n 0 real seconds", end);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{complete});
        clearMessageBoxLog();
    }
}

struct StopCase {
    int code;
    bool autoRestart;
    int runs;            // runs started
    int stopCode;        // after the sequence
    const char* message; // end message
    double lastTime;     // time of the last display pass of the first run
};

// The request is written from a message dispatched by the run's own pump at
// the step after t = 0.5; it is taken at the next step (0.6), which still
// displays and integrates, and t is then put back on 0.6.
TEST_F(RunLoop, StopRequestsFromThePumpAreTakenAtTheNextStep) {
    const StopCase cases[] = {
        {0, false, 1, 0, "Simulation complete in 1 simulated seconds\n 0 real seconds", 1.0},
        {1, false, 1, 1, "Simulation stopped at time = 0.6", 0.6},
        {2, false, 1, 2, "Simulation stopped at time = 0.6", 0.6},
        {2, true, 1, 2, "Simulation stopped at time = 0.6", 0.6},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.code);
        clearDiagram();
        resetWindowSystem();
        setTestClock(5000);
        clearMessageBoxLog();
        trace = Trace{};
        plainSettings(INTEG_EULER, 0.1, 1.0);
        simSettings.notifySimEnd = 1;
        simSettings.autoRestart = c.autoRestart;
        target = makeStopTarget();
        stopCodeToPost = c.code;
        act = postStop;
        Node* integ = makeActingRamp();
        simGo();
        act = nullptr;
        EXPECT_EQ(simStopCode, c.stopCode);
        EXPECT_EQ(getRunCount(), c.runs);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{c.message});
        EXPECT_NEAR(simSettings.currentTime, c.lastTime, 1e-12);
        EXPECT_NEAR(trace.times.back(), c.lastTime, 1e-12);
        if (c.code) {
            EXPECT_NEAR(outputOf(integ), 0.7, 1e-12); // the stopping step integrated
        }
        EXPECT_FALSE(isSimRunning());
    }
}

// A stop of code 1 ends only the current run of an Auto Restart sequence.
TEST_F(RunLoop, AutoRestartGoesOnAfterStopCodeOneAndEndsWithTwo) {
    static int restarts;
    restarts = 0;
    registerEventFunc([](int code, int, int) {
        if (code == EVT_AUTO_RESTART && ++restarts == 3) stopSimulation(2);
    });
    simSettings.autoRestart = 1;
    simSettings.notifySimEnd = 1;
    target = makeStopTarget();
    stopCodeToPost = 1;
    act = postStop;
    makeActingRamp();
    simGo();
    act = nullptr;
    eventFuncList.curSize = 0;
    EXPECT_EQ(restarts, 3);
    EXPECT_EQ(getRunCount(), 4);
    EXPECT_EQ(simStopCode, 2);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Simulation stopped at time = 0"});

    clearMessageBoxLog();
    optimizeMode = 1;
    simGo();
    optimizeMode = 0;
    EXPECT_EQ(getRunCount(), 1);
    EXPECT_TRUE(boxTexts().empty()); // no restart and no end message while optimizing
}

// A stop block's code is kept whole: 256 stops the run (a byte would read
// 0) and 130 ends an Auto Restart sequence (a signed byte would read -126,
// below 2, and restart for ever); $lastPass shows the code.
TEST_F(RunLoop, AStopBlockKeepsItsWholeCode) {
    static std::vector<double> seen;
    static NodeGenInfo* row = rowWith("plot", [](Node* node) {
        seen.push_back(systemVariableNodes[SYS_LAST_PASS]->value.v.dbl);
        return recordPass(node);
    });
    for (int code : {256, 130}) {
        SCOPED_TRACE(code);
        clearDiagram();
        plainSettings(INTEG_EULER, 0.1, 1.0);
        simSettings.autoRestart = 1;
        seen.clear();
        Node* source = makeConst(code);
        wireBlocks(source, 1, makeBlock("stop"), 1);
        Node* sink = makeNode(row, 0, 0, 1, 0);
        wireBlocks(source, 1, sink, 1);
        simGo();
        EXPECT_EQ(simStopCode, code);
        EXPECT_EQ(getRunCount(), 1);
        EXPECT_EQ(seen, (std::vector<double>{0.0, double(code)}));
        EXPECT_FALSE(isSimRunning());
    }
}

// A ramp crosses 0 at t = 0.503, in the first half of the step from 0.50;
// a stop block fed by a crossDetect asks for the stop at 0.51 under every
// method, and the run ends on the display time after it.
TEST_F(RunLoop, ACrossingInsideAStepStopsTheRunUnderEveryMethod) {
    for (int method = INTEG_EULER; method <= INTEG_BACKWARD_EULER; method++) {
        SCOPED_TRACE(integrationMethodName(method));
        clearDiagram();
        plainSettings(method, 0.01, 1.0);
        Node* ramp = makeBlock("ramp");
        setBoth(ramp, 1, 0.503);
        Node* cross = makeBlock("crossDetect");
        wireBlocks(ramp, 1, cross, 1);
        wireBlocks(cross, 1, makeBlock("stop"), 1);
        Node* integ = makeBlock("integrator");
        wireBlocks(makeConst(1), 1, integ, 1);
        makeRecorder(integ);
        simGo();
        EXPECT_EQ(simStopCode, 1);
        EXPECT_NEAR(simSettings.currentTime, 0.52, 1e-9); // the stop taken at the step after 0.51
    }
}

// Blocks of kinds not built yet are marked at every run start, and each run
// says once for each such kind that it is not available; the rest of the
// diagram runs as ever.
TEST_F(RunLoop, BlocksOfKindsNotBuiltYetAreMarkedAndSaidOncePerRun) {
    std::vector<Node*> unbuilt;
    for (const char* kind : {"histogram", "histogram", "neuralNet"})
        unbuilt.push_back(makeBlock(kind));
    wireBlocks(makeConst(1), 1, unbuilt[0], 1);
    Node* integ = makeBlock("integrator");
    wireBlocks(makeConst(1), 1, integ, 1);
    makeRecorder(integ);
    const std::vector<std::string> said = {"The histogram block is not available here",
                                           "The neuralNet block is not available here"};
    for (int run = 0; run < 2; run++) {
        clearMessageBoxLog();
        simGo();
        EXPECT_EQ(boxTexts(), said);
        for (Node* n : unbuilt)
            EXPECT_TRUE(n->errorMark) << n->nodeType;
        EXPECT_FALSE(integ->errorMark);
        EXPECT_NEAR(outputOf(integ), 1.0, 1e-12);
        EXPECT_EQ(simStopCode, 0);
    }
    EXPECT_TRUE(isKindUnavailable(BK_HISTOGRAM));
    EXPECT_FALSE(isKindUnavailable(BK_TRANSFER_FUNCTION));
    EXPECT_FALSE(isKindUnavailable(BK_STATE_SPACE));
    EXPECT_FALSE(isKindUnavailable(BK_GAIN));
    EXPECT_FALSE(isKindUnavailable(BK_DDE_RECEIVE));
}

// The second run of an Auto Restart sequence: with Retain State the
// integrator goes on from where the first run left it, without it starts
// again from its initial condition.
TEST_F(RunLoop, RetainStateCarriesTheIntegratorsIntoTheNextRun) {
    registerEventFunc([](int code, int, int) {
        if (code == EVT_AUTO_RESTART) stopSimulation(2);
    });
    simSettings.autoRestart = 1;
    for (int retain : {1, 0}) {
        SCOPED_TRACE(retain);
        simSettings.retainState = uint8_t(retain);
        clearDiagram();
        Node* integ = makeBlock("integrator");
        wireBlocks(makeConst(1), 1, integ, 1);
        makeRecorder(integ);
        simGo();
        EXPECT_EQ(getRunCount(), 2);
        // The stop asked for before run 2 is taken at its first step, which integrates once.
        EXPECT_NEAR(outputOf(integ), retain ? 1.1 : 0.1, 1e-12);
    }
    eventFuncList.curSize = 0;
}

void postQuit() {
    PostQuitMessage(3);
}

TEST_F(RunLoop, AQuitRequestDuringARunEndsItAndIsPostedAgain) {
    simSettings.notifySimEnd = 1;
    simSettings.autoRestart = 1;
    act = postQuit;
    makeActingRamp();
    simGo();
    act = nullptr;
    EXPECT_EQ(simStopCode, 2);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Simulation stopped at time = 0.6"});
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(RunLoop, AZeroStepRunsNothing) {
    simSettings.stepSize = -0.0;
    Node* integ = makeActingRamp();
    integ->value.v.dbl = 42;
    simGo();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Need non-zero time step"});
    EXPECT_FALSE(isSimRunning());
    EXPECT_EQ(outputOf(integ), 42);
    EXPECT_TRUE(trace.times.empty());
}

// A negative step would take t away from the range end for ever; a guard
// stops such a run after a thousand passes.
TEST_F(RunLoop, ANegativeStepRunsNothingEither) {
    simSettings.stepSize = -0.1;
    Node* integ = makeActingRamp();
    integ->value.v.dbl = 42;
    static int passes;
    passes = 0;
    registerEventFunc([](int code, int, int) {
        if (code == EVT_DISPLAY_STEP && ++passes == 1000) stopSimulation(2);
    });
    simGo();
    eventFuncList.curSize = 0;
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Need non-zero time step"});
    EXPECT_FALSE(isSimRunning());
    EXPECT_EQ(outputOf(integ), 42);
    EXPECT_TRUE(trace.times.empty());
}

TEST_F(RunLoop, AnUnknownMethodRunsAsEulerOrAbortsTheRun) {
    simSettings.integrationMethod = 180;
    Node* integ = makeActingRamp();
    queueMessageBoxAnswers({IDIGNORE});
    simGo();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Unknown integration method, switching to Euler"});
    EXPECT_NEAR(outputOf(integ), 1.0, 1e-12);
    EXPECT_EQ(simSettings.integrationMethod, 180);

    clearMessageBoxLog();
    setMatIndexOrigin(0);
    setTestClock(9000); // the last run started 4 seconds ago
    queueMessageBoxAnswers({IDABORT});
    EXPECT_THROW(simGo(), PanicError);
    // Before the run starts, t is where the last run left it and no real second has passed.
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"Unknown integration method, switching to Euler",
                                        "Simulation aborted at 1 simulated seconds\n 0 real seconds"}));
    EXPECT_FALSE(isSimRunning());
    EXPECT_EQ(simStopCode, 1);
    EXPECT_EQ(setMatIndexOrigin(1), 0); // put back by the run on its way out
}

void panicNow() {
    panic(5);
}

TEST_F(RunLoop, APanicDuringARunAbortsItAndPutsTheRunStateBack) {
    static int ends;
    ends = 0;
    registerEventFunc([](int code, int, int) {
        if (code == EVT_SIM_END) ends++;
    });
    simSettings.rangeStart = 0.2;
    act = panicNow;
    makeActingRamp();
    setMatIndexOrigin(0);
    EXPECT_THROW(simGo(), PanicError);
    act = nullptr;
    eventFuncList.curSize = 0;
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Simulation aborted at 0.3 simulated seconds\n 0 real seconds"});
    EXPECT_FALSE(isSimRunning());
    EXPECT_EQ(simStopCode, 1);
    EXPECT_EQ(runState.stopRequest, 0);
    EXPECT_EQ(runState.singleStep, 1);
    EXPECT_EQ(simSettings.stepSize, 0.1);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(setMatIndexOrigin(1), 0);
}

// Abort in the unconnected-input box while a Go prepares its run, seconds
// after an earlier run: the abort counts no real seconds; t is where that run left it.
TEST_F(RunLoop, AnAbortWhilePreparingCountsNoRealSeconds) {
    Node* gain = makeBlock("gain");
    makeRecorder(gain);
    simGo();
    clearMessageBoxLog();
    setTestClock(60000);
    simSettings.checkConnections = 1;
    queueMessageBoxAnswers({IDABORT});
    EXPECT_THROW(simGo(), PanicError);
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"Input 1 unconnected on gain",
                                        "Simulation aborted at 1 simulated seconds\n 0 real seconds"}));
    EXPECT_FALSE(isSimRunning());
}

// One unit, milliseconds: with a step of a millisecond a continued run's
// start tick lies as many milliseconds back as simulated time has passed.
TEST_F(RunLoop, TheRunStartTickCountsMillisecondsOfSimulatedTime) {
    plainSettings(INTEG_EULER, 0.001, 0.01);
    makeActingRamp();
    simGo();
    EXPECT_EQ(getRunStartTick(), 5000);
    simStopCode = 1;
    simSettings.currentTime = 0.004;
    setTestClock(7000);
    simContinue();
    EXPECT_EQ(getRunStartTick(), 7000 - 5);
}

// Paced runs take at least their simulated time on the wall clock; only a
// lower bound is checked, never a speed.
TEST_F(RunLoop, ARunInRealTimeKeepsPaceWithTheClock) {
    releaseTestClock();
    plainSettings(INTEG_EULER, 0.02, 0.2);
    simSettings.realTime = 1;
    makeActingRamp();
    DWORD start = GetTickCount();
    simGo();
    EXPECT_GE(GetTickCount() - start, 190u);
    EXPECT_EQ(trace.times.size(), 11u);
}

// A paced run sleeps between its steps instead of keeping a processor busy:
// its processor time is a small part of the wall-clock time it takes. (A
// loaded machine only lowers a busy loop's share, so this cannot fail falsely.)
TEST_F(RunLoop, ARunInRealTimeSleepsBetweenItsSteps) {
    releaseTestClock();
    plainSettings(INTEG_EULER, 0.05, 0.4);
    simSettings.realTime = 1;
    makeActingRamp();
    auto cpuSeconds = [] {
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
               double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-6;
    };
    double cpuBefore = cpuSeconds();
    DWORD start = GetTickCount();
    simGo();
    double wall = double(GetTickCount() - start) * 1e-3;
    EXPECT_GE(wall, 0.39);
    EXPECT_LT(cpuSeconds() - cpuBefore, 0.3 * wall);
}

namespace {

// The held clock moves one millisecond per message pumped, from a message
// that posts itself again; the first evaluation of the run starts it.
LRESULT tickOnMessage(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_USER) return DefWindowProc(w, message, wParam, lParam);
    advanceTestClock(1);
    PostMessage(w, WM_USER, 0, 0);
    return 0;
}

HWND ticker;
WPARAM tickerStart; // the first message's wParam
bool tickerStarted;

int startTickerOnce(Node* node) {
    if (!tickerStarted) PostMessage(ticker, WM_USER, tickerStart, 0);
    tickerStarted = true;
    node->value.v.dbl = getInputDouble(node, 1);
    return 0;
}

// A paced Go of the settings given, the ticker's class made from proc; the
// milliseconds the run took on the held clock.
DWORD pacedRunWithTicker(const char* className, WNDPROC proc, WPARAM start = 0) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    RegisterClass(&wc);
    ticker = CreateWindow(className, "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    tickerStart = start;
    tickerStarted = false;
    simSettings.realTime = 1;
    static NodeGenInfo* row = rowWith("gain", startTickerOnce);
    Node* first = makeFrom(row);
    wireBlocks(makeConst(1), 1, first, 1);
    makeRecorder(first);
    DWORD before = GetTickCount();
    simGo();
    return DWORD(GetTickCount() - before);
}

} // namespace

// Steps shorter than a tick are paced from t as simulated time since the
// range start: a range that starts at 3 s does not first wait 3 s.
TEST_F(RunLoop, AShortPacedStepWaitsOnlyForTheSimulatedTimeOfTheRun) {
    plainSettings(INTEG_EULER, 0.0001, 3.01);
    simSettings.rangeStart = simSettings.currentTime = 3.0;
    DWORD took = pacedRunWithTicker("RunTicker", tickOnMessage);
    EXPECT_EQ(trace.times.size(), 101u);
    EXPECT_LT(took, 200u); // 10 ms simulated, about a tick per step pumped
}

// Adaptive RK5 takes several steps to a display step here; each waits for
// the simulated time it reached, so half a second of simulated time takes
// half a second of the clock, not a display step per step.
TEST_F(RunLoop, APacedAdaptiveRunKeepsToSimulatedTime) {
    static int steps;
    steps = 0;
    registerEventFunc([](int code, int, int) {
        if (code == EVT_DISPLAY_STEP) steps++;
    });
    plainSettings(INTEG_ADAPTIVE_RK5, 0.01, 0.5);
    simSettings.maxTruncationError = 1e-13;
    Oscillator o = makeOscillator();
    setBoth(o.x1, 1, 100.0);
    DWORD took = pacedRunWithTicker("RunTicker", tickOnMessage);
    eventFuncList.curSize = 0;
    EXPECT_GT(steps, 200); // 50 display steps
    EXPECT_GE(took, 490u);
    EXPECT_LT(took, 700u);
}

// The millisecond counter past 2^31: a paced run still waits for its
// simulated time.
TEST_F(RunLoop, APacedRunPastTwoToThe31MillisecondsKeepsPace) {
    setTestClock(3000000000u);
    plainSettings(INTEG_EULER, 0.02, 0.2);
    DWORD took = pacedRunWithTicker("RunTicker", tickOnMessage);
    EXPECT_EQ(trace.times.size(), 11u);
    EXPECT_GE(took, 190u);
    EXPECT_EQ(getRunStartTick(), int(3000000000u));
}

namespace {

// A paced run across the counter's wrap keeps pace and ends; should it wait
// for a tick that never comes, the ticker stops it after a second.
LRESULT tickAndStopLate(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    static int ticks;
    if (message != WM_USER) return DefWindowProc(w, message, wParam, lParam);
    if (wParam) ticks = 0;
    advanceTestClock(1);
    if (++ticks == 1000) stopSimulation(2);
    PostMessage(w, WM_USER, 0, 0);
    return 0;
}

} // namespace

TEST_F(RunLoop, APacedRunAcrossTheCounterWrapKeepsPaceAndEnds) {
    setTestClock(0xFFFFFFFFu - 95);
    plainSettings(INTEG_EULER, 0.02, 0.2);
    DWORD took = pacedRunWithTicker("WrapTicker", tickAndStopLate, 1);
    EXPECT_EQ(trace.times.size(), 11u);
    EXPECT_GE(took, 190u);
    EXPECT_LT(took, 1000u);
}

// The menus show a run while it lasts; with the control panel open the panel
// shows the end of the run and no box does.
TEST_F(RunLoop, MenusFollowTheRunAndTheControlPanelTakesTheEndMessage) {
    static HMENU menu;
    static std::vector<bool> goEnabled;
    goEnabled.clear();
    menu = CreateMenu();
    AppendMenu(menu, MF_STRING, CMD_SIM_GO, "&Go");
    frameWindow = makeStopTarget();
    SetMenu(frameWindow, menu);
    registerEventFunc([](int code, int, int) {
        if (code == EVT_SIM_INIT_DONE || code == EVT_POST_SIM_END)
            goEnabled.push_back(!(GetMenuState(menu, CMD_SIM_GO, MF_BYCOMMAND) & MF_GRAYED));
    });
    controlPanelWindow = frameWindow;
    simSettings.notifySimEnd = 1;
    makeActingRamp();
    simGo();
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(goEnabled, (std::vector<bool>{false, true}));
    controlPanelWindow = nullptr;
    frameWindow = nullptr;
    eventFuncList.curSize = 0;
}

// The pump hands the open control panel its keys: Escape during a run
// reaches the panel as its Cancel button.
TEST_F(RunLoop, ThePumpGivesTheControlPanelItsKeys) {
    registerDialogTemplate("RunPanel", DialogTemplate{"Panel", 0, 0, 100, 40, 0, {}});
    static int cancels;
    cancels = 0;
    controlPanelWindow =
        CreateDialog(nullptr, "RunPanel", nullptr, [](HWND, UINT message, WPARAM wParam, LPARAM) {
            if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) cancels++;
            return INT_PTR(message == WM_COMMAND);
        });
    ASSERT_NE(controlPanelWindow, nullptr);
    act = [] { PostMessage(controlPanelWindow, WM_KEYDOWN, VK_ESCAPE, 0); };
    makeActingRamp();
    simGo();
    act = nullptr;
    DestroyWindow(controlPanelWindow);
    controlPanelWindow = nullptr;
    EXPECT_EQ(cancels, 1);
}

TEST_F(RunLoop, BlockOutputValueSumsAValueArray) {
    Node* integ = makeBlock("integrator");
    integ->value.v.dbl = 2.5;
    EXPECT_EQ(blockOutputValue(integ), 2.5);
    Node* c = makeBlock("const");
    c->value.type = T_INT;
    c->value.v.raw = 0;
    c->value.v.i32 = -4;
    EXPECT_EQ(blockOutputValue(c), -4.0);
    EXPECT_EQ(canCloseWhileRunning(), 0);
}
