// The integration methods measured against closed-form solutions: the
// global error of each fixed-step method shrinks with the step at its
// order, adaptive RK5 is of fifth order once its Richardson step is on the
// two-half-steps value, the adaptive methods meet their error setting, and
// the stated single-step values, step-size proposals and limits hold.
#include "run_test_diagram.h"
#include "sim/model/compounds.h"

#include "sim/engine/integrators.h"
#include "sim/engine/linearize.h"
#include "sim/model/events.h"
#include "sim/model/heap.h"
#include "sim/model/matrix.h"

using namespace runtest;

namespace {

struct Integrators : RunFixture {};

enum Problem { DECAY, OSCILLATOR };

// Global error at the range end of one run.
double runError(Problem problem, int method, double h, double tolerance = 1e-5, double end = 1.0) {
    clearDiagram();
    plainSettings(method, h, end);
    simSettings.maxTruncationError = tolerance;
    if (problem == DECAY) {
        Decay d = makeDecay();
        simGo();
        return std::fabs(outputOf(d.integ) - std::exp(-end));
    }
    Oscillator o = makeOscillator();
    simGo();
    return std::fabs(outputOf(o.x1) - std::cos(end));
}

double observedOrder(Problem problem, int method, double h, double tolerance = 1e-5) {
    return std::log2(runError(problem, method, h, tolerance) / runError(problem, method, h / 2, tolerance));
}

struct OrderCase {
    int method;
    double order;
    double step; // the coarser of the two steps measured
};

} // namespace

TEST_F(Integrators, FixedStepErrorsShrinkAtTheMethodsOrder) {
    const OrderCase cases[] = {
        {INTEG_EULER, 1, 0.05}, {INTEG_TRAPEZOIDAL, 2, 0.05},    {INTEG_RK2, 2, 0.05},
        {INTEG_RK4, 4, 0.1},    {INTEG_BACKWARD_EULER, 1, 0.05},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(integrationMethodName(c.method));
        EXPECT_NEAR(observedOrder(DECAY, c.method, c.step), c.order, 0.25);
        EXPECT_NEAR(observedOrder(OSCILLATOR, c.method, c.step), c.order, 0.25);
    }
    EXPECT_TRUE(boxTexts().empty());
}

// With an error setting no trial can miss, every step is the settings' step
// (the next step is capped by the maximum step), so the observed order is
// that of the accepted value: 5, where the full-step value would give 4.
TEST_F(Integrators, AdaptiveRK5IsOfFifthOrder) {
    for (Problem problem : {DECAY, OSCILLATOR}) {
        SCOPED_TRACE(problem);
        EXPECT_GT(observedOrder(problem, INTEG_ADAPTIVE_RK5, 0.25, 1e9), 4.6);
    }
}

