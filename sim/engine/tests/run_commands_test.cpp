// The run commands: Go restarts from the range start, Stop and Continue
// resume where the run stopped with the blocks' states, Step shows one
// display step at a time, Reset, evaluation once, Snap States and the
// checkpoint copies, the checkpointed-diagram question, and the answer of
// stopSimulation.
#include "run_test_diagram.h"

#include "sim/engine/integrators.h"
#include "sim/model/aux_records.h"
#include "sim/model/events.h"
#include "sim/model/names.h"

#include <cstdlib>
#include <fstream>

using namespace runtest;

namespace {

struct RunCommands : RunFixture {
    void SetUp() override {
        RunFixture::SetUp();
        makeSystemVariableNodes();
        setTestClock(5000);
    }
};

// x = t, read by a block that asks for a stop at t = 0.5, into a sink.
Node* makeStoppingRamp() {
    act = [] { stopSimulation(2); };
    return makeActingRamp();
}

} // namespace

TEST_F(RunCommands, GoTwiceStartsFromTheRangeStartBothTimes) {
    simSettings.rangeStart = simSettings.currentTime = 0.2;
    Node* integ = makeBlock("integrator");
    wireBlocks(makeConst(1), 1, integ, 1);
    setBoth(integ, 1, 3.0);
    makeRecorder(integ);
    for (int run = 0; run < 2; run++) {
        trace = Trace{};
        simGo();
        EXPECT_EQ(getRunCount(), 1);
        ASSERT_EQ(trace.values.size(), 9u);
        EXPECT_DOUBLE_EQ(trace.times.front(), 0.2);
        EXPECT_EQ(trace.values.front(), 3.0);
        EXPECT_NEAR(trace.values.back(), 3.8, 1e-12);
    }
}

TEST_F(RunCommands, StopThenContinueGoesOnAtTheNextStepWithTheStatesOfTheStop) {
    simSettings.notifySimEnd = 1;
    Node* integ = makeStoppingRamp();
    simGo();
    EXPECT_EQ(simStopCode, 2);
    EXPECT_NEAR(simSettings.currentTime, 0.6, 1e-12);
    EXPECT_TRUE(isStopRequested());
    simContinue();
    EXPECT_EQ(simStopCode, 0);
    ASSERT_EQ(trace.times.size(), 11u);
    for (size_t k = 0; k < trace.times.size(); k++) {
        EXPECT_NEAR(trace.times[k], double(k) * 0.1, 1e-12) << k;
        EXPECT_NEAR(trace.values[k], double(k) * 0.1, 1e-12) << k; // the integrator kept its state
    }
    EXPECT_NEAR(outputOf(integ), 1.0, 1e-12);
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"Simulation stopped at time = 0.6",
                                        "Simulation complete in 1 simulated seconds\n 0 real seconds"}));

    clearMessageBoxLog();
    simContinue();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Simulation was not stopped"});
}

TEST_F(RunCommands, EachStepShowsOneDisplayStepAndEndsWithoutAMessage) {
    simSettings.notifySimEnd = 1;
    Node* integ = makeBlock("integrator");
    wireBlocks(makeConst(1), 1, integ, 1);
    makeRecorder(integ);
    for (int k = 0; k < 3; k++) {
        simStep();
        EXPECT_TRUE(isStepMode());
        EXPECT_NEAR(simSettings.currentTime, 0.1 * k, 1e-12);
        EXPECT_NEAR(outputOf(integ), 0.1 * (k + 1), 1e-12); // the step of the pass was taken
    }
    ASSERT_EQ(trace.times.size(), 3u);
    for (int k = 0; k < 3; k++)
        EXPECT_NEAR(trace.times[size_t(k)], 0.1 * k, 1e-12);
    EXPECT_TRUE(boxTexts().empty());

    simReset();
    EXPECT_EQ(simSettings.currentTime, 0.0);
    EXPECT_EQ(simStopCode, 0);
    EXPECT_FALSE(isStepMode());
    EXPECT_FALSE(isStopRequested());
    double t = -1, h = -1;
    getSimTime(&t);
    getSimTimeStep(&h);
    EXPECT_EQ(t, 0.0);
    EXPECT_EQ(h, 0.1);
}

// A Step on a fresh diagram stops at the range start: Continue goes on from
// there, one step on, with the state the Step left.
TEST_F(RunCommands, ContinueAfterAStepOnAFreshDiagramGoesOn) {
    simSettings.notifySimEnd = 1;
    Node* integ = makeBlock("integrator");
    wireBlocks(makeConst(1), 1, integ, 1);
    makeRecorder(integ);
    EXPECT_FALSE(canContinue());
    simStep();
    EXPECT_EQ(simSettings.currentTime, 0.0);
    EXPECT_TRUE(canContinue());
    simContinue();
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Simulation complete in 1 simulated seconds\n 0 real seconds"});
    ASSERT_EQ(trace.times.size(), 11u);
    for (size_t k = 0; k < trace.times.size(); k++)
        EXPECT_NEAR(trace.values[k], double(k) * 0.1, 1e-12) << k;
    EXPECT_FALSE(canContinue());
}

