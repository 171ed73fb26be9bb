// The optimizer on diagrams with known optima, each method against each:
// a quadratic bowl in two unknowns, the Rosenbrock valley, and the time
// constant of a first-order system fitted to data that an export block wrote
// in a run with a known constant. Also the bounds at every point the model is
// run with, a Stop during an optimization, a cost that is no number, the
// gradient's steps, the messages of the limits and of a diagram without
// unknowns, and the outside library dopt32 (our compass search) with its
// settings text saved with the diagram.
#include "run_test_diagram.h"

#include "platform/library.h"
#include "sim/engine/optimizer.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_state.h"
#include "sim/model/events.h"
#include "sim/model/global_table.h"
#include "sim/model/matrix.h"
#include "sim/model/node_windows.h"
#include "sim/model/streams.h"
#include "sim/model/tracing.h"

#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace runtest;

namespace {

// The unknowns' values at the first display pass of each optimizer run,
// and the run at which the recorder asks for a Stop (-1: none).
std::map<int, std::vector<double>> pointOfRun;
std::vector<Node*> watched;
int stopAtRun = -1;

void watchRuns(int code, int, int) {
    if (code != EVT_DISPLAY_STEP || !optimizeMode) return;
    int run = optimizerSettings.optimizerRunCount + 1; // the run being made
    if (!pointOfRun.count(run)) {
        std::vector<double>& point = pointOfRun[run];
        for (Node* node : watched)
            point.push_back(getNodeOutputDouble(node));
    }
    if (run == stopAtRun) stopSimulation(2);
}

Node* unknownFrom(double start, double upper = 1e30, double lower = -1e30) {
    Node* u = makeBlock("parameterUnknown");
    setBoth(u, 2, upper);
    setBoth(u, 3, lower);
    wireBlocks(makeConst(start), 1, u, 1);
    watched.push_back(u);
    return u;
}

Node* sum(Node* a, Node* b) {
    Node* s = makeBlock("summingJunction");
    wireBlocks(a, 1, s, 1);
    wireBlocks(b, 1, s, 2);
    return s;
}

Node* product(Node* a, Node* b) {
    Node* m = makeBlock("*");
    wireBlocks(a, 1, m, 1);
    wireBlocks(b, 1, m, 2);
    return m;
}

Node* square(Node* a) {
    return product(a, a);
}

Node* scaled(Node* a, double k) {
    Node* g = makeGain(k);
    wireBlocks(a, 1, g, 1);
    return g;
}

void costOf(Node* a) {
    wireBlocks(a, 1, makeBlock("cost"), 1);
}

struct Unknowns {
    Node* x;
    Node* y;
};

// (x - 3)^2 + 2 (y + 1)^2 over two cost blocks: the optimum (3, -1).
Unknowns makeBowl(double x0 = 0.5, double y0 = 0.5, double xUpper = 1e30, double xLower = -1e30) {
    Unknowns u{unknownFrom(x0, xUpper, xLower), unknownFrom(y0)};
    costOf(square(sum(u.x, makeConst(-3))));
    costOf(scaled(square(sum(u.y, makeConst(1))), 2));
    return u;
}

// (1 - x)^2 + 100 (y - x^2)^2 from (-1.2, 1): the optimum (1, 1).
Unknowns makeRosenbrock() {
    Unknowns u{unknownFrom(-1.2), unknownFrom(1)};
    costOf(square(sum(makeConst(1), scaled(u.x, -1))));
    costOf(scaled(square(sum(u.y, scaled(square(u.x), -1))), 100));
    return u;
}

// dopt32 is found on the library path, in the programs' directory.
struct Optimize : RunFixture {
    std::string temp;
    void SetUp() override {
        RunFixture::SetUp();
        temp = std::string(::testing::TempDir()) + "optimizer_" + std::to_string(getpid());
        std::system(("mkdir -p " + temp + "/dravel").c_str());
        std::ofstream(temp + "/dravel/dravel.ini") << "[Dravel]\r\nlibraryPath=" << DRAVEL_BIN_DIR << "\r\n";
        setenv("XDG_CONFIG_HOME", temp.c_str(), 1);
        makeSystemVariableNodes();
        plainSettings(INTEG_EULER, 0.1, 0.1); // every cost is a run of one step
        optimizerSettings = {1e-10, 200, OPT_POWELL, 1, 0};
        pointOfRun.clear();
        watched.clear();
        stopAtRun = -1;
        registerEventFunc(watchRuns);
    }
    void TearDown() override {
        optimizerSettings = {1.0, 50, OPT_POWELL, 0, 0};
        stopAtRun = -1;
        watched.clear();
        RunFixture::TearDown();
        std::system(("rm -rf " + temp).c_str());
    }
};

const int allMethods[] = {OPT_POWELL, OPT_POLAK_RIBIERE, OPT_FLETCHER_REEVES, OPT_USER};

TEST_F(Optimize, EveryMethodFindsTheBottomOfTheBowl) {
    for (int method : allMethods) {
        SCOPED_TRACE(method);
        clearDiagram();
        watched.clear();
        Unknowns u = makeBowl();
        optimizerSettings.method = method;
        optimizerSettings.errorTolerance = method == OPT_USER ? 1e-7 : 1e-10;
        EXPECT_TRUE(runOptimization());
        EXPECT_NEAR(outputOf(u.x), 3.0, 1e-4);
        EXPECT_NEAR(outputOf(u.y), -1.0, 1e-4);
        EXPECT_GT(optimizerSettings.optimizerRunCount, 4);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{});
    }
}

