// The three ways of evaluating a run against each other: random diagrams of
// gains, sums with '-' connectors, constants, steps, blocks the machine code
// calls (products, abs, limits, comparisons, unit delays, limited
// integrators) and integrators in feedback give bit-identical traces under
// every method with the machine code, the compiled list and the plain walk.
// A generator that cannot be loaded or that refuses a program leaves the run
// on the compiled list with one line on standard error; a block error, a
// box and a panic inside machine code behave as on the compiled list.
#include "sim/engine/machine_code.h"

#include "run_test_diagram.h"

#include "platform/msgbox.h"
#include "sim/model/heap.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace runtest;

namespace {

const int METHODS[] = {INTEG_EULER,        INTEG_TRAPEZOIDAL,   INTEG_RK2,           INTEG_RK4,
                       INTEG_ADAPTIVE_RK5, INTEG_BULIRSH_STOER, INTEG_BACKWARD_EULER};
const char* const PATHS[] = {"machine", "list", "walk"};

struct MachineCode : RunFixture {
    void TearDown() override {
        unsetenv("DRAVEL_EVALUATION");
        setMachineCodeLibraryForTest("");
        refuseMachineCodeForTest(false);
        resetMachineCodeForTest();
        RunFixture::TearDown();
    }
};

void setSign(Node* node, int port, char letter) {
    static_cast<Wart*>(node->inputs.items[port - 1])->labelLetter = letter;
}

// A random diagram: integrators first (their outputs feed anything), then
// blocks that each take inputs from what exists, then every integrator fed
// from a random signal. Only the integrators close loops.
void buildRandomDiagram(unsigned seed) {
    std::mt19937 random(seed);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    std::vector<Node*> signals;
    std::vector<Node*> integrators;
    const int states = 1 + pick(4);
    for (int i = 0; i < states; i++) {
        Node* integ = makeBlock(pick(6) == 0 ? "limitedIntegrator" : "integrator");
        setBoth(integ, 1, uniform(-1, 1));
        integrators.push_back(integ);
        signals.push_back(integ);
    }
    if (integrators[0]->nodeType == BK_LIMITED_INTEGRATOR) {
        wireBlocks(makeConst(2), 1, integrators[0], 2);
        wireBlocks(makeConst(-2), 1, integrators[0], 3);
    }
    for (Node* integ : integrators)
        if (integ->nodeType == BK_LIMITED_INTEGRATOR && integ != integrators[0]) {
            wireBlocks(makeConst(1.5), 1, integ, 2);
            wireBlocks(makeConst(-1.5), 1, integ, 3);
        }
    signals.push_back(makeConst(uniform(-2, 2)));
    Node* step = makeBlock("step");
    setBoth(step, 1, uniform(0, 0.5));
    setBoth(step, 2, uniform(-1, 1));
    signals.push_back(step);
    const int blocks = 4 + pick(12);
    auto any = [&] { return signals[size_t(pick(int(signals.size())))]; };
    for (int i = 0; i < blocks; i++) {
        Node* node = nullptr;
        switch (pick(9)) {
        case 0:
        case 1:
        case 2:
            node = makeGain(uniform(-1.5, 1.5));
            wireBlocks(any(), 1, node, 1);
            break;
        case 3:
        case 4: {
            const int inputs = 2 + pick(3);
            node = makeBlock("summingJunction", inputs);
            for (int k = 1; k <= inputs; k++) {
                if (pick(5) == 0) continue; // left unconnected
                wireBlocks(any(), 1, node, k);
                if (pick(2)) setSign(node, k, '-');
            }
            break;
        }
        case 5:
            node = makeBlock("*", 2);
            wireBlocks(any(), 1, node, 1);
            wireBlocks(any(), 1, node, 2);
            break;
        case 6:
            node = makeBlock("abs");
            wireBlocks(any(), 1, node, 1);
            break;
        case 7:
            node = makeBlock(">");
            wireBlocks(any(), 1, node, 1);
            wireBlocks(any(), 1, node, 2);
            break;
        default:
            node = makeUnitDelay();
            wireBlocks(any(), 1, node, 2);
            break;
        }
        signals.push_back(node);
    }
    for (Node* integ : integrators)
        wireBlocks(signals[size_t(states + pick(int(signals.size()) - states))], 1, integ, 1);
    for (int i = 0; i < 3; i++)
        makeRecorder(any());
    for (Node* integ : integrators)
        makeRecorder(integ);
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

std::vector<double> runUnder(const char* path, int method, double end = 2.0) {
    setenv("DRAVEL_EVALUATION", path, 1);
    plainSettings(method, 0.01, end);
    trace = Trace{};
    simGo();
    std::vector<double> seen = trace.times;
    seen.insert(seen.end(), trace.values.begin(), trace.values.end());
    return seen;
}

} // namespace

TEST_F(MachineCode, RandomDiagramsGiveTheSameBitsUnderEveryPathAndMethod) {
    long before = machineCodeSteps();
    for (unsigned seed = 1; seed <= 40; seed++) {
        clearPreparedRun();
        clearDiagram();
        buildRandomDiagram(seed);
        for (int method : METHODS) {
            std::vector<double> walk = runUnder("walk", method);
            ASSERT_GT(walk.size(), 10u);
            EXPECT_TRUE(sameBits(runUnder("list", method), walk)) << "seed " << seed << " method " << method;
            EXPECT_TRUE(sameBits(runUnder("machine", method), walk))
                << "seed " << seed << " method " << method;
        }
    }
    EXPECT_GT(machineCodeSteps(), before); // the step programs ran
}

// The machine code takes over at a step boundary of a run already going on:
// a run asks for it after its first steps, and a later run of the same
// diagram, once the worker is done, switches to it there.
TEST_F(MachineCode, ARunSwitchesToMachineCodeAtAStepBoundary) {
    buildRandomDiagram(7);
    std::vector<double> walk = runUnder("walk", INTEG_RK4, 100.0);
    long before = 0, taken = 0;
    for (int run = 0; run < 200 && taken == 0; run++) {
        before = machineCodeSteps();
        std::vector<double> tiered = runUnder("none", INTEG_RK4, 100.0);
        ASSERT_TRUE(sameBits(tiered, walk)) << "run " << run;
        taken = machineCodeSteps() - before;
    }
    EXPECT_GT(taken, 0);
    EXPECT_LT(taken, 10000); // the run began on the compiled list
}

// A run that reaches the point of asking with fewer steps left than it took
// to get there does not ask: its code would come after its end, and the
// program's exit would wait for the compile.
TEST_F(MachineCode, ARunNearItsEndAsksForNoCode) {
    buildRandomDiagram(11);
    long before = machineCodeSteps();
    for (int run = 0; run < 20; run++) {
        runUnder("none", INTEG_RK4, 21.0); // 2,100 steps
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(machineCodeSteps(), before);
    std::vector<double> walk = runUnder("walk", INTEG_RK4, 100.0);
    long taken = 0;
    for (int run = 0; run < 200 && taken == 0; run++) {
        before = machineCodeSteps();
        ASSERT_TRUE(sameBits(runUnder("none", INTEG_RK4, 100.0), walk)) << "run " << run;
        taken = machineCodeSteps() - before;
    }
    EXPECT_GT(taken, 0); // a longer run of the same diagram still switches
}

TEST_F(MachineCode, TheSettingKeepsRunsOnTheCompiledList) {
    buildRandomDiagram(3);
    namespace fs = std::filesystem;
    fs::path home = fs::path(::testing::TempDir()) / ("machine_code_" + std::to_string(getpid()));
    fs::create_directories(home / "dravel");
    const char* before = std::getenv("XDG_CONFIG_HOME");
    std::string kept = before ? before : "";
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    unsetenv("DRAVEL_EVALUATION");
    std::ofstream(home / "dravel" / "dravel.ini") << "[Dravel]\r\ncompileRuns=0\r\n";
    chooseEvaluationPath();
    EXPECT_EQ(evaluationPath(), EvaluationPath::compiledList);
    long steps = machineCodeSteps();
    std::vector<double> off = runUnder("none", INTEG_RK4, 100.0); // 10,000 steps, past the point of asking
    EXPECT_EQ(machineCodeSteps(), steps);
    std::ofstream(home / "dravel" / "dravel.ini") << "[Dravel]\r\ncompileRuns=1\r\n";
    chooseEvaluationPath();
    EXPECT_EQ(evaluationPath(), EvaluationPath::machineCode);
    std::ofstream(home / "dravel" / "dravel.ini") << "[Dravel]\r\n";
    chooseEvaluationPath();
    EXPECT_EQ(evaluationPath(), EvaluationPath::machineCode); // on unless the setting says 0
    if (before)
        setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(home);
    // The variable chooses for tests over the setting.
    setenv("DRAVEL_EVALUATION", "none", 1);
    chooseEvaluationPath();
    EXPECT_EQ(evaluationPath(), EvaluationPath::machineCode);
    setenv("DRAVEL_EVALUATION", "list", 1);
    chooseEvaluationPath();
    EXPECT_EQ(evaluationPath(), EvaluationPath::compiledList);
    setenv("DRAVEL_EVALUATION", "walk", 1);
    chooseEvaluationPath();
    EXPECT_EQ(evaluationPath(), EvaluationPath::plainWalk);
}

TEST_F(MachineCode, AGeneratorThatCannotBeLoadedLeavesTheRunOnTheCompiledListWithOneLine) {
    buildRandomDiagram(11);
    std::vector<double> list = runUnder("list", INTEG_RK4);
    setMachineCodeLibraryForTest("/nonexistent/libdravel_jit.so");
    resetMachineCodeForTest();
    long before = machineCodeSteps();
    testing::internal::CaptureStderr();
    std::vector<double> first = runUnder("machine", INTEG_RK4);
    std::vector<double> second = runUnder("machine", INTEG_EULER);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(sameBits(first, list));
    EXPECT_EQ(second.size(), list.size());
    EXPECT_EQ(machineCodeSteps(), before);
    ASSERT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.rfind("Machine code is not available (/nonexistent/libdravel_jit.so: ", 0), 0u) << said;
    EXPECT_NE(said.find("); runs go on on the compiled list\n"), std::string::npos) << said;
}

TEST_F(MachineCode, AProgramTheGeneratorRefusesLeavesTheRunOnTheCompiledListWithOneLine) {
    buildRandomDiagram(12);
    std::vector<double> list = runUnder("list", INTEG_RK4);
    refuseMachineCodeForTest(true);
    long before = machineCodeSteps();
    testing::internal::CaptureStderr();
    std::vector<double> refused = runUnder("machine", INTEG_RK4);
    std::vector<double> again = runUnder("machine", INTEG_RK4);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(sameBits(refused, list));
    EXPECT_TRUE(sameBits(again, list));
    EXPECT_EQ(machineCodeSteps(), before);
    ASSERT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.rfind("Machine code refused a run's program (", 0), 0u) << said;
    EXPECT_NE(said.find("dravelMissingSymbol"), std::string::npos) << said;
    EXPECT_NE(said.find("); the run goes on on the compiled list\n"), std::string::npos) << said;
}

