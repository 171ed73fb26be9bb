// The per-block run hooks: what initNodeForSim leaves in each kind it has a
// case for and in the generic tail, what a retained-state restart resets,
// and what the end of a run keeps.
#include "block_test_harness.h"
#include "sim/engine/arith_blocks.h"
#include "sim/engine/run_hooks.h"
#include "sim/engine/signals.h"
#include "sim/engine/source_blocks.h"
#include "sim/model/aux_records.h"

using namespace blocktest;

namespace {

struct Hooks : BlockTest {
    void SetUp() override {
        BlockTest::SetUp();
        queueMessageBoxAnswers(std::vector<int>(8, IDIGNORE));
        simSettings.rangeStart = 2;
        simSettings.stepSize = 0.1;
        optimizeMode = 0;
    }
    // Working bank spoiled, output and derivative set, so the hook's effect shows.
    Node* spoiled(const char* type) {
        Node* node = makeBlock(type);
        int count = node->nodeGenInfo->paramCount;
        for (int i = 0; i < count; i++) {
            node->param[i] = -50 - i;
            node->param[count + i] = 10 + i;
        }
        setBlockOutput(node, 7);
        node->derivative = 3;
        return node;
    }
};

struct InitCase {
    const char* type;
    std::vector<double> working; // working bank after the hook
    double output;
};

} // namespace

// Stored banks hold 10, 11, 12; working banks start at -50, -51, -52.
TEST_F(Hooks, InitNodeForSimByKind) {
    Signal in = dbl(4.5);
    const InitCase cases[] = {
        {"gain", {10}, 0},
        {"const", {10}, 0},
        {"limit", {10, 11}, 0},
        {"unknown", {10}, 4.5},
        {"parameterUnknown", {10, 11, 12}, 4.5},
        {"noise", {10, -1e38}, 7},
        {"gaussian", {10, 11, -1e38}, 7},
        {"PRBS", {10, 11, 1}, 7},
        {"pulseTrain", {10, 11}, 0},
        {"crossDetect", {10}, 0},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.type);
        Node* node = spoiled(c.type);
        feed(node, {&in});
        initNodeForSim(node);
        EXPECT_EQ(getCurrentNode(), node);
        int count = node->nodeGenInfo->paramCount;
        EXPECT_EQ(std::vector<double>(node->param, node->param + count), c.working);
        EXPECT_EQ(output(node), c.output);
        freeNode(node);
    }
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(Hooks, InitRecordsOfPulseTrainCrossDetectAndPrbs) {
    Node* pulse = makeBlock("pulseTrain");
    initNodeForSim(pulse);
    EXPECT_DOUBLE_EQ(static_cast<SampleAux*>(pulse->aux)->time, 1.9);
    Node* cross = makeBlock("crossDetect");
    auto* rec = static_cast<CrossingAux*>(cross->aux);
    rec->lastInput = 5;
    initNodeForSim(cross);
    EXPECT_EQ(rec->lastInput, 0);
    EXPECT_EQ(rec->lastTime, 2);
    Node* prbs = makeBlock("PRBS");
    prbsRegister[3] = -1;
    initNodeForSim(prbs);
    for (int cell : prbsRegister)
        EXPECT_EQ(cell, 1);
    for (Node* n : {pulse, cross, prbs})
        freeNode(n);
}

// A diagram file sets only the stored bank: the amplitude read from it is
// the one the first run uses.
TEST_F(Hooks, PrbsTakesItsStoredAmplitude) {
    Node* prbs = makeBlock("PRBS");
    setAuxParam(prbs, 2, 2.5);
    initNodeForSim(prbs);
    simSettings.currentTime = 2;
    evaluate(prbs);
    EXPECT_EQ(output(prbs), -2.5);
    freeNode(prbs);
}