// Under the trapezoidal method the block that asks for a stop at t = 0.5
// is evaluated there twice, inside the step from 0.4 and by the step at 0.5
// that takes the stop: the second request does not end the Continue.
TEST_F(RunCommands, AStopAskedForAgainByTheStoppingStepDoesNotEndTheContinue) {
    plainSettings(INTEG_TRAPEZOIDAL, 0.1, 1.0);
    act = [] { stopSimulation(2); };
    Node* integ = makeActingRamp();
    simGo();
    act = nullptr;
    EXPECT_EQ(simStopCode, 2);
    EXPECT_NEAR(simSettings.currentTime, 0.5, 1e-12);
    simContinue();
    EXPECT_EQ(simStopCode, 0);
    EXPECT_NEAR(outputOf(integ), 1.0, 1e-12);
}

TEST_F(RunCommands, ResetKeepsTheTimeOfACheckpointBeingResumed) {
    simSettings.resumingCheckpoint = 1;
    simSettings.currentTime = 0.4;
    simStopCode = 1;
    simReset();
    EXPECT_EQ(simSettings.currentTime, 0.4);
    EXPECT_EQ(simStopCode, 1);
}

TEST_F(RunCommands, GoOnACheckpointedDiagramAsksFirst) {
    Node* integ = makeBlock("integrator");
    wireBlocks(makeConst(1), 1, integ, 1);
    makeRecorder(integ);
    simSettings.resumingCheckpoint = 1;
    simSettings.currentTime = 0.4;
    simStopCode = 1;
    queueMessageBoxAnswers({IDCANCEL});
    simGo();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Checkpointed diagram. Proceed  with restart?"});
    EXPECT_EQ(messageBoxLog()[0].type & MB_TYPEMASK, MB_OKCANCEL);
    EXPECT_TRUE(trace.times.empty());
    EXPECT_EQ(simSettings.resumingCheckpoint, 1);
    EXPECT_EQ(simStopCode, 1);
    EXPECT_EQ(simSettings.currentTime, 0.4);

    queueMessageBoxAnswers({IDOK});
    simGo();
    EXPECT_EQ(simSettings.resumingCheckpoint, 0);
    EXPECT_EQ(trace.times.size(), 11u);
    EXPECT_EQ(trace.times.front(), 0.0);
}

// A checkpointed diagram continues with the full start at its stored time,
// from the stored checkpoint states.
TEST_F(RunCommands, ContinueResumesACheckpointFromItsStates) {
    Node* integ = makeBlock("integrator");
    wireBlocks(makeConst(1), 1, integ, 1);
    makeRecorder(integ);
    setAuxParam(integ, 3, 10.0);
    simSettings.resumingCheckpoint = 1;
    simSettings.currentTime = 0.4;
    simStopCode = 1;
    simContinue();
    ASSERT_EQ(trace.times.size(), 6u);
    EXPECT_NEAR(trace.times.front(), 0.5, 1e-12);
    EXPECT_EQ(trace.values.front(), 10.0);
    EXPECT_EQ(simSettings.resumingCheckpoint, 0);
}

// A checkpoint keeps of a unit delay the value it holds, the one it shows at
// its next sample, so a run resumed from it goes on as the uninterrupted run
// would, under every method, instead of showing the delay's output twice.
void stopAtHalf(int code, int, int) {
    if (code == EVT_DISPLAY_STEP && std::fabs(simSettings.currentTime - 0.5) < 1e-9) stopSimulation(2);
}

TEST_F(RunCommands, AResumedCheckpointGoesOnAsTheUninterruptedRun) {
    for (int method = INTEG_EULER; method <= INTEG_BACKWARD_EULER; method++) {
        SCOPED_TRACE(integrationMethodName(method));
        clearDiagram();
        plainSettings(method);
        Node* integ = makeBlock("integrator");
        wireBlocks(makeConst(1), 1, integ, 1);
        Node* delay = makeUnitDelay();
        wireBlocks(makeConst(1), 1, delay, 1);
        wireBlocks(integ, 1, delay, 2);
        Node* delaySink = makeRecorder(delay);
        trace = Trace{};
        simGo();
        const std::vector<double> whole = trace.bySink[delaySink];
        ASSERT_EQ(whole.size(), 11u);

        trace = Trace{};
        registerEventFunc(stopAtHalf);
        simGo();
        eventFuncList.curSize = 0;
        EXPECT_NEAR(simSettings.currentTime, 0.6, 1e-12);
        checkpointStates();
        // A diagram read with its checkpoint: fresh records, the stored states.
        *static_cast<UnitDelayAux*>(delay->aux) = UnitDelayAux{};
        delay->value.v.dbl = integ->value.v.dbl = 0;
        simSettings.resumingCheckpoint = 1;
        simContinue();
        EXPECT_EQ(simStopCode, 0);
        EXPECT_EQ(trace.bySink[delaySink], whole);
    }
}

