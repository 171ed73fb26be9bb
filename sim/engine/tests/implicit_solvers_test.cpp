// The implicit solvers in real runs: Newton-Raphson on a constraint block,
// fixed point on algebraic loops that settle and that grow, the messages
// and their suppression, the iteration limit 0, and the user solver found
// and missing.
#include "run_test_diagram.h"

#include "sim/engine/implicit_solvers.h"
#include "sim/model/names.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace runtest;
namespace fs = std::filesystem;

namespace {

void chooseSolver(int state, unsigned limit = 10) {
    implicitSolver.state = uint8_t(state);
    implicitSolver.iterationLimit = limit;
    implicitSolver.tolerance = 1e-4;
    implicitSolver.relaxation = 1.0;
    implicitSolver.perturbation = 1e-7;
    implicitSolver.flags = 0;
}

// x x - 4 = 0 through a constraint block, the unknown's guess wired in.
Node* squareConstraint(double guess) {
    Node* unknown = makeBlock("unknown");
    wireBlocks(makeConst(guess), 1, unknown, 1);
    Node* square = makeBlock("*");
    wireBlocks(unknown, 1, square, 1);
    wireBlocks(unknown, 1, square, 2);
    Node* sum = makeBlock("summingJunction", 2, 1);
    wireBlocks(square, 1, sum, 1);
    wireBlocks(makeConst(-4), 1, sum, 2);
    wireBlocks(sum, 1, makeBlock("constraint"), 1);
    makeRecorder(unknown);
    return unknown;
}

// x = k x + 1: a sum of a constant and a gain fed back from the sum.
Node* relaxedLoop(double k) {
    Node* sum = makeBlock("summingJunction", 2, 1);
    Node* gain = makeGain(k);
    wireBlocks(makeConst(1), 1, sum, 1);
    wireBlocks(gain, 1, sum, 2);
    wireBlocks(sum, 1, gain, 1);
    makeRecorder(sum);
    return sum;
}

struct Solvers : RunFixture {
    void SetUp() override {
        RunFixture::SetUp();
        chooseSolver(0);
    }
    void TearDown() override {
        chooseSolver(0);
        RunFixture::TearDown();
    }
};

} // namespace

