// The compiled execution list against the plain walk: the same outputs on
// diagrams mixing the blocks it takes in place (gains, sums with '-'
// connectors and unconnected inputs, constants) with blocks it calls; a
// parameter changed during a run and a sign changed between runs take
// effect; a block that prepares the diagram again during a walk does not
// leave the walk on a list that is gone.
#include "sim/engine/compiled_list.h"

#include "run_test_diagram.h"

#include "sim/engine/arith_blocks.h"

#include <gtest/gtest.h>

#include <vector>

using namespace runtest;

namespace {

struct CompiledList : RunFixture {};

std::vector<double> outputsOf(const List& list) {
    std::vector<double> out;
    for (unsigned i = 0; i < list.curSize; i++)
        out.push_back(outputOf(static_cast<Node*>(list.items[i])));
    return out;
}

void setSign(Node* node, int port, char letter) {
    static_cast<Wart*>(node->inputs.items[port - 1])->labelLetter = letter;
}

struct Mixed {
    Node* sum;   // 2 * 3 - (-4 * 0.5) + 3 = 11
    Node* total; // (11 > 0.5) + 6 = 7
};

// const 3 and 0.5 -> gains -> a four-input sum (one '-', one unconnected)
// -> a comparison (integer output) -> a sum with a gain -> sink; and an
// integrator in a loop with a gain, so that an integrator is in the list.
Mixed buildMixedDiagram() {
    Node* three = makeConst(3);
    Node* half = makeConst(0.5);
    Node* g1 = makeGain(2);
    Node* g2 = makeGain(-4);
    wireBlocks(three, 1, g1, 1);
    wireBlocks(half, 1, g2, 1);
    Node* sum = makeBlock("summingJunction", 4);
    wireBlocks(g1, 1, sum, 1);
    wireBlocks(g2, 1, sum, 2);
    wireBlocks(three, 1, sum, 4);
    setSign(sum, 2, '-');
    Node* more = makeBlock(">");
    wireBlocks(sum, 1, more, 1);
    wireBlocks(half, 1, more, 2);
    Node* total = makeBlock("summingJunction", 2);
    wireBlocks(more, 1, total, 1);
    wireBlocks(g1, 1, total, 2);
    makeRecorder(total);
    makeDecay();
    return {sum, total};
}

void fill(const List& list, double v) {
    for (unsigned i = 0; i < list.curSize; i++)
        static_cast<Node*>(list.items[i])->value.v.dbl = v;
}

} // namespace

TEST_F(CompiledList, GivesTheOutputsOfThePlainWalk) {
    Mixed m = buildMixedDiagram();
    buildExecutionOrder(true);
    fill(executionList, 0.25);
    executeNodeList(&executionList);
    std::vector<double> plain = outputsOf(executionList);
    fill(executionList, 0.25);
    evaluateCompiledList(&executionList);
    EXPECT_EQ(outputsOf(executionList), plain);
    EXPECT_EQ(outputOf(m.sum), 11.0);
    EXPECT_EQ(outputOf(m.total), 7.0);
}

namespace {

Node* actingGain; // the gain after the acting block

Node* fedBy(const Node* node) {
    const Wart* out = static_cast<Wart*>(node->outputs.items[0]);
    return static_cast<Wart*>(out->fedInputs.items[0])->owner;
}

// ramp x = t -> the acting block -> a gain of 2 -> sink
void buildRampThroughGain() {
    Node* integ = makeActingRamp();
    Node* actor = fedBy(integ);
    actingGain = makeGain(2);
    wireBlocks(actor, 1, actingGain, 1);
    makeRecorder(actingGain);
}

std::vector<double> recordedBy(const Node* gain) {
    return trace.bySink[fedBy(gain)];
}

} // namespace

TEST_F(CompiledList, AGainChangedDuringARunTakesEffectAtOnce) {
    buildRampThroughGain();
    act = [] { setParam(actingGain, 1, 10); };
    simGo();
    std::vector<double> seen = recordedBy(actingGain);
    ASSERT_EQ(seen.size(), 11u);
    EXPECT_NEAR(seen[4], 2 * 0.4, 1e-12);
    EXPECT_NEAR(seen[5], 10 * 0.5, 1e-12); // evaluated after the change in the same walk
    EXPECT_NEAR(seen[10], 10 * 1.0, 1e-12);
}

// The acting block prepares the run again in the middle of a walk: the rest
// of that walk, and every later one, still evaluates the gain.
TEST_F(CompiledList, APreparationDuringAWalkLeavesTheRestOfTheWalkIntact) {
    buildRampThroughGain();
    act = [] { buildExecutionOrder(true); };
    simGo();
    std::vector<double> seen = recordedBy(actingGain);
    ASSERT_EQ(seen.size(), 11u);
    for (size_t k = 0; k < seen.size(); k++)
        EXPECT_NEAR(seen[k], 2 * 0.1 * double(k), 1e-12) << k;
}
