// The delay and state blocks in runs of small diagrams: a unit delay delays
// by one step and two in a chain by two in either order, a time delay's
// ring holds the slots its delay and buffer size give and grows and shrinks
// as the delay input changes, a sample-hold follows or holds, and the
// adaptive save and restore give every block its state back.
#include "run_test_diagram.h"

#include "sim/engine/integrators.h"
#include "sim/model/aux_records.h"

#include <algorithm>
#include <utility>

using namespace runtest;

namespace {

struct StateBlocks : RunFixture {};

// x = t by Euler: an integrator of the constant 1.
Node* makeClockRamp() {
    Node* integ = makeBlock("integrator");
    wireBlocks(makeConst(1), 1, integ, 1);
    return integ;
}

} // namespace

TEST_F(StateBlocks, UnitDelaysDelayByOneStepEachInEitherOrder) {
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        clearDiagram();
        trace = Trace{};
        Node* ramp = makeClockRamp();
        Node* clock = makeConst(1);
        Node* first = makeUnitDelay();
        Node* second = makeUnitDelay();
        wireBlocks(clock, 1, first, 1);
        wireBlocks(clock, 1, second, 1);
        wireBlocks(ramp, 1, first, 2);
        wireBlocks(first, 1, second, 2);
        setBoth(first, 1, -1);
        setBoth(second, 1, -2);
        Node* rampSink = makeRecorder(ramp);
        Node* firstSink = makeRecorder(first);
        Node* secondSink = makeRecorder(second);
        buildExecutionOrder(true);
        int a = findListMember(&executionList, first);
        int b = findListMember(&executionList, second);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        if (swapped) std::swap(executionList.items[a], executionList.items[b]);
        runSimulation(0);
        const auto& x = trace.bySink[rampSink];
        const auto& once = trace.bySink[firstSink];
        const auto& twice = trace.bySink[secondSink];
        ASSERT_EQ(x.size(), 11u);
        EXPECT_EQ(once[0], -1.0);
        EXPECT_EQ(twice[0], -2.0);
        EXPECT_EQ(twice[1], -1.0);
        for (size_t k = 2; k < x.size(); k++) {
            EXPECT_EQ(once[k], x[k - 1]) << k;
            EXPECT_EQ(twice[k], x[k - 2]) << k;
        }
    }
}

// The inner stages of a step are not steps: under every method a unit delay
// beside an integrator shows at each display pass the input of the pass
// before, never an input of a stage in between.
TEST_F(StateBlocks, AUnitDelayDelaysByOneStepUnderEveryMethod) {
    for (int method = INTEG_EULER; method <= INTEG_BACKWARD_EULER; method++) {
        SCOPED_TRACE(integrationMethodName(method));
        clearDiagram();
        trace = Trace{};
        plainSettings(method, 0.1, 1.0);
        Node* ramp = makeClockRamp();
        Node* delay = makeUnitDelay();
        wireBlocks(makeConst(1), 1, delay, 1);
        wireBlocks(ramp, 1, delay, 2);
        setBoth(delay, 1, -1);
        Node* rampSink = makeRecorder(ramp);
        Node* delaySink = makeRecorder(delay);
        simGo();
        const auto& x = trace.bySink[rampSink];
        const auto& y = trace.bySink[delaySink];
        ASSERT_EQ(x.size(), 11u);
        EXPECT_EQ(y[0], -1.0);
        for (size_t k = 1; k < x.size(); k++)
            EXPECT_EQ(y[k], x[k - 1]) << k;
    }
}

// A time delay samples the step's values too, not those of a method's
// stages: x' = -x delayed by two steps shows x of two passes before.
TEST_F(StateBlocks, ATimeDelaySamplesTheStepsValuesUnderEveryMethod) {
    for (int method = INTEG_EULER; method <= INTEG_BACKWARD_EULER; method++) {
        SCOPED_TRACE(integrationMethodName(method));
        clearDiagram();
        trace = Trace{};
        plainSettings(method, 0.1, 1.0);
        Decay d = makeDecay();
        Node* delay = makeTimeDelay();
        wireBlocks(makeConst(0.2), 1, delay, 1);
        wireBlocks(d.integ, 1, delay, 2);
        Node* delaySink = makeRecorder(delay);
        simGo();
        const auto& x = trace.bySink[d.sink];
        const auto& y = trace.bySink[delaySink];
        ASSERT_EQ(x.size(), 11u);
        for (size_t k = 2; k < x.size(); k++)
            EXPECT_EQ(y[k], x[k - 2]) << k;
    }
}