TEST_F(Integrators, AdaptiveMethodsMeetTheirTruncationError) {
    for (int method : {INTEG_ADAPTIVE_RK5, INTEG_BULIRSH_STOER}) {
        for (double tolerance : {1e-4, 1e-7}) {
            SCOPED_TRACE(integrationMethodName(method));
            EXPECT_LT(runError(OSCILLATOR, method, 0.5, tolerance, 5.0), tolerance);
            EXPECT_LT(runError(DECAY, method, 0.5, tolerance, 5.0), tolerance);
        }
    }
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(Integrators, EulerOnAConstantDerivativeGivesTheStepMultiples) {
    Node* integ = makeBlock("integrator");
    wireBlocks(makeConst(1.0), 1, integ, 1);
    makeRecorder(integ);
    simGo();
    ASSERT_EQ(trace.values.size(), 11u);
    double x = 0;
    for (size_t k = 0; k < trace.values.size(); k++) {
        EXPECT_EQ(trace.values[k], x) << k;
        x += 0.1 * 1.0;
    }
}

TEST_F(Integrators, RK4OneStepOfGrowthHasTheClassicalWeights) {
    plainSettings(INTEG_RK4, 0.1, 0.1);
    Node* integ = makeBlock("integrator");
    wireBlocks(integ, 1, integ, 1);
    setBoth(integ, 1, 1.0);
    makeRecorder(integ);
    simGo();
    ASSERT_EQ(trace.values.size(), 2u);
    EXPECT_NEAR(trace.values[1], 1.105171, 5e-7);
    double f0 = 1, f1 = 1 + 0.05 * f0, f2 = 1 + 0.05 * f1, f3 = 1 + 0.1 * f2;
    EXPECT_DOUBLE_EQ(trace.values[1], 1 + 0.1 / 6 * (f0 + 2 * f1 + 2 * f2 + f3));
}

// One adaptive step taken by hand at t = 0 as the run loop would take it
// after the display pass at 0: the derivatives at 0 given, the next display
// time one display step ahead.
void prepareOneStep(int method, double h, double tolerance, double maxStep, double nextDisplay) {
    simSettings.integrationMethod = int16_t(method);
    simSettings.stepSize = simSettings.displayStep = h;
    simSettings.maxTruncationError = tolerance;
    buildExecutionOrder(true);
    for (unsigned i = 0; i < integratorList.curSize; i++)
        initStateBlockForRun(static_cast<Node*>(integratorList.items[i]));
    prepareIntegration();
    simSettings.maxStepSize = maxStep;
    runState.nextStep = h;
    runState.nextDisplayTime = nextDisplay;
    simSettings.firstPass = 1;
    evaluateExecutionList();
    resetIntegrators(setIntegratorDerivative);
}

struct ProposalCase {
    int method;
    double maxStep;
    double nextDisplay;
    double next; // the next step proposed after an easy first step of 0.1
};

TEST_F(Integrators, EasyStepsProposeTheirNextStep) {
    const ProposalCase cases[] = {
        {INTEG_ADAPTIVE_RK5, 0.1, 0.1, 0.1},   // 4 h, capped by the maximum step
        {INTEG_ADAPTIVE_RK5, 1.0, 10, 0.4},    // 4 h
        {INTEG_ADAPTIVE_RK5, 1.0, 0.25, 0.15}, // shortened to end on the display time
        {INTEG_BULIRSH_STOER, 1.0, 10, 0.3},   // accepted at n = 8: 24 / 8 h
    };
    for (const ProposalCase& c : cases) {
        SCOPED_TRACE(integrationMethodName(c.method));
        clearDiagram();
        Decay d = makeDecay();
        prepareOneStep(c.method, 0.1, 1e9, c.maxStep, c.nextDisplay);
        stepRoutineFor(c.method)();
        EXPECT_DOUBLE_EQ(simSettings.stepSize, 0.1);
        EXPECT_DOUBLE_EQ(simSettings.currentTime, 0.0);
        EXPECT_NEAR(runState.nextStep, c.next, 1e-15);
        EXPECT_NEAR(outputOf(d.integ), std::exp(-0.1), 1e-6);
        EXPECT_EQ(runState.integrationStage, 0);
    }
}

// A pulse-train-like event 0.03 after the start of every trial step.
int evaluations;
int offerEventAt003(Node* node) {
    evaluations++;
    double dt = 0.03;
    if (simSettings.currentTime > runState.stepStartTime + dt &&
        (!runState.inStepEvent || dt < runState.timeToEvent)) {
        runState.inStepEvent = true;
        runState.timeToEvent = dt;
    }
    node->value.v.dbl = getInputDouble(node, 1);
    return 0;
}

TEST_F(Integrators, AnEventInsideTheTrialStepShortensIt) {
    static NodeGenInfo* row = rowWith("gain", offerEventAt003);
    const std::pair<int, double> cases[] = {{INTEG_ADAPTIVE_RK5, 0.03}, {INTEG_BULIRSH_STOER, 0.03 / 16}};
    for (auto [method, taken] : cases) {
        SCOPED_TRACE(integrationMethodName(method));
        clearDiagram();
        Decay d = makeDecay();
        Node* watcher = makeNode(row, 0, 0, -1, -1);
        wireBlocks(d.integ, 1, watcher, 1);
        makeRecorder(watcher);
        prepareOneStep(method, 0.1, 1e9, 0.1, 0.1);
        stepRoutineFor(method)();
        EXPECT_DOUBLE_EQ(simSettings.stepSize, taken);
        EXPECT_NEAR(outputOf(d.integ), std::exp(-taken), 1e-9);
        EXPECT_FALSE(runState.inStepEvent);
        EXPECT_DOUBLE_EQ(runState.stepStartTime, taken);
    }
}

TEST_F(Integrators, AnIterationLimitOfZeroOrLessStillRunsOneTrial) {
    static NodeGenInfo* row = rowWith("gain", offerEventAt003);
    for (int limit : {0, -3, 1}) {
        SCOPED_TRACE(limit);
        clearDiagram();
        Decay d = makeDecay();
        Node* counter = makeNode(row, 0, 0, -1, -1);
        wireBlocks(d.integ, 1, counter, 1);
        makeRecorder(counter);
        prepareOneStep(INTEG_ADAPTIVE_RK5, 0.01, 1e-30, 0.01, 0.01);
        simSettings.maxIterations = limit;
        evaluations = 0;
        adaptiveRK5Method();
        EXPECT_EQ(evaluations, 10);
        EXPECT_NEAR(outputOf(d.integ), std::exp(-0.01), 1e-12);
    }
}

// x' = x * x from 1 escapes at t = 1. Adaptive RK5 shrinks its steps
// towards that point no further than the minimum step, so the run still
// reaches its end; a guard stops a run that would never end.
int stepPasses;
void stopAfterManyPasses(int code, int, int) {
    if (code == EVT_DISPLAY_STEP && ++stepPasses == 100000) stopSimulation(2);
}

TEST_F(Integrators, AdaptiveRK5PassesAPointWhereTheSolutionEscapes) {
    plainSettings(INTEG_ADAPTIVE_RK5, 0.1, 2.0);
    Node* integ = makeBlock("integrator");
    setBoth(integ, 1, 1.0);
    Node* square = makeBlock("*");
    wireBlocks(integ, 1, square, 1);
    wireBlocks(integ, 1, square, 2);
    wireBlocks(square, 1, integ, 1);
    makeRecorder(integ);
    stepPasses = 0;
    registerEventFunc(stopAfterManyPasses);
    simGo();
    eventFuncList.curSize = 0;
    EXPECT_LT(stepPasses, 100000);
    EXPECT_EQ(simStopCode, 0);
    ASSERT_EQ(trace.times.size(), 21u);
    EXPECT_NEAR(trace.times.back(), 2.0, 1e-12);
    EXPECT_NEAR(trace.values[5], 2.0, 1e-6); // 1 / (1 - t) before the escape
}

// A stop asked for between two display times of an adaptive run, where the
// steps are shorter than the display step: the run integrates on to the
// next display time, names the last displayed one as its stop time, and a
// Continue resumes at the next display time as the uninterrupted run goes.
void stopOnceAfterTwoTenths(int code, int, int) {
    static bool asked;
    if (code != EVT_DISPLAY_STEP) return;
    if (simSettings.currentTime < 1e-12) asked = false;
    if (asked || simSettings.currentTime < 0.2 + 1e-9) return;
    asked = true;
    stopSimulation(2);
}

TEST_F(Integrators, AStopBetweenAdaptiveDisplayTimesNamesTheLastDisplayedTime) {
    const std::pair<int, double> cases[] = {{INTEG_ADAPTIVE_RK5, -1}, {INTEG_BULIRSH_STOER, -50}};
    for (auto [method, rate] : cases) {
        SCOPED_TRACE(integrationMethodName(method));
        clearDiagram();
        plainSettings(method, 0.1, 1.0);
        simSettings.maxTruncationError = 1e-10;
        Decay d = makeDecay();
        setBoth(d.gain, 1, rate);
        trace = Trace{};
        simGo();
        const Trace whole = trace;
        ASSERT_EQ(whole.times.size(), 11u);

        simSettings.notifySimEnd = 1;
        clearMessageBoxLog();
        trace = Trace{};
        registerEventFunc(stopOnceAfterTwoTenths);
        simGo();
        eventFuncList.curSize = 0;
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"Simulation stopped at time = 0.2"});
        EXPECT_NEAR(simSettings.currentTime, 0.2, 1e-12);
        ASSERT_EQ(trace.times.size(), 3u);
        EXPECT_NEAR(outputOf(d.integ), std::exp(rate * 0.3), 1e-9); // integrated to the next display time

        simSettings.notifySimEnd = 0;
        simContinue();
        ASSERT_EQ(trace.times.size(), whole.times.size());
        for (size_t k = 0; k < whole.times.size(); k++) {
            EXPECT_NEAR(trace.times[k], whole.times[k], 1e-12) << k;
            EXPECT_NEAR(trace.values[k], whole.values[k], 1e-9) << k;
        }
    }
}