namespace {

int panicAtHalf(Node* node) {
    if (std::fabs(simSettings.currentTime - 0.5) < 1e-9) panic(5);
    node->value.v.dbl = getInputDouble(node, 1);
    return 0;
}

} // namespace

// A panic thrown by a block called from machine code unwinds through it and
// aborts the run as it does on the compiled list.
TEST_F(MachineCode, APanicInsideMachineCodeAbortsTheRunAsOnTheCompiledList) {
    static NodeGenInfo* row = rowWith("gain", panicAtHalf);
    Decay d = makeDecay();
    Node* panicking = makeNode(row, 0, 0, -1, -1);
    wireBlocks(d.gain, 1, panicking, 1);
    makeRecorder(panicking);
    std::vector<std::vector<std::string>> boxes;
    std::vector<std::vector<double>> traces;
    setTestClock(5000); // the box counts real seconds: none pass
    for (const char* path : PATHS) {
        clearMessageBoxLog();
        setenv("DRAVEL_EVALUATION", path, 1);
        plainSettings(INTEG_RK4, 0.01, 1.0);
        trace = Trace{};
        EXPECT_THROW(simGo(), PanicError) << path;
        traces.push_back(trace.values);
        boxes.push_back(boxTexts());
        EXPECT_FALSE(isSimRunning());
    }
    ASSERT_FALSE(boxes[0].empty());
    for (size_t i = 1; i < boxes.size(); i++) {
        EXPECT_EQ(boxes[i], boxes[0]);
        EXPECT_TRUE(sameBits(traces[i], traces[0]));
    }
}

