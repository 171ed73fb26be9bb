// A diagram read from its file and run as a user runs it: the second-order
// system of fixtures/run_oscillator.dxm (step, sum, gains, two integrators,
// a display) under each of the seven methods against its closed form, read
// off the display block as the user reads it, and Stop, Continue and Reset
// through the run commands, with the stop asked for by an event function as
// an add-on asks for it.
#include "run_test_diagram.h"

#include "sim/engine/display_blocks.h"
#include "sim/engine/integrators.h"
#include "sim/engine/tests/test_diagram.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_state.h"
#include "sim/model/events.h"
#include "sim/model/global_table.h"
#include "sim/model/names.h"

#include <cstdio>
#include <fstream>

using namespace runtest;

namespace {

const std::string diagram = std::string(DRAVEL_FIXTURES) + "/run_oscillator.dxm";
constexpr int DISPLAY_ID = 7;

double closedForm(double t) {
    return 1 - std::cos(2 * t);
}

struct RunFile : RunFixture {
    void SetUp() override {
        RunFixture::SetUp();
        makeSystemVariableNodes();
        setTestClock(5000);
        setDiagramName(diagram.c_str());
        ASSERT_EQ(readDiagramFile(diagram.c_str(), READ_FULL, nullptr, nullptr), 1);
        simSettings.notifySimEnd = 0;
    }
    Node* display() { return getNodeFromID(DISPLAY_ID); }
    double shown() { return getAuxParam(display(), 1); } // the display's "Value" after a run
};

// The display's value at the range end after a run with the given method and step.
double errorAtEnd(RunFile& f, int method, double h) {
    simSettings.integrationMethod = int16_t(method);
    simSettings.stepSize = simSettings.displayStep = h;
    simGo();
    return std::fabs(f.shown() - closedForm(simSettings.rangeEnd));
}

int stopAt = -1;      // display step at which the event function asks for a stop, or -1
int displaySteps = 0; // display-step events of the current run

void stopOnce(int code, int, int) {
    if (code != EVT_DISPLAY_STEP) return;
    if (displaySteps++ == stopAt) stopSimulation(1);
}

} // namespace

TEST_F(RunFile, TheFileSetsTheRun) {
    EXPECT_EQ(simSettings.rangeEnd, 1.0);
    EXPECT_EQ(simSettings.stepSize, 0.01);
    EXPECT_EQ(simSettings.integrationMethod, INTEG_RK4);
    EXPECT_EQ(simSettings.maxTruncationError, 1e-7);
    ASSERT_NE(display(), nullptr);
    EXPECT_EQ(display()->nodeType, BK_DISPLAY);
}