TEST_F(Integrators, BulirschStoerStopsTheRunWhenItsStepUnderflows) {
    plainSettings(INTEG_BULIRSH_STOER, 0.1, 1.0);
    simSettings.maxTruncationError = 0;
    simSettings.notifySimEnd = 1;
    simSettings.rangeStart = simSettings.currentTime = 1.0;
    simSettings.rangeEnd = 2.0;
    Decay d = makeDecay();
    simGo();
    // The step that takes the stop request integrates once more and
    // underflows again, without a second box; the stop names the last
    // displayed time, the range start, never a time before the run began.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Bulirsh Stoer step size underflow",
                                                    "Simulation stopped at time = 1"}));
    EXPECT_EQ(simStopCode, 2);
    EXPECT_FALSE(isSimRunning());
    EXPECT_EQ(outputOf(d.integ), 1.0); // no failed attempt left its estimate behind
}

// relay(sin 3t) switches at every multiple of pi / 3: with a tolerance of
// 1e-9 the steps across a switch are far below the minimum step size of
// RK5, yet they move t, so the run goes on to its end without a box.
TEST_F(Integrators, BulirschStoerPassesItsSwitchesWithTinySteps) {
    setTestClock(5000); // the box counts real seconds: none pass
    plainSettings(INTEG_BULIRSH_STOER, 0.01, 4.0);
    simSettings.maxTruncationError = 1e-9;
    simSettings.notifySimEnd = 1;
    Node* wave = makeBlock("sinusoid");
    setBoth(wave, 2, 3.0);
    Node* relay = makeBlock("relay");
    wireBlocks(wave, 1, relay, 1);
    Node* integ = makeBlock("integrator");
    wireBlocks(relay, 1, integ, 1);
    makeRecorder(integ);
    simGo();
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Simulation complete in 4 simulated seconds\n 0 real seconds"});
    EXPECT_EQ(simStopCode, 0);
    double pi = std::acos(-1.0);
    EXPECT_NEAR(outputOf(integ), 4 * pi / 3 - 4, 1e-6); // +1, -1, +1 over pi / 3 each, then -1 from pi
}