// A block called from machine code that divides by zero or takes the
// logarithm of a negative number shows the same boxes, and the run the same
// values, as on the compiled list and the plain walk.
TEST_F(MachineCode, ADivideByZeroAndAMathsErrorShowTheSameBoxesOnEveryPath) {
    auto build = [] {
        Node* x = makeBlock("integrator"); // x = t - 0.5
        wireBlocks(makeConst(1), 1, x, 1);
        setBoth(x, 1, -0.5);
        Node* scaled = makeGain(2);
        wireBlocks(x, 1, scaled, 1);
        Node* divide = makeBlock("/", 2);
        wireBlocks(scaled, 1, divide, 1);
        wireBlocks(makeConst(0), 1, divide, 2);
        Node* log = makeBlock("ln");
        wireBlocks(scaled, 1, log, 1);
        Node* sum = makeBlock("summingJunction", 2);
        wireBlocks(log, 1, sum, 1);
        wireBlocks(scaled, 1, sum, 2);
        makeRecorder(divide);
        makeRecorder(sum);
    };
    setTestClock(5000);
    std::vector<std::vector<std::string>> boxes;
    std::vector<std::vector<double>> traces;
    for (const char* path : PATHS) {
        for (int method : {INTEG_RK4, INTEG_EULER, INTEG_ADAPTIVE_RK5}) {
            clearPreparedRun();
            clearDiagram();
            build(); // each run on blocks of its own: a fault is shown once per block
            clearMessageBoxLog();
            std::vector<double> seen;
            bool aborted = false;
            try {
                seen = runUnder(path, method, 1.0);
            } catch (const PanicError&) {
                aborted = true; // Abort in a box, as a user may answer
                seen = trace.values;
            }
            seen.push_back(aborted);
            traces.push_back(seen);
            boxes.push_back(boxTexts());
        }
    }
    ASSERT_FALSE(boxes[0].empty());
    EXPECT_NE(std::find(boxes[0].begin(), boxes[0].end(), "Divide by zero"), boxes[0].end())
        << ::testing::PrintToString(boxes[0]);
    for (size_t i = 3; i < boxes.size(); i++) {
        EXPECT_EQ(boxes[i], boxes[i % 3]) << i;
        EXPECT_TRUE(sameBits(traces[i], traces[i % 3])) << i;
    }
}