TEST_F(RunFile, FixedStepMethodsConvergeAtTheirOrder) {
    struct Case {
        int method;
        double order;
        double step;
    };
    const Case cases[] = {{INTEG_EULER, 1, 0.02},
                          {INTEG_TRAPEZOIDAL, 2, 0.02},
                          {INTEG_RK2, 2, 0.02},
                          {INTEG_RK4, 4, 0.1},
                          {INTEG_BACKWARD_EULER, 1, 0.02}};
    for (const Case& c : cases) {
        SCOPED_TRACE(integrationMethodName(c.method));
        double coarse = errorAtEnd(*this, c.method, c.step);
        double fine = errorAtEnd(*this, c.method, c.step / 2);
        EXPECT_NEAR(std::log2(coarse / fine), c.order, 0.25);
    }
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(RunFile, AdaptiveMethodsMeetTheFilesTruncationError) {
    for (int method : {INTEG_ADAPTIVE_RK5, INTEG_BULIRSH_STOER}) {
        SCOPED_TRACE(integrationMethodName(method));
        EXPECT_LT(errorAtEnd(*this, method, 0.25), simSettings.maxTruncationError);
    }
    EXPECT_TRUE(boxTexts().empty());
}

// The display takes its value only on refreshing passes: the last pass of a
// run and the pass after the one-second timer asked for one. A pass of the
// Step command leaves the timer's request standing; a pass of a run takes it.
TEST_F(RunFile, TheDisplayShowsTheLastPassAndTheTimersRefreshes) {
    simGo();
    const double atEnd = display()->param[0];
    EXPECT_NEAR(atEnd, closedForm(1.0), 1e-8);
    EXPECT_EQ(shown(), atEnd);

    simReset();
    simStep();
    EXPECT_EQ(display()->param[0], atEnd);
    requestDisplayRefresh();
    simStep();
    EXPECT_NEAR(display()->param[0], closedForm(0.01), 1e-10);
    EXPECT_TRUE(displayRefreshRequest);

    simReset();
    simGo();
    EXPECT_FALSE(displayRefreshRequest);
    EXPECT_FALSE(displayRefresh);
    EXPECT_EQ(display()->param[0], atEnd);
}

TEST_F(RunFile, StopContinueAndResetThroughTheRunCommands) {
    simSettings.notifySimEnd = 1;
    simGo();
    const double whole = shown();
    clearMessageBoxLog();

    registerEventFunc(stopOnce);
    stopAt = 49; // the pass at t = 0.49 asks; the step at 0.5 takes it
    displaySteps = 0;
    simGo();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Simulation stopped at time = 0.5"});
    EXPECT_NE(simStopCode, 0);
    EXPECT_NEAR(simSettings.currentTime, 0.5, 1e-12);
    EXPECT_NEAR(display()->param[0], closedForm(0.5), 1e-8);

    clearMessageBoxLog();
    stopAt = -1;
    simContinue();
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Simulation complete in 1 simulated seconds\n 0 real seconds"});
    EXPECT_EQ(simStopCode, 0);
    EXPECT_NEAR(shown(), whole, 1e-12);

    simReset();
    EXPECT_EQ(simSettings.currentTime, 0.0);
    clearMessageBoxLog();
    simGo();
    EXPECT_EQ(shown(), whole);
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Simulation complete in 1 simulated seconds\n 0 real seconds"});
}

// Vectors from scalarToVec blocks through the element-wise kinds, read from
// a file without vector marks, and from the same file with the marks a save
// writes, and run: every element is worked on, the index block reads each
// one, and vecToScalar splits the result, with no box.
TEST(RunVectors, ElementWiseBlocksWorkOnEveryElement) {
    const std::string plain = std::string(DRAVEL_FIXTURES) + "/run_vectors.dxm";
    const std::string marked = ::testing::TempDir() + "dravel_run_vectors_marked.dxm";
    {
        std::ifstream in(plain);
        std::ofstream out(marked);
        out << in.rdbuf();
        for (int id : {5, 14, 18, 24, 27, 30, 33, 36, 39, 42})
            out << "f" << id << ".1.i=v\nf" << id << ".1.o=v\n";
        out << "f6.1.i=v\nf19.1.i=v\n";
    }
    const double root6 = std::sqrt(6.0);
    for (const std::string& file : {plain, marked}) {
        SCOPED_TRACE(file);
        resetWindowSystem();
        resetDiagramState();
        plainSettings();
        ASSERT_EQ(readDiagramFile(file.c_str(), READ_FULL, nullptr, nullptr), 1);
        simSettings.notifySimEnd = 0;
        simGo();
        std::vector<double> shown;
        for (int id : {7, 8, 9, 17, 20, 21, 22, 26, 29, 32, 35, 38, 41, 44})
            shown.push_back(getAuxParam(getNodeFromID(id), 1));
        EXPECT_EQ(shown,
                  (std::vector<double>{-2, -4, -5, -3, 3, 3, 3.5, -2.5, 15, -1, root6, 0.4, 2.4, 6.25}));
        EXPECT_TRUE(messageBoxLog().empty());
        clearPreparedRun();
        clearDiagram();
        resetWindowSystem();
    }
    std::remove(marked.c_str());
}