// Blocks deleted and added between a Stop and Continue under backward Euler:
// the state vector and state lists follow the integrators the Continue
// finds, so the kept ones go on as an uninterrupted run does and the new
// ones integrate from the step the Continue starts at.
TEST_F(Integrators, BackwardEulerFollowsBlocksChangedBetweenStopAndContinue) {
    plainSettings(INTEG_BACKWARD_EULER, 0.1, 1.0);
    Decay d = makeDecay();
    Node* gone = makeBlock("integrator");
    wireBlocks(makeConst(3), 1, gone, 1);
    static bool stopped;
    stopped = false;
    act = [] {
        if (!stopped) stopSimulation(2);
        stopped = true;
    };
    makeActingRamp();
    simGo();
    act = nullptr;
    ASSERT_EQ(simStopCode, 2);
    EXPECT_NEAR(simSettings.currentTime, 0.5, 1e-12);
    deleteNode(gone, 1);
    std::vector<Node*> added;
    for (int i = 0; i < 3; i++) {
        added.push_back(makeBlock("integrator"));
        Node* rate = makeBlock("gain");
        setBoth(rate, 1, 2.0);
        wireBlocks(d.integ, 1, rate, 1);
        wireBlocks(rate, 1, added.back(), 1);
        makeRecorder(added.back());
    }
    simContinue();
    EXPECT_EQ(simStopCode, 0);
    EXPECT_NEAR(outputOf(d.integ), std::pow(1 / 1.1, 10), 1e-12); // x' = -x, ten implicit steps
    double x = std::pow(1 / 1.1, 6), sum = 0; // the new ones: 2 x at the end of each of four steps
    for (int k = 1; k <= 4; k++)
        sum += 0.1 * 2 * x * std::pow(1 / 1.1, k);
    for (Node* n : added)
        EXPECT_NEAR(outputOf(n), sum, 1e-12);
}

// x' = 1000 x from 1 soon grows faster than an absolute error of 1e-5 lets
// Bulirsh-Stoer follow: its steps creep on, far below the minimum step size
// (a floor of adaptive RK5 alone), until a step no longer moves t; there the
// step underflows, once, and the run stops by itself.
TEST_F(Integrators, BulirschStoerUnderflowsOnlyWhereItsStepNoLongerMovesTime) {
    plainSettings(INTEG_BULIRSH_STOER, 0.1, 1.0);
    simSettings.notifySimEnd = 1;
    Decay d = makeDecay();
    setBoth(d.gain, 1, 1000);
    simGo();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Bulirsh Stoer step size underflow",
                                                    "Simulation stopped at time = 0"}));
    EXPECT_EQ(simStopCode, 2);
    EXPECT_TRUE(std::isfinite(outputOf(d.integ)));
    EXPECT_GT(outputOf(d.integ), 1e10); // followed far past where a step of 1e-6 was too long
}