TEST_F(Solvers, NewtonSolvesTheSquareWithinTheFirstStep) {
    chooseSolver(2);
    squareConstraint(1.0);
    simGo();
    ASSERT_FALSE(trace.values.empty());
    EXPECT_NEAR(trace.values[0], 2.0, 1e-6);
    EXPECT_NEAR(trace.values.back(), 2.0, 1e-12);
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(Solvers, NewtonOutOfIterationsNamesTheIterationsRun) {
    chooseSolver(2, 2);
    squareConstraint(1.0);
    queueMessageBoxAnswers({IDIGNORE, IDIGNORE, IDIGNORE});
    simSettings.rangeEnd = 0.0;
    simGo();
    // Two iterations from 1 reach 2.05 (2.05^2 - 4 = 0.2025 but for the
    // finite difference's rounding), the error named twice as it is kept.
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(boxTexts()[0].rfind("no convergence in 2 iterations (this err = 0.2024999", 0), 0u)
        << boxTexts()[0];
}

// A perturbation of 0 differentiates nothing: said once per run, never a
// run that ends with the unknown at its guess as if solved.
TEST_F(Solvers, NewtonWithoutADifferenceStepSaysSoOnce) {
    chooseSolver(2);
    implicitSolver.perturbation = 0.0;
    squareConstraint(1.0);
    queueMessageBoxAnswers(std::vector<int>(20, IDIGNORE));
    simGo();
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(boxTexts()[0], "Newton-Raphson perturbation 0 gives no difference step");
}

TEST_F(Solvers, SuppressedWarningsShowNothing) {
    chooseSolver(2, 2);
    implicitSolver.flags = 1;
    squareConstraint(1.0);
    simGo();
    EXPECT_TRUE(boxTexts().empty());
    chooseSolver(1, 10);
    implicitSolver.flags = 1;
    clearDiagram();
    relaxedLoop(2.0);
    simGo();
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(Solvers, IterationLimitZeroEvaluatesPlainly) {
    chooseSolver(2, 0);
    squareConstraint(1.0);
    simGo();
    ASSERT_FALSE(trace.values.empty());
    EXPECT_EQ(trace.values.back(), 1.0);
    EXPECT_TRUE(boxTexts().empty());
}

// The plain iteration halves the distance to 2 per walk; the first step's
// ten iterations leave the error above the tolerance, the second step's
// start from there and meet it.
TEST_F(Solvers, FixedPointSettlesOnTheLoopOverSteps) {
    chooseSolver(1);
    relaxedLoop(0.5);
    queueMessageBoxAnswers(std::vector<int>(8, IDIGNORE));
    simGo();
    ASSERT_GE(trace.values.size(), 3u);
    EXPECT_NEAR(trace.values.back(), 2.0, 1e-6);
    std::vector<std::string> texts = boxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("no convergence in 10 iterations (this err = ", 0), 0u) << texts[0];
}

// The growing loop x = 2 x + 1: the working relaxation flips at the first
// growth, and the flipped update x - (f(x) - x) lands on the loop's own
// solution -1 within the first step, without a message.
TEST_F(Solvers, FixedPointWithTheFlipSolvesAGrowingLoop) {
    chooseSolver(1);
    relaxedLoop(2.0);
    simSettings.rangeEnd = 0.0;
    simGo();
    ASSERT_EQ(trace.values.size(), 1u);
    EXPECT_EQ(trace.values[0], -1.0);
    EXPECT_TRUE(boxTexts().empty());
}

// With gain 4 every walk grows: from the fifth iteration on each is a
// divergence, and the working relaxation ends flipped, while the diagram's
// setting, which its dialog shows and its file saves, stays 1.0 and the
// next run starts from it again.
TEST_F(Solvers, FixedPointFlipsOnlyTheWorkingRelaxation) {
    chooseSolver(1);
    Node* sum = relaxedLoop(4.0);
    queueMessageBoxAnswers(std::vector<int>(64, IDIGNORE));
    simSettings.rangeEnd = 0.0;
    simGo();
    std::vector<std::string> texts = boxTexts();
    ASSERT_EQ(texts.size(), 7u);
    bool gainFirst = executionList.items[0] != sum;
    EXPECT_EQ(texts[0], gainFirst ? "Equations diverge at iteration 4 (thisErr=1024 lastErr=256)"
                                  : "Equations diverge at iteration 4 (thisErr=2560 lastErr=640)");
    EXPECT_EQ(texts[6], gainFirst ? "no convergence in 10 iterations (this err = 131072, last err = 65536)"
                                  : "no convergence in 10 iterations (this err = 327680, last err = 163840)");
    EXPECT_EQ(implicitSolverRelaxation(), -1.0);
    EXPECT_EQ(implicitSolver.relaxation, 1.0);
    clearMessageBoxLog();
    queueMessageBoxAnswers(std::vector<int>(64, IDIGNORE));
    simGo();
    EXPECT_EQ(boxTexts(), texts) << "each run starts from the setting";
}

struct UserSolver : Solvers {
    fs::path temp;
    void SetUp() override {
        Solvers::SetUp();
        temp = fs::path(::testing::TempDir()) / ("user_solver_" + std::to_string(getpid()));
        fs::create_directories(temp / "dravel");
        setenv("XDG_CONFIG_HOME", temp.c_str(), 1);
    }
    void TearDown() override {
        Solvers::TearDown();
        fs::remove_all(temp);
    }
    void libraryPath(const std::string& dirs) {
        std::ofstream(temp / "dravel" / "dravel.ini") << "[Dravel]\r\nlibraryPath=" << dirs << "\r\n";
    }
};

TEST_F(UserSolver, FoundLibraryReplacesTheEvaluation) {
    libraryPath(DRAVEL_SOLVER_DIR);
    chooseSolver(3);
    Node* gain = makeGain(2);
    wireBlocks(makeConst(1), 1, gain, 1);
    makeRecorder(gain);
    simGo();
    void* lib = dlopen((std::string(DRAVEL_SOLVER_DIR) + "/libdsolver.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto calls = reinterpret_cast<int (*)()>(dlsym(lib, "userSolverCalls"));
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls(), 11);
    ASSERT_EQ(trace.values.size(), 11u);
    EXPECT_EQ(trace.values.back(), 0.0) << "nothing but the solver evaluated";
    EXPECT_TRUE(boxTexts().empty());
    dlclose(lib);
}

TEST_F(UserSolver, MissingLibraryIsReportedAndTheRunEvaluatesPlainly) {
    libraryPath("/nonexistent");
    chooseSolver(3);
    Node* gain = makeGain(2);
    wireBlocks(makeConst(1), 1, gain, 1);
    makeRecorder(gain);
    queueMessageBoxAnswers({IDIGNORE});
    simGo();
    std::vector<std::string> texts = boxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].find(" error "), 0u) << texts[0];
    EXPECT_NE(texts[0].find("in 'LoadLibrary(dsolver.dll)'"), std::string::npos) << texts[0];
    ASSERT_EQ(trace.values.size(), 11u);
    EXPECT_EQ(trace.values.back(), 2.0);
}