TEST_F(Hooks, ParameterUnknownKeepsItsStateDuringAnOptimization) {
    Node* node = spoiled("parameterUnknown");
    Signal in = dbl(4.5);
    feed(node, {&in});
    optimizeMode = 1;
    optimizerSettings.optimizerRunCount = 3;
    initNodeForSim(node);
    EXPECT_EQ(output(node), 7);
    EXPECT_EQ(node->param[0], -50);
    optimizeMode = 0;
    optimizerSettings.optimizerRunCount = 0;
    freeNode(node);
}

TEST_F(Hooks, DisplayWithoutInputShowsItsValue) {
    Node* node = makeBlock("display");
    node->param[0] = 2.5;
    initNodeForSim(node);
    EXPECT_EQ(node->value.v.dbl, 2.5);
    node->param[0] = 8;
    endNodeRun(node);
    EXPECT_EQ(getAuxParam(node, 1), 8);
    freeNode(node);
}

// Once the run start has reported a scalar input, the steps of the run do
// not add an assertion box each.
TEST_F(Hooks, VecToScalarWithAReportedScalarInputStaysQuiet) {
    Node* node = makeBlock("vecToScalar");
    Signal scalar = dbl(4);
    feed(node, {&scalar});
    initNodeForSim(node);
    for (int step = 0; step < 3; step++)
        evaluate(node);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Unexpected scalar to vector connection"});
    EXPECT_EQ(blockOutput(node, 1)->v.dbl, 0);
    freeNode(node);
}

// An input with no matrix behind it that the run start lets through: a
// matrix-typed Signal that was never sized is reported once at the first
// step, an unconnected input (connections not checked) stays quiet; neither
// raises the assertion box at every step.
TEST_F(Hooks, VecToScalarWithoutAMatrixStaysQuiet) {
    struct Case {
        bool connected;
        std::vector<std::string> boxes;
    } cases[] = {{true, {"Unexpected scalar to vector connection"}}, {false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connected);
        clearMessageBoxLog();
        queueMessageBoxAnswers(std::vector<int>(8, IDIGNORE));
        Node* node = makeBlock("vecToScalar");
        Signal empty = matrixSignal(nullptr);
        feed(node, {c.connected ? &empty : nullptr});
        initNodeForSim(node);
        for (int step = 0; step < 3; step++)
            evaluate(node);
        EXPECT_EQ(boxTexts(), c.boxes);
        EXPECT_EQ(blockOutput(node, 1)->v.dbl, 0);
        freeNode(node);
    }
}

TEST_F(Hooks, VecToScalarChecksItsInput) {
    Node* node = makeBlock("vecToScalar");
    MATRIX* small = matrixOf(2, 1, {1, 2});
    Signal mat = matrixSignal(small), scalar = dbl(1);
    feed(node, {&mat});
    initNodeForSim(node);
    Node* other = makeBlock("vecToScalar");
    feed(other, {&scalar});
    initNodeForSim(other);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Too many outputs for input vector size",
                                                    "Unexpected scalar to vector connection"}));
    freeNode(node);
    freeNode(other);
    gfree(small);
}

// A retained-state restart reloads only the random sources.
TEST_F(Hooks, ResetForContinue) {
    Node* noise = spoiled("noise");
    Node* gain = spoiled("gain");
    resetNodeForContinue(noise);
    resetNodeForContinue(gain);
    EXPECT_EQ(noise->param[1], -1e38);
    EXPECT_EQ(gain->param[0], -50);
    EXPECT_EQ(output(gain), 7);
    freeNode(noise);
    freeNode(gain);
}

// The delay and state kinds start from their stored initial condition.
TEST_F(Hooks, StateKindsStartFromTheirInitialCondition) {
    for (const char* type : {"integrator", "unitDelay", "sampleHold"}) {
        SCOPED_TRACE(type);
        Node* node = spoiled(type);
        initNodeForSim(node);
        EXPECT_EQ(output(node), 10);
        freeNode(node);
    }
}