// resetIntegrator: input 1 derivative, 2 reset, 3 reset value.
TEST_F(Integrators, AHeldResetIntegratorKeepsItsResetValueUnderEveryMethod) {
    for (int method = INTEG_EULER; method <= INTEG_BACKWARD_EULER; method++) {
        SCOPED_TRACE(integrationMethodName(method));
        clearDiagram();
        trace = Trace{};
        plainSettings(method, 0.1, 0.5);
        Node* integ = makeBlock("resetIntegrator");
        wireBlocks(makeConst(1), 1, integ, 1);
        wireBlocks(makeConst(1), 1, integ, 2);
        wireBlocks(makeConst(5), 1, integ, 3);
        makeRecorder(integ);
        simGo();
        ASSERT_EQ(trace.values.size(), 6u);
        for (size_t k = 1; k < trace.values.size(); k++)
            EXPECT_EQ(trace.values[k], 5.0) << k;
        EXPECT_EQ(outputOf(integ), 5.0);
    }
}

// limitedIntegrator: input 1 derivative, 2 upper bound, 3 lower bound.
// Under every method the step that reaches the bound already shows it.
TEST_F(Integrators, ALimitedIntegratorStaysAtItsBoundAndLeavesItInward) {
    for (int method = INTEG_EULER; method <= INTEG_BACKWARD_EULER; method++) {
        SCOPED_TRACE(integrationMethodName(method));
        clearDiagram();
        trace = Trace{};
        plainSettings(method, 0.1, 2.0);
        Node* integ = makeBlock("limitedIntegrator");
        Node* slope = makeConst(1);
        wireBlocks(slope, 1, integ, 1);
        wireBlocks(makeConst(1), 1, integ, 2);
        wireBlocks(makeConst(0), 1, integ, 3);
        makeRecorder(integ);
        simGo();
        ASSERT_EQ(trace.values.size(), 21u);
        for (size_t k = 11; k < trace.values.size(); k++)
            EXPECT_EQ(trace.values[k], 1.0) << k;
        EXPECT_NEAR(trace.values[5], 0.5, 1e-12);

        setBoth(slope, 1, -1);
        trace = Trace{};
        plainSettings(method, 0.1, 0.5);
        buildExecutionOrder(true);
        for (unsigned i = 0; i < integratorList.curSize; i++)
            setBoth(static_cast<Node*>(integratorList.items[i]), 1, 1.0);
        runSimulation(0);
        EXPECT_NEAR(trace.values.back(), 0.5, 1e-12);
    }
}

// The Jacobian backward Euler steps with: exact for a linear derivative
// whatever the state's value, the state left as it was, and the analysis
// mode on from the state list until the next run starts.
TEST_F(Integrators, TheJacobianOfALinearDerivativeIsExact) {
    Decay d = makeDecay();
    buildExecutionOrder(true);
    setSimRunning(false);
    List states{}, derivs{};
    EXPECT_EQ(getStateDerivList(&states, &derivs, &integratorList, nullptr), 0);
    EXPECT_TRUE(isAnalyzeMode());
    ASSERT_EQ(states.curSize, 1u);
    EXPECT_EQ(states.items[0], &d.integ->value.v.dbl);
    EXPECT_EQ(derivs.items[0], &d.gain->value.v.dbl);
    MATRIX* a = matDecl(1, 1);
    for (double x : {0.0, 1.0, 100.0}) {
        d.integ->value.v.dbl = x;
        EXPECT_EQ(
            calcACMatrix(a, nullptr, nullptr, &executionList, &states, &derivs, 0, nullptr, nullptr, nullptr),
            1);
        EXPECT_DOUBLE_EQ(a->el[0], -1.0) << x;
        EXPECT_EQ(d.integ->value.v.dbl, x);
    }
    gfree(a);
    releaseList(&states);
    releaseList(&derivs);
    simGo();
    EXPECT_FALSE(isAnalyzeMode());
}