TEST_F(Optimize, EveryMethodFollowsTheRosenbrockValley) {
    for (int method : allMethods) {
        SCOPED_TRACE(method);
        clearDiagram();
        watched.clear();
        Unknowns u = makeRosenbrock();
        optimizerSettings.method = method;
        optimizerSettings.maxIterations = 2000;
        optimizerSettings.errorTolerance = method == OPT_USER ? 1e-9 : 1e-12;
        // The compass search needs many sweeps to follow the curved valley.
        sendOptimizerEvent(EVT_SAVE_DATA, 0, "step=1,shrink=0.5,sweeps=100000");
        queueMessageBoxAnswers(std::vector<int>(8, IDIGNORE));
        EXPECT_TRUE(runOptimization());
        sendOptimizerEvent(EVT_SAVE_DATA, 0, "step=1,shrink=0.5,sweeps=1000");
        EXPECT_NEAR(outputOf(u.x), 1.0, 2e-3);
        EXPECT_NEAR(outputOf(u.y), 1.0, 4e-3);
        clearMessageBoxLog();
    }
}

// The data: x' = (1 - x) / 0.5 from 0, written by an export block every
// 0.01 s over 2 s. The fit: the same system with the unknown tau, fed the
// data by an import block; the cost is the integral of the squared error.
TEST_F(Optimize, EveryMethodFitsTheTimeConstantOfExportedData) {
    char pattern[] = "/tmp/dravel-opt-XXXXXX";
    std::string dir = mkdtemp(pattern);
    std::string data = dir + "/decay.dat";
    const std::string header =
        "; Dravel Block Diagram Format (DBDF)\nPV=2.000\nPS=0\nPE=2\nPP=0.01\nPI=173\n";
    std::ofstream(dir + "/make.dxm") << header
                                     << "N.1=\"const\"(1)@10x20\nN.2=\"summingJunction\"@60x20\n"
                                        "N.3=\"gain\"(2)@110x20\nN.4=\"integrator\"(0,0,0)@160x20\n"
                                        "N.5=\"gain\"(-1)@160x80\nN.6=\"export\"@260x20#1,0\nn=\""
                                     << data
                                     << "\"\nI.2.i1=1.o1\nI.2.i2=5.o1\nI.3.i1=2.o1\nI.4.i1=3.o1\n"
                                        "I.5.i1=4.o1\nI.6.i1=4.o1\n";
    std::ofstream(dir + "/fit.dxm")
        << header
        << "N.1=\"const\"(1)@10x20\nN.2=\"summingJunction\"@60x20\nN.3=\"*\"@110x20\n"
           "N.4=\"integrator\"(0,0,0)@160x20\nN.5=\"gain\"(-1)@160x80\nN.6=\"const\"(2)@10x140\n"
           "N.7=\"parameterUnknown\"(0,10,0.05)@60x140\nN.8=\"1/X\"@110x140\nN.9=\"import\"@10x200#0,1\nn=\""
        << data
        << "\"\nN.10=\"summingJunction\"@160x200\nN.11=\"gain\"(-1)@110x200\nN.12=\"*\"@210x200\n"
           "N.13=\"integrator\"(0,0,0)@260x200\nN.14=\"cost\"@310x200\n"
           "I.2.i1=1.o1\nI.2.i2=5.o1\nI.3.i1=2.o1\nI.3.i2=8.o1\nI.4.i1=3.o1\nI.5.i1=4.o1\n"
           "I.7.i1=6.o1\nI.8.i1=7.o1\nI.11.i1=9.o1\nI.10.i1=4.o1\nI.10.i2=11.o1\nI.12.i1=10.o1\nI.12.i2=10."
           "o1\n"
           "I.13.i1=12.o1\nI.14.i1=13.o1\n";
    ASSERT_EQ(readDiagramFile((dir + "/make.dxm").c_str(), READ_FULL, nullptr, nullptr), 1);
    simSettings.notifySimEnd = 0;
    simGo();
    clearPreparedRun();
    for (int method : {OPT_POWELL, OPT_POLAK_RIBIERE, OPT_FLETCHER_REEVES, OPT_USER}) {
        SCOPED_TRACE(method);
        clearDiagram();
        ASSERT_EQ(readDiagramFile((dir + "/fit.dxm").c_str(), READ_FULL, nullptr, nullptr), 1);
        simSettings.notifySimEnd = 0;
        optimizerSettings = {method == OPT_USER ? 1e-6 : 1e-8, 100, method, 1, 0};
        EXPECT_TRUE(runOptimization());
        EXPECT_NEAR(outputOf(getNodeFromID(7)), 0.5, 2e-3);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{});
    }
    std::system(("rm -rf " + dir).c_str());
}