namespace {

// x'' = k x - 0.05 x' with k = -1 until t = 60, then -3.5; a stop at t = 70.
Node* changedGain;

int changeGainAtSixty(Node* node) {
    if (std::fabs(simSettings.currentTime - 60) < 1e-9) setParam(changedGain, 1, -3.5);
    node->value.v.dbl = getInputDouble(node, 1);
    return 0;
}

int stopAtSeventy(Node* node) {
    if (std::fabs(simSettings.currentTime - 70) < 1e-9) stopSimulation(1);
    node->value.v.dbl = getInputDouble(node, 1);
    return 0;
}

void buildChangingOscillator() {
    static NodeGenInfo* changing = rowWith("gain", changeGainAtSixty);
    static NodeGenInfo* stopping = rowWith("gain", stopAtSeventy);
    Node* x = makeBlock("integrator");
    setBoth(x, 1, 1.0);
    Node* v = makeBlock("integrator");
    wireBlocks(v, 1, x, 1);
    Node* changer = makeNode(changing, 0, 0, -1, -1);
    wireBlocks(x, 1, changer, 1);
    Node* stopper = makeNode(stopping, 0, 0, -1, -1);
    wireBlocks(changer, 1, stopper, 1);
    changedGain = makeGain(-1);
    wireBlocks(stopper, 1, changedGain, 1);
    Node* damping = makeGain(-0.05);
    wireBlocks(v, 1, damping, 1);
    Node* sum = makeBlock("summingJunction", 2);
    wireBlocks(changedGain, 1, sum, 1);
    wireBlocks(damping, 1, sum, 2);
    wireBlocks(sum, 1, v, 1);
    makeRecorder(x);
    makeRecorder(v);
}

// A Go stopped at t = 70 and its Continue to t = 100, 10,000 steps.
std::vector<double> stoppedAndContinued(const char* path, int method) {
    setParam(changedGain, 1, -1);
    setenv("DRAVEL_EVALUATION", path, 1);
    plainSettings(method, 0.01, 100.0);
    trace = Trace{};
    simGo();
    EXPECT_EQ(simStopCode, 1);
    simContinue();
    std::vector<double> seen = trace.times;
    seen.insert(seen.end(), trace.values.begin(), trace.values.end());
    return seen;
}

} // namespace

// A run that switched to machine code part way takes a gain changed after
// the switch at once and goes on after a Stop and Continue as the compiled
// list does, bit for bit, under every method; so does a run on machine code
// from its first step.
TEST_F(MachineCode, AGainChangedAndAStopAfterTheSwitchGiveTheBitsOfTheCompiledList) {
    for (int method : METHODS) {
        clearPreparedRun();
        clearDiagram();
        buildChangingOscillator();
        std::vector<double> list = stoppedAndContinued("list", method);
        EXPECT_TRUE(sameBits(stoppedAndContinued("machine", method), list)) << method;
        long before = machineCodeSteps();
        for (int run = 0; run < 3; run++) { // the code made for the run above is ready when they ask
            EXPECT_TRUE(sameBits(stoppedAndContinued("none", method), list)) << method << " run " << run;
        }
        if (method <= INTEG_RK4) {
            EXPECT_GT(machineCodeSteps(), before) << method; // the step programs ran
        }
    }
}