struct RingCase {
    double delay;
    double bufferSize;
    int slots;
    double interval;
};

TEST_F(StateBlocks, TimeDelaySlotsFollowTheDelayAndTheBufferSize) {
    const RingCase cases[] = {
        {0.05, 128, 4, 0.01}, // 5 steps, rounded, minus 1
        {0.05, 2, 1, 0.03},   // slots of 3 steps
        {-0.2, 128, 0, 0.0},  // negative delay acts as 0, as the ring starts: no rebuild
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.delay);
        clearDiagram();
        trace = Trace{};
        plainSettings(INTEG_EULER, 0.01, 0.2);
        Node* ramp = makeClockRamp();
        Node* delay = makeTimeDelay();
        wireBlocks(makeConst(c.delay), 1, delay, 1);
        wireBlocks(ramp, 1, delay, 2);
        setBoth(delay, 2, c.bufferSize);
        Node* rampSink = makeRecorder(ramp);
        Node* delaySink = makeRecorder(delay);
        simGo();
        auto* d = static_cast<TimeDelayAux*>(delay->aux);
        EXPECT_EQ(d->slotCount, c.slots);
        EXPECT_NEAR(d->sampleInterval, c.interval, 1e-15);
        const auto& x = trace.bySink[rampSink];
        const auto& y = trace.bySink[delaySink];
        if (c.slots == 0) {
            for (size_t k = 1; k < x.size(); k++)
                EXPECT_EQ(y[k], x[k - 1]) << k; // the sample, latched after the pass
        } else if (c.interval == 0.01) {
            for (size_t k = 5; k < x.size(); k++)
                EXPECT_EQ(y[k], x[k - 5]) << k;
        }
    }
}

// The coarse slots of one run (0.05 s in slots of 0.03 s) are not kept
// for the next: with the delay input then 0 every step's sample passes.
TEST_F(StateBlocks, ASecondRunSamplesTheTimeDelayAfresh) {
    plainSettings(INTEG_EULER, 0.01, 0.1);
    Node* ramp = makeClockRamp();
    Node* delay = makeTimeDelay();
    Node* delayTime = makeConst(0.05);
    wireBlocks(delayTime, 1, delay, 1);
    wireBlocks(ramp, 1, delay, 2);
    setBoth(delay, 2, 2);
    Node* rampSink = makeRecorder(ramp);
    Node* delaySink = makeRecorder(delay);
    simGo();
    setBoth(delayTime, 1, 0.0);
    trace = Trace{};
    simGo();
    const auto& x = trace.bySink[rampSink];
    const auto& y = trace.bySink[delaySink];
    ASSERT_EQ(x.size(), 11u);
    for (size_t k = 1; k < x.size(); k++)
        EXPECT_EQ(y[k], x[k - 1]) << k;
}

TEST_F(StateBlocks, TimeDelayBufferSizeIsKeptBetweenTwoAnd8191) {
    for (auto [stored, working] : {std::pair{1.0, 2.0}, {10000.0, 8191.0}, {64.0, 64.0}}) {
        clearDiagram();
        Node* delay = makeTimeDelay();
        wireBlocks(makeConst(0.02), 1, delay, 1);
        setBoth(delay, 2, stored);
        setAuxParam(delay, 1, 3.5);
        makeRecorder(delay);
        buildExecutionOrder(true);
        initStateBlockForRun(delay);
        EXPECT_EQ(delay->param[1], working);
        EXPECT_EQ(delay->param[0], 3.5);
        EXPECT_EQ(outputOf(delay), 3.5);
    }
}

