// The source blocks through their table rows: the time functions at hand-
// worked times, the shared random generator behind noise and gaussian (after
// seed 1: 41, 18467, 6334), the display-step sampling of both, the PRBS
// register's period of 2^g - 1 for every length and its shared state, and
// the pulse train's one step per pulse.
#include "block_test_harness.h"
#include "platform/window.h"
#include "platform/window_test.h"
#include "run_test_diagram.h"
#include "sim/engine/arith_blocks.h"
#include "sim/engine/exec_order.h"
#include "sim/engine/run_hooks.h"
#include "sim/engine/run_loop.h"
#include "sim/engine/run_state.h"
#include "sim/engine/signals.h"
#include "sim/engine/source_blocks.h"
#include "sim/model/random.h"

#include <cmath>

using namespace blocktest;

namespace {

struct Sources : BlockTest {
    void SetUp() override {
        BlockTest::SetUp();
        queueMessageBoxAnswers(std::vector<int>(8, IDIGNORE));
    }
    double at(Node* node, double t) {
        simSettings.currentTime = t;
        evaluate(node);
        return output(node);
    }
};

struct TimeCase {
    const char* type;
    std::vector<double> params; // working bank from parameter 1; empty keeps the defaults
    double t0;
    double t;
    double expected;
};

const TimeCase timeCases[] = {
    {"ramp", {}, 0, 2.5, 2.5},
    {"ramp", {1, 2}, 0, 0, -2},
    {"ramp", {1, 2}, 0, 2, 2},
    {"parabola", {}, 0, 3, 9},
    {"parabola", {1, 0.5}, 0, 0, 0.5},
    {"sinusoid", {}, 0, 0.5, 0.479425538604203},
    {"sinusoid", {0.5, 2, 3}, 0, 1.25, 3 * 0.997494986604054},
    {"step", {}, 0, 0, 1},
    {"step", {1, 4}, 0, 0.99, 0},
    {"step", {1, 4}, 0, 1, 4},
    {"step", {1, 4}, 5, 1, 0},
    {"step", {1, 4}, 5, 5.99, 0},
    {"step", {1, 4}, 5, 6, 4},
    {"const", {}, 0, 3, 1},
    {"const", {-2.5}, 0, 3, -2.5},
    {"slider", {}, 0, 3, 0},
    {"slider", {42}, 0, 3, 42},
};

} // namespace

TEST_F(Sources, TimeFunctionsAndValues) {
    for (const TimeCase& c : timeCases) {
        SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.t));
        Node* node = makeBlock(c.type);
        for (size_t i = 0; i < c.params.size(); i++)
            node->param[i] = c.params[i];
        simSettings.rangeStart = c.t0;
        EXPECT_NEAR(at(node, c.t), c.expected, 1e-12);
        freeNode(node);
    }
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(Sources, ButtonGivesItsStateAsAnInteger) {
    Node* node = makeBlock("button");
    node->value.type = T_INT;
    node->curState = 1;
    evaluate(node);
    EXPECT_EQ(node->value.v.i32, 1);
    node->curState = 0;
    evaluate(node);
    EXPECT_EQ(node->value.v.i32, 0);
    freeNode(node);
}

TEST_F(Sources, RandomSequenceAfterSeedOne) {
    dravelSrand(1);
    EXPECT_EQ(dravelRand(), 41);
    EXPECT_EQ(dravelRand(), 18467);
    EXPECT_EQ(dravelRand(), 6334);
}

// Noise samples rand() / 32767 once per display step, whatever the step h,
// and only from t0 + delay on.
TEST_F(Sources, NoiseSamplesOncePerDisplayStep) {
    Node* node = makeBlock("noise");
    setAuxParam(node, 1, 0.02);
    initNodeForSim(node);
    EXPECT_EQ(node->param[1], -1e38);
    dravelSrand(1);
    simSettings.stepSize = 0.0025; // an adaptive method's shorter step
    EXPECT_EQ(at(node, 0.0), 0.0);
    EXPECT_EQ(at(node, 0.01), 0.0);
    EXPECT_DOUBLE_EQ(at(node, 0.02), 41.0 / 32767);
    EXPECT_DOUBLE_EQ(at(node, 0.0225), 41.0 / 32767);
    EXPECT_DOUBLE_EQ(at(node, 0.0275), 41.0 / 32767);
    EXPECT_DOUBLE_EQ(at(node, 0.03), 18467.0 / 32767);
    EXPECT_DOUBLE_EQ(at(node, 0.04), 6334.0 / 32767);
    freeNode(node);
}