// Lower 0 and upper 2 on x, whose unconstrained optimum is 3: no run ever
// sees x outside [0, 2], whatever point a method tries, and x ends at 2.
TEST_F(Optimize, NoRunSeesAnUnknownOutsideItsBounds) {
    for (int method : allMethods) {
        SCOPED_TRACE(method);
        clearDiagram();
        watched.clear();
        pointOfRun.clear();
        Unknowns u = makeBowl(1.5, 0.5, 2.0, 0.0);
        optimizerSettings.method = method;
        optimizerSettings.errorTolerance = 1e-7;
        queueMessageBoxAnswers(std::vector<int>(4, IDIGNORE));
        runOptimization();
        ASSERT_GT(pointOfRun.size(), 4u);
        for (const auto& [run, point] : pointOfRun) {
            EXPECT_GE(point[0], 0.0) << "run " << run;
            EXPECT_LE(point[0], 2.0) << "run " << run;
        }
        EXPECT_NEAR(outputOf(u.x), 2.0, 1e-4);
        EXPECT_NEAR(outputOf(u.y), -1.0, 1e-3);
        clearMessageBoxLog();
    }
}

TEST_F(Optimize, BoundsTheWrongWayRoundAreSaidOnceAndNotApplied) {
    Unknowns u = makeBowl(0.5, 0.5, 1.0, 5.0);
    EXPECT_TRUE(runOptimization());
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"parameterUnknown " + std::to_string(u.x->id) +
                                       ": Lower Bound 5 is above Upper Bound 1, its values are not "
                                       "clamped"});
    EXPECT_NEAR(outputOf(u.x), 3.0, 1e-4);
}