// A delay input that steps from 0.02 to 0.05 at t = 0.1 inserts three slots
// holding the input of that moment right after the ring position, so they
// are read out first; the older samples follow in order.
int delayInput(Node* node) {
    node->value.v.dbl = simSettings.currentTime < 0.1 - 1e-9 ? 0.02 : 0.05;
    return 0;
}

TEST_F(StateBlocks, ALongerDelayInsertsSlotsHoldingTheCurrentInput) {
    static NodeGenInfo* row = rowWith("gain", delayInput);
    plainSettings(INTEG_EULER, 0.01, 0.2);
    Node* ramp = makeClockRamp();
    Node* delay = makeTimeDelay();
    Node* delayTime = makeNode(row, 0, 0, -1, -1);
    wireBlocks(delayTime, 1, delay, 1);
    wireBlocks(ramp, 1, delay, 2);
    Node* rampSink = makeRecorder(ramp);
    Node* delaySink = makeRecorder(delay);
    simGo();
    const auto& x = trace.bySink[rampSink];
    const auto& y = trace.bySink[delaySink];
    ASSERT_EQ(x.size(), 21u);
    EXPECT_EQ(static_cast<TimeDelayAux*>(delay->aux)->slotCount, 4);
    for (size_t k = 2; k <= 10; k++)
        EXPECT_EQ(y[k], x[k - 2]) << k;
    for (size_t k = 11; k <= 13; k++)
        EXPECT_EQ(y[k], x[10]) << k;
    for (size_t k = 14; k < x.size(); k++)
        EXPECT_EQ(y[k], x[k - 5]) << k;
}

TEST_F(StateBlocks, SampleHoldFollowsWhileClockedAndHoldsOtherwise) {
    for (double clock : {0.0, 1.0}) {
        clearDiagram();
        trace = Trace{};
        Node* ramp = makeClockRamp();
        Node* hold = makeSampleHold();
        wireBlocks(makeConst(clock), 1, hold, 1);
        wireBlocks(ramp, 1, hold, 2);
        setBoth(hold, 1, 7);
        Node* rampSink = makeRecorder(ramp);
        Node* holdSink = makeRecorder(hold);
        simGo();
        const auto& x = trace.bySink[rampSink];
        const auto& y = trace.bySink[holdSink];
        for (size_t k = 0; k < x.size(); k++)
            EXPECT_EQ(y[k], clock ? x[k] : 7.0) << k;
    }
}

TEST_F(StateBlocks, AdaptiveRestoreGivesEveryBlockItsSavedState) {
    static NodeGenInfo* crossRow = rowWith("crossDetect", nullBlockFunc);
    Node* delay = makeUnitDelay();
    Node* hold = makeSampleHold();
    Node* cross = makeNode(crossRow, 0, 0, -1, -1);
    for (Node* n : {delay, hold, cross})
        makeRecorder(n);
    wireBlocks(makeConst(1), 1, delay, 1);
    wireBlocks(makeConst(1), 1, hold, 1);
    buildExecutionOrder(true);
    auto* d = static_cast<UnitDelayAux*>(delay->aux);
    auto* c = static_cast<CrossingAux*>(cross->aux);
    *d = UnitDelayAux{0x01, 1.5, 0.25, 0, 0};
    c->lastInput = 1;
    c->previousInput = 2;
    c->lastTime = 3;
    delay->value.v.dbl = 4;
    hold->value.v.dbl = 5;
    cross->value.v.dbl = 6;
    saveAdaptiveStates();
    d->flags &= ~0x01;
    d->held = d->sampleTime = -1;
    c->lastInput = c->previousInput = c->lastTime = -1;
    hold->value.v.dbl = cross->value.v.dbl = -1;
    restoreAdaptiveStates();
    EXPECT_EQ(d->flags & 0x01, 0x01);
    EXPECT_EQ(d->held, 1.5);
    EXPECT_EQ(d->sampleTime, 0.25);
    EXPECT_EQ(hold->value.v.dbl, 5);
    EXPECT_EQ(cross->value.v.dbl, 6);
    EXPECT_EQ(c->lastInput, 1);
    EXPECT_EQ(c->previousInput, 2);
    EXPECT_EQ(c->lastTime, 3);
}