// The first three samples after seed 1 are sums of the first 36 values.
TEST_F(Sources, GaussianFollowsTheGenerator) {
    dravelSrand(1);
    double sums[3] = {};
    for (double& sum : sums)
        for (int i = 0; i < 12; i++)
            sum += dravelRand() / 32767.0;
    Node* node = makeBlock("gaussian");
    setAuxParam(node, 1, 2);
    setAuxParam(node, 2, 0.5);
    initNodeForSim(node);
    dravelSrand(1);
    for (int k = 0; k < 3; k++) {
        EXPECT_DOUBLE_EQ(at(node, 0.01 * k), (sums[k] - 6) * 0.5 + 2);
        EXPECT_DOUBLE_EQ(at(node, 0.01 * k + 0.005), (sums[k] - 6) * 0.5 + 2); // held within the step
    }
    node->param[1] = 0;
    for (int k = 3; k < 6; k++)
        EXPECT_EQ(at(node, 0.01 * k), 2);
    freeNode(node);
}

// One shift per sampling interval; the output sequence repeats after
// 2^g - 1 shifts and not before, for every register length from 2 to 11.
TEST_F(Sources, PrbsPeriodIsTwoToTheLengthMinusOne) {
    for (int g = 2; g <= PRBS_MAX_LENGTH; g++) {
        SCOPED_TRACE(g);
        Node* node = makeBlock("PRBS");
        setAuxParam(node, 1, g);
        setAuxParam(node, 3, 1.0);
        initNodeForSim(node);
        const int period = (1 << g) - 1;
        std::vector<double> out;
        for (int k = 0; k < 3 * period; k++)
            out.push_back(at(node, k));
        for (int k = 0; k + period < int(out.size()); k++)
            ASSERT_EQ(out[k], out[k + period]) << "shift " << k;
        for (int p = 1; p < period; p++) {
            bool repeats = true;
            for (int k = 0; k + p < int(out.size()) && repeats; k++)
                repeats = out[k] == out[k + p];
            EXPECT_FALSE(repeats) << "shorter period " << p;
        }
        int ones = 0;
        for (int k = 0; k < period; k++)
            ones += out[k] > 0;
        EXPECT_EQ(ones, (period + 1) / 2) << "a maximal sequence has one +1 more than -1";
        freeNode(node);
    }
}

TEST_F(Sources, PrbsHoldsBetweenShiftsAndAlternatesForLengthOne) {
    Node* node = makeBlock("PRBS");
    setAuxParam(node, 1, 1);
    setAuxParam(node, 2, 2.5);
    initNodeForSim(node);
    EXPECT_EQ(node->param[2], -1);
    EXPECT_EQ(at(node, 0.0), -2.5);
    EXPECT_EQ(at(node, 0.01), -2.5); // the 0.05 s interval has not passed
    EXPECT_EQ(at(node, 0.05), 2.5);
    EXPECT_EQ(at(node, 0.1), -2.5);
    freeNode(node);
}

// Lengths outside the register's 1 to 11 cells are held to the nearest end.
TEST_F(Sources, PrbsLengthOutsideTheRegisterIsHeld) {
    struct Case {
        double length;
        int actsAs;
    };
    for (Case c : {Case{0, 1}, Case{-3, 1}, Case{12, 11}, Case{1e300, 11}, Case{std::nan(""), 1}}) {
        SCOPED_TRACE(c.length);
        Node* node = makeBlock("PRBS");
        Node* reference = makeBlock("PRBS");
        setAuxParam(node, 1, c.length);
        setAuxParam(reference, 1, c.actsAs);
        std::vector<double> got, want;
        for (Node* n : {node, reference}) {
            initNodeForSim(n);
            for (int k = 0; k < 40; k++)
                (n == node ? got : want).push_back(at(n, 0.05 * k));
        }
        EXPECT_EQ(got, want);
        freeNode(node);
        freeNode(reference);
    }
}