// The optimum goes into the const block that starts an unknown, when that
// const feeds nothing else, so that a save keeps it; a shared const, an
// optimization that was stopped and a cost that is no number leave it.
TEST_F(Optimize, TheOptimumIsKeptInTheStartingConstForTheSave) {
    for (int method : allMethods) {
        SCOPED_TRACE(method);
        clearDiagram();
        watched.clear();
        Unknowns u = makeBowl();
        Node* xStart = getInputWart(u.x, 1)->source->owner;
        Node* yStart = getInputWart(u.y, 1)->source->owner;
        makeRecorder(yStart); // y's start is shared: it stays
        diagramChanged = false;
        optimizerSettings.method = method;
        optimizerSettings.errorTolerance = method == OPT_USER ? 1e-7 : 1e-10;
        EXPECT_TRUE(runOptimization());
        EXPECT_EQ(getAuxParam(xStart, 1), outputOf(u.x));
        EXPECT_EQ(xStart->param[0], outputOf(u.x));
        EXPECT_NEAR(getAuxParam(xStart, 1), 3.0, 1e-4);
        EXPECT_EQ(getAuxParam(yStart, 1), 0.5);
        EXPECT_TRUE(diagramChanged);
        // The next optimization starts from the kept optimum.
        pointOfRun.clear();
        EXPECT_TRUE(runOptimization());
        EXPECT_NEAR(pointOfRun[1][0], 3.0, 1e-4);
        // Saved and read again, the diagram starts x at the optimum.
        std::string file = temp + "/kept.dxm";
        int id = xStart->id;
        double kept = getAuxParam(xStart, 1);
        ASSERT_EQ(saveDiagramFile(file.c_str()), 1);
        clearDiagram();
        ASSERT_EQ(readDiagramFile(file.c_str(), READ_FULL, nullptr, nullptr), 1);
        EXPECT_NEAR(getAuxParam(getNodeFromID(id), 1), kept, 1e-12);
        simSettings.notifySimEnd = 0;
    }
    for (int method : allMethods) {
        SCOPED_TRACE(method);
        clearDiagram();
        watched.clear();
        Unknowns u = makeBowl();
        Node* xStart = getInputWart(u.x, 1)->source->owner;
        optimizerSettings.method = method;
        stopAtRun = 5;
        runOptimization();
        EXPECT_EQ(getAuxParam(xStart, 1), 0.5);
        stopAtRun = -1;
    }
}

// With every cost input 0 the conjugate-gradient methods end after their
// first line search, both costs being 0: the start, the gradient, and the
// line search along the zero direction, whose interval halves until it is
// within the tolerance (3 runs an iteration), and no second gradient.
TEST_F(Optimize, AllCostsZeroEndTheConjugateGradientsAfterOneLineSearch) {
    for (int method : {OPT_POLAK_RIBIERE, OPT_FLETCHER_REEVES}) {
        SCOPED_TRACE(method);
        clearDiagram();
        watched.clear();
        costOf(product(unknownFrom(2), makeConst(0)));
        optimizerSettings.method = method;
        EXPECT_TRUE(runOptimization());
        EXPECT_EQ(optimizerSettings.optimizerRunCount, 108);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        EXPECT_EQ(outputOf(watched[0]), 2.0);
    }
}

// A Stop during a run ends the optimization after that run, under every method.
TEST_F(Optimize, AStopEndsTheOptimizationAfterTheCurrentRun) {
    for (int method : allMethods) {
        for (int run : {2, 3, 7, 20}) {
            SCOPED_TRACE(std::to_string(method) + " run " + std::to_string(run));
            clearDiagram();
            watched.clear();
            pointOfRun.clear();
            makeBowl();
            optimizerSettings.method = method;
            stopAtRun = run;
            EXPECT_TRUE(runOptimization());
            EXPECT_EQ(optimizerSettings.optimizerRunCount, run);
            EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        }
    }
}

TEST_F(Optimize, ACostThatIsNoNumberStopsTheMethodNamingTheRun) {
    for (double bad : {NAN, INFINITY}) {
        for (int method : {OPT_POWELL, OPT_POLAK_RIBIERE, OPT_FLETCHER_REEVES}) {
            SCOPED_TRACE(method);
            clearDiagram();
            clearMessageBoxLog();
            watched.clear();
            Node* x = unknownFrom(1);
            costOf(square(x));
            costOf(product(x, makeConst(bad)));
            optimizerSettings.method = method;
            EXPECT_TRUE(runOptimization());
            EXPECT_EQ(optimizerSettings.optimizerRunCount, 1);
            EXPECT_EQ(boxTexts(), std::vector<std::string>{std::string("Optimizer run 1 gives the cost ") +
                                                           (std::isnan(bad) ? "nan" : "inf") +
                                                           ": the optimization stops"});
        }
    }
}