// The export block of a run resumed from a checkpoint writes its samples
// after those of the run that was checkpointed, below a line that says where
// it restarted, instead of over them.
TEST_F(RunCommands, AResumedCheckpointAppendsToTheExportFile) {
    char pattern[] = "/tmp/dravel-resume-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string file = dir + "/ramp.dat";
    Node* integ = makeBlock("integrator");
    wireBlocks(makeConst(1), 1, integ, 1);
    Node* out = makeBlock("export", 1, 0);
    setNodeName(out, file.c_str());
    wireBlocks(integ, 1, out, 1);
    registerEventFunc(stopAtHalf);
    simGo();
    eventFuncList.curSize = 0;
    checkpointStates();
    simSettings.resumingCheckpoint = 1;
    simContinue();
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.find('\r')));
    std::system(("rm -rf " + dir).c_str());
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0].rfind("#I=0,1,0.1", 0), 0u) << lines[0];
    EXPECT_EQ(lines[7], "0.6");
    EXPECT_NE(lines[8].find(" restarted at "), std::string::npos) << lines[8];
    EXPECT_EQ(lines[8][0], ';');
    EXPECT_EQ(lines[9], "0.7");
    EXPECT_EQ(lines[12], "1");
}

// Snap States copies the outputs; a checkpoint copies the integrators'
// outputs and the unit delays' held values.
TEST_F(RunCommands, SnapStatesAndCheckpointsCopyTheStates) {
    Node* plain = makeBlock("integrator");
    Node* held = makeBlock("resetIntegrator");
    Node* delay = makeUnitDelay();
    wireBlocks(makeConst(1), 1, plain, 1);
    wireBlocks(makeConst(1), 1, held, 2);
    wireBlocks(makeConst(5), 1, held, 3);
    wireBlocks(makeConst(1), 1, delay, 1);
    wireBlocks(plain, 1, delay, 2);
    for (Node* n : {plain, held, delay})
        makeRecorder(n);
    setBoth(held, 1, -7);
    simGo();
    plain->value.v.dbl = 2.5;
    held->value.v.dbl = 9;
    delay->value.v.dbl = 1.25;
    snapStates();
    EXPECT_EQ(getAuxParam(plain, 1), 2.5);
    EXPECT_EQ(getAuxParam(held, 1), -7.0); // reset instead: its output is its reset value
    EXPECT_EQ(outputOf(held), 5.0);
    EXPECT_EQ(getAuxParam(delay, 1), 1.25);

    plain->value.v.dbl = 3.5;
    delay->value.v.dbl = 4.5;
    static_cast<UnitDelayAux*>(delay->aux)->held = 5.5;
    checkpointStates();
    EXPECT_EQ(getAuxParam(plain, 3), 3.5);
    EXPECT_EQ(getAuxParam(delay, 3), 5.5);
    EXPECT_EQ(getAuxParam(plain, 1), 2.5);
}

TEST_F(RunCommands, EvaluateOnceWalksBothListsWithoutARun) {
    Node* gain = makeGain(3);
    wireBlocks(makeConst(2), 1, gain, 1);
    makeRecorder(gain);
    evaluateDiagramOnce();
    EXPECT_EQ(trace.values, std::vector<double>{6.0});
    EXPECT_FALSE(isSimRunning());
    flashAndEvaluateOnce(gain);
    EXPECT_EQ(trace.values, (std::vector<double>{6.0, 6.0}));
    EXPECT_EQ(gain->errorMark, 0);
}

TEST_F(RunCommands, StopAnswersItsCodeOrTheMissingOptimizer) {
    EXPECT_EQ(stopSimulation(1), 1);
    EXPECT_EQ(runState.stopRequest, 1);
    EXPECT_EQ(stopSimulation(2), 2);
    int method = optimizerSettings.method;
    optimizerSettings.method = 667;
    EXPECT_EQ(stopSimulation(1), 1);
    EXPECT_EQ(stopSimulation(2), 0); // the optimizer library is not there
    EXPECT_EQ(runState.stopRequest, 2);
    optimizerSettings.method = method;
    EXPECT_TRUE(boxTexts().empty());
}