// Both blocks shift the one register: each sees the next bit.
TEST_F(Sources, TwoPrbsBlocksAdvanceOneRegister) {
    Node* a = makeBlock("PRBS");
    Node* b = makeBlock("PRBS");
    Node* alone = makeBlock("PRBS");
    for (Node* n : {a, b, alone})
        setAuxParam(n, 1, 4);
    initNodeForSim(alone);
    std::vector<double> single;
    for (int k = 0; k < 8; k++)
        single.push_back(at(alone, 0.05 * k));
    initNodeForSim(a);
    initNodeForSim(b);
    std::vector<double> shared;
    for (int k = 0; k < 4; k++) {
        shared.push_back(at(a, 0.05 * k));
        shared.push_back(at(b, 0.05 * k));
    }
    EXPECT_EQ(shared, single);
    for (Node* n : {a, b, alone})
        freeNode(n);
}

// Interval 0.1 with step 0.01: exactly one step per multiple of 0.1 after
// the delay fires.
TEST_F(Sources, PulseTrainFiresOnceNearEachPulse) {
    Node* node = makeBlock("pulseTrain");
    node->value.type = T_INT;
    node->param[0] = 0.05;
    node->param[1] = 0.1;
    std::vector<int> fired;
    for (int k = 0; k <= 40; k++) {
        simSettings.currentTime = k * 0.01;
        evaluate(node);
        if (node->value.v.i32) fired.push_back(k);
    }
    EXPECT_EQ(fired, (std::vector<int>{5, 15, 25, 35}));
    EXPECT_TRUE(messageBoxLog().empty());
    freeNode(node);
}

TEST_F(Sources, PulseTrainInputsGiveDelayAndInterval) {
    Node* node = makeBlock("pulseTrain", 2, -1);
    node->value.type = T_INT;
    Signal delay = dbl(0), interval = dbl(0.03);
    feed(node, {&delay, &interval});
    std::vector<int> fired;
    for (int k = 0; k <= 10; k++) {
        simSettings.currentTime = k * 0.01;
        evaluate(node);
        if (node->value.v.i32) fired.push_back(k);
    }
    EXPECT_EQ(fired, (std::vector<int>{0, 3, 6, 9}));
    freeNode(node);
}

TEST_F(Sources, PulseTrainShorterThanTheStepPulsesEveryStep) {
    Node* node = makeBlock("pulseTrain");
    node->value.type = T_INT;
    node->param[1] = 0.005;
    for (int k = 0; k < 5; k++) {
        simSettings.currentTime = k * 0.01;
        evaluate(node);
        EXPECT_EQ(node->value.v.i32, 1);
    }
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"PulseTrain interval smaller than simulation step size"});
    EXPECT_TRUE(node->errorMark);
    freeNode(node);
}

TEST_F(Sources, RealTimeCountsMillisecondsFromTheRunStart) {
    Node* node = makeBlock("realTime");
    evaluate(node);
    EXPECT_EQ(output(node), double(int64_t(GetTickCount()) - getRunStartTick()));
    freeNode(node);
}

// The millisecond counter is 32 bits: a run that starts past 2^31 counts
// from 0, and one across the counter's wrap keeps counting up.
struct RealTimeRun : runtest::RunFixture {};

TEST_F(RealTimeRun, CountsFromTheRunStartPastTwoToThe31AndAcrossTheWrap) {
    setTestClock(3000000000u);
    Node* node = runtest::makeBlock("realTime");
    runtest::makeRecorder(node);
    simGo();
    EXPECT_EQ(runtest::trace.values, std::vector<double>(11, 0.0));
    setTestClock(0xFFFFFF00u);
    simGo();
    setTestClock(0x100);
    evaluate(node);
    EXPECT_EQ(output(node), 512);
}