// The outside library's runs are watched too: a cost that is no number
// stops it with the message, and its unknown's start is left as it was.
TEST_F(Optimize, ACostThatIsNoNumberStopsTheLibraryNamingTheRun) {
    Node* x = unknownFrom(1);
    Node* start = getInputWart(x, 1)->source->owner;
    costOf(square(sum(x, makeConst(-3))));
    costOf(product(x, makeConst(NAN)));
    optimizerSettings.method = OPT_USER;
    EXPECT_TRUE(runOptimization());
    EXPECT_EQ(optimizerSettings.optimizerRunCount, 1);
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Optimizer run 1 gives the cost nan: the optimization stops"});
    EXPECT_EQ(getAuxParam(start, 1), 1.0);
}

// The run before the search already sees a start outside the bounds
// clamped into them, under every method.
TEST_F(Optimize, TheFirstRunKeepsToTheBounds) {
    for (int method : allMethods) {
        SCOPED_TRACE(method);
        clearDiagram();
        watched.clear();
        pointOfRun.clear();
        Unknowns u = makeBowl(-4, 0.5, 2.0, 0.0);
        optimizerSettings.method = method;
        optimizerSettings.errorTolerance = 1e-7;
        queueMessageBoxAnswers(std::vector<int>(4, IDIGNORE));
        runOptimization();
        ASSERT_FALSE(pointOfRun.empty());
        EXPECT_EQ(pointOfRun.begin()->second[0], 0.0);
        EXPECT_NEAR(outputOf(u.x), 2.0, 1e-4);
        clearMessageBoxLog();
    }
}

// A first run alone (a run that only exits afterwards) makes no search, says
// nothing and keeps the starting consts.
TEST_F(Optimize, AFirstRunOnlyMakesOneRun) {
    Unknowns u = makeBowl();
    Node* start = getInputWart(u.x, 1)->source->owner;
    diagramChanged = false;
    EXPECT_TRUE(runOptimization(true));
    EXPECT_EQ(pointOfRun.size(), 1u);
    EXPECT_EQ(optimizerSettings.optimizerRunCount, 0);
    EXPECT_EQ(getAuxParam(start, 1), 0.5);
    EXPECT_FALSE(diagramChanged);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{});
}

// The optimum of an unknown inside a compound goes into the const outside
// that feeds it through the compound's input, when nothing else is fed on
// the way; a second consumer of the compound's input keeps the const.
TEST_F(Optimize, TheOptimumReachesAConstOutsideTheCompound) {
    char pattern[] = "/tmp/dravel-compound-XXXXXX";
    std::string dir = mkdtemp(pattern);
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared);
        clearDiagram();
        std::ofstream(dir + "/c.dxm") << "; Dravel Block Diagram Format (DBDF)\nPV=2.000\nPE=0.1\nPP=0.1\n"
                                         "N.1=\"const\"(0.5)@10x20\nN.2=\"Compound\"@100x20#1,0<C>\n"
                                         "N.3=\"parameterUnknown\"(0,1e+30,-1e+30)@10x10<M>\n"
                                         "N.4=\"const\"(-3)@10x60<M>\nN.5=\"summingJunction\"@60x10<M>\n"
                                         "N.6=\"*\"@110x10<M>\nN.7=\"cost\"@160x10<M>\n"
                                         "N.8=\"display\"@160x60<M>\nG.2=3,4,5,6,7,8,\n"
                                         "I.2.i1=1.o1\nI.3.i1=2.i1\nI.5.i1=3.o1\nI.5.i2=4.o1\n"
                                         "I.6.i1=5.o1\nI.6.i2=5.o1\nI.7.i1=6.o1\n"
                                      << (shared ? "I.8.i1=2.i1\n" : "");
        ASSERT_EQ(readDiagramFile((dir + "/c.dxm").c_str(), READ_FULL, nullptr, nullptr), 1);
        optimizerSettings = {1e-10, 200, OPT_POWELL, 1, 0};
        EXPECT_TRUE(runOptimization());
        EXPECT_NEAR(getNodeOutputDouble(getNodeFromID(3)), 3.0, 1e-4);
        if (shared)
            EXPECT_EQ(getAuxParam(getNodeFromID(1), 1), 0.5);
        else
            EXPECT_EQ(getAuxParam(getNodeFromID(1), 1), getNodeOutputDouble(getNodeFromID(3)));
    }
    std::system(("rm -rf " + dir).c_str());
}

// The conjugate-gradient method's first runs: the start, then a step of a
// thousandth below and above it (0.001 at 0).
TEST_F(Optimize, TheGradientStepsAThousandthOfTheValue) {
    for (double start : {0.0, 200.0}) {
        clearDiagram();
        watched.clear();
        pointOfRun.clear();
        Node* x = unknownFrom(start);
        costOf(square(sum(x, makeConst(-3))));
        optimizerSettings.method = OPT_POLAK_RIBIERE;
        runOptimization();
        double h = start == 0 ? 0.001 : 0.2;
        EXPECT_DOUBLE_EQ(pointOfRun[1][0], start);
        EXPECT_DOUBLE_EQ(pointOfRun[2][0], start - h);
        EXPECT_DOUBLE_EQ(pointOfRun[3][0], start + h);
    }
}

// Powell's method remembers a zero start as 1e-5, so the point it
// extrapolates after the first sweep (2 p - start) is 6 - 1e-5 for the
// minimum 3, not 6.
TEST_F(Optimize, PowellTakesAZeroStartAsATinyOne) {
    Node* x = unknownFrom(0);
    costOf(square(sum(x, makeConst(-3))));
    EXPECT_TRUE(runOptimization());
    int near = 0, exact = 0;
    for (const auto& [run, point] : pointOfRun) {
        near += std::fabs(point[0] - (6 - 1e-5)) < 1e-7;
        exact += point[0] == 6.0;
    }
    EXPECT_GE(near, 1);
    EXPECT_EQ(exact, 0);
    EXPECT_NEAR(outputOf(x), 3.0, 1e-6);
}