// With an adaptive method and integrators the pulse is located: inside the
// step it records the time to its edge from the step start, beyond the next
// display time it waits as a pending crossing, the earliest one kept.
TEST_F(Sources, PulseTrainOffersItsEdgesToAnAdaptiveMethod) {
    Node* node = makeBlock("pulseTrain");
    Node* integrator = makeBlock("integrator");
    node->value.type = T_INT;
    node->param[1] = 0.1;
    simSettings.integrationMethod = INTEG_ADAPTIVE_RK5;
    addListMember(&integratorList, integrator);
    RunState saved = runState;

    runState.inStepEvent = false;
    runState.pendingCrossing = false;
    runState.nextDisplayTime = 0.11;
    runState.stepStartTime = 0.07;
    simSettings.currentTime = 0.1;
    evaluate(node);
    EXPECT_TRUE(runState.inStepEvent);
    EXPECT_NEAR(runState.timeToEvent, 0.03, 1e-12);
    EXPECT_EQ(node->value.v.i32, 0);

    runState.stepStartTime = 0.1;
    runState.inStepEvent = false;
    evaluate(node);
    EXPECT_EQ(runState.timeToEvent, 0);
    EXPECT_EQ(node->value.v.i32, 1);

    runState.nextDisplayTime = 0.09;
    runState.crossingTime = 0.5;
    runState.pendingCrossing = true;
    evaluate(node);
    EXPECT_NEAR(runState.crossingTime, 0.1, 1e-12);
    EXPECT_EQ(node->value.v.i32, 0);
    runState.crossingTime = 0.095;
    evaluate(node);
    EXPECT_EQ(runState.crossingTime, 0.095);

    runState = saved;
    integratorList.curSize--;
    freeNode(integrator);
    freeNode(node);
}

// Pulses as the run sees them: the pulse train's output at each evaluation
// of the run loop itself (not the stages inside an integration step), with
// the train feeding an integrator that counts its pulses, so every method's
// own stepping takes part.
namespace {

std::vector<double> pulseTimes;

int probePulse(Node* node) {
    double v = getInputDouble(node, 1);
    if (!runState.integrating && v != 0 &&
        (pulseTimes.empty() || simSettings.currentTime - pulseTimes.back() > 0.05))
        pulseTimes.push_back(simSettings.currentTime);
    node->value.v.dbl = v;
    return 0;
}

std::vector<double> runPulses(int method, double delay) {
    static NodeGenInfo* row = runtest::rowWith("gain", probePulse);
    clearDiagram();
    runtest::plainSettings(method, 0.01, 1.0);
    Node* train = runtest::makeBlock("pulseTrain");
    runtest::setBoth(train, 1, delay);
    runtest::setBoth(train, 2, 0.1);
    Node* probe = runtest::makeFrom(row);
    runtest::wireBlocks(train, 1, probe, 1);
    Node* counter = runtest::makeBlock("integrator");
    runtest::wireBlocks(probe, 1, counter, 1);
    runtest::makeRecorder(counter);
    pulseTimes.clear();
    simGo();
    return pulseTimes;
}

} // namespace

struct PulseRun : runtest::RunFixture {};

// Period 0.1 with step 0.01: a fixed-step method, backward Euler among them,
// fires on the sample closest to each pulse exactly as Euler does (delay
// 0.0025 and 0.0075 put the edges a quarter step off the grid); an adaptive
// method lands a step on every edge inside the range.
TEST_F(PulseRun, EveryMethodGivesThePulsesOfTheClosestSample) {
    for (double delay : {0.0, 0.0025, 0.005, 0.0075}) {
        std::vector<double> reference = runPulses(INTEG_EULER, delay);
        EXPECT_EQ(reference.size(), delay == 0.0 || delay == 0.0025 ? 11u : delay == 0.005 ? 9u : 10u);
        for (int method = INTEG_TRAPEZOIDAL; method <= INTEG_BACKWARD_EULER; method++) {
            SCOPED_TRACE(std::to_string(delay) + " " + integrationMethodName(method));
            std::vector<double> got = runPulses(method, delay);
            if (method != INTEG_ADAPTIVE_RK5 && method != INTEG_BULIRSH_STOER) {
                EXPECT_EQ(got, reference);
                continue;
            }
            ASSERT_EQ(got.size(), delay == 0 ? 11u : 10u);
            for (size_t k = 0; k < got.size(); k++)
                EXPECT_NEAR(got[k], delay + 0.1 * double(k), 1e-6) << k;
        }
    }
}