TEST_F(Optimize, TheLimitsAreSaid) {
    struct Case {
        int method;
        int maxIterations;
        std::string message;
    };
    const Case cases[] = {
        {OPT_POWELL, 0, "Optimize exceeded max iterations"},
        {OPT_POLAK_RIBIERE, 1, "Fletcher-Reeves: maximum iterations exceeded"},
        {OPT_FLETCHER_REEVES, 1, "Fletcher-Reeves: maximum iterations exceeded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        clearDiagram();
        clearMessageBoxLog();
        watched.clear();
        makeRosenbrock();
        optimizerSettings.method = c.method;
        optimizerSettings.maxIterations = c.maxIterations;
        queueMessageBoxAnswers({IDIGNORE});
        EXPECT_TRUE(runOptimization());
        EXPECT_EQ(boxTexts(), std::vector<std::string>{c.message});
    }
}

// Without an unknown or a cost block the first run is made, the message is
// shown and the matrix index origin is the one in force before.
TEST_F(Optimize, WithoutUnknownOrCostOnlyTheFirstRunIsMade) {
    for (bool withUnknown : {false, true}) {
        for (unsigned char origin : {0, 1}) {
            clearDiagram();
            clearMessageBoxLog();
            watched.clear();
            if (withUnknown)
                makeRecorder(unknownFrom(1));
            else
                costOf(makeConst(1));
            setMatIndexOrigin(origin);
            EXPECT_FALSE(runOptimization());
            EXPECT_EQ(setMatIndexOrigin(1), origin);
            EXPECT_EQ(optimizerSettings.optimizerRunCount, 0);
            EXPECT_EQ(boxTexts(),
                      std::vector<std::string>{"Need at least 1 parameterUnknown and a cost block"});
        }
    }
}

// Code 663 makes the implicit solver's Newton-Raphson step over the
// constraint blocks: x x - 4 = 0 from 3 gives 2 (the runs themselves were
// told not to solve); the parameter unknowns stay.
TEST_F(Optimize, TheNewtonCodeSolvesTheConstraints) {
    Node* unknown = makeBlock("unknown");
    wireBlocks(makeConst(3), 1, unknown, 1);
    Node* sum = makeBlock("summingJunction", 2, 1);
    wireBlocks(square(unknown), 1, sum, 1);
    wireBlocks(makeConst(-4), 1, sum, 2);
    wireBlocks(sum, 1, makeBlock("constraint"), 1);
    Unknowns u = makeBowl();
    implicitSolver.iterationLimit = 20;
    implicitSolver.tolerance = 1e-4;
    optimizerSettings.method = OPT_NEWTON;
    queueMessageBoxAnswers({IDNO});
    EXPECT_TRUE(runOptimization());
    EXPECT_NEAR(outputOf(unknown), 2.0, 1e-4); // the solver's tolerance
    EXPECT_EQ(outputOf(u.x), 0.5);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Constraint block detected. Solve using Newton-Raphson?"});
}

TEST_F(Optimize, AnUnknownMethodIsSaid) {
    makeBowl();
    optimizerSettings.method = 668;
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_FALSE(runOptimization());
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Unknown optimization method requested"});
}

std::string libraryPath() {
    return std::string(DRAVEL_BIN_DIR) + "/libdopt32.so";
}

bool libraryIsLoaded() {
    void* handle = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// The library's events go out only under its own method; it is loaded at
// the first and freed once at the end.
TEST_F(Optimize, TheLibraryIsLoadedOnceAndFreedOnce) {
    unloadOptimizerDll();
    ASSERT_FALSE(libraryIsLoaded());
    EXPECT_EQ(sendOptimizerEvent(EVT_SAVE_DATA, 0, nullptr), nullptr);
    EXPECT_FALSE(libraryIsLoaded());
    optimizerSettings.method = OPT_USER;
    EXPECT_STREQ(sendOptimizerEvent(EVT_SAVE_DATA, 0, "step=0.25,shrink=0.5,sweeps=10"),
                 "step=0.25,shrink=0.5,sweeps=10");
    EXPECT_TRUE(libraryIsLoaded());
    makeBowl();
    EXPECT_TRUE(runOptimization());
    EXPECT_STREQ(sendOptimizerEvent(EVT_SAVE_DATA, 0, "step=1,shrink=0.5,sweeps=1000"),
                 "step=1,shrink=0.5,sweeps=1000");
    // Settings it cannot search with are refused: the ones before stay.
    for (const char* bad : {"step=inf,shrink=0.5,sweeps=9", "step=nan,shrink=0.5,sweeps=9",
                            "step=1,shrink=1,sweeps=9", "step=1,shrink=0.5,sweeps=0", "step=1"})
        EXPECT_STREQ(sendOptimizerEvent(EVT_SAVE_DATA, 0, bad), "step=1,shrink=0.5,sweeps=1000") << bad;
    unloadOptimizerDll();
    EXPECT_FALSE(libraryIsLoaded());
    unloadOptimizerDll();
}

// The header a save writes, its line ends as LF.
std::string savedText() {
    std::string path = "/tmp/dravel-header-" + std::to_string(getpid()) + ".dxm";
    fileCreate(path.c_str());
    writeDiagramHeader(0, 1);
    fileClose();
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::remove(path.c_str());
    std::string text;
    for (char c : s.str())
        if (c != '\r') text += c;
    return text;
}

// The library's settings text is the diagram's Pa0 line, written after the
// page margins and handed back when the diagram is read.
TEST_F(Optimize, TheLibrarysSettingsTravelWithTheDiagram) {
    optimizerSettings.method = OPT_USER;
    sendOptimizerEvent(EVT_SAVE_DATA, 0, "step=1,shrink=0.5,sweeps=1000");
    std::string text = savedText();
    EXPECT_NE(text.find("PM=0.5,0.5,0.5,0.5\nPa0=\"step=1,shrink=0.5,sweeps=1000\"\n"), std::string::npos)
        << text;
    char pattern[] = "/tmp/dravel-pa0-XXXXXX";
    std::string dir = mkdtemp(pattern);
    std::ofstream(dir + "/a.dxm") << "; Dravel Block Diagram Format (DBDF)\nPV=2.000\nPo=1e-06,50,667,1\n"
                                     "Pa0=\"step=0.125,shrink=0.25,sweeps=7\"\nN.1=\"const\"(1)@10x20\n";
    ASSERT_EQ(readDiagramFile((dir + "/a.dxm").c_str(), READ_FULL, nullptr, nullptr), 1);
    EXPECT_STREQ(sendOptimizerEvent(EVT_SAVE_DATA, 0, nullptr), "step=0.125,shrink=0.25,sweeps=7");
    EXPECT_EQ(optimizerSettings.performOptimization, 1);
    sendOptimizerEvent(EVT_SAVE_DATA, 0, "step=1,shrink=0.5,sweeps=1000");
    optimizerSettings.method = OPT_POWELL;
    EXPECT_EQ(savedText().find("Pa0"), std::string::npos);
    std::system(("rm -rf " + dir).c_str());
}

} // namespace
