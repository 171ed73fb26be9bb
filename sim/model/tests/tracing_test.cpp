// Connector tracing: real sources through compounds, wire positioners,
// variables and vector splits; loops reported once per block; bounded
// downstream walks; the plain accessors.
#include "tree_diagram.h"

#include "sim/model/sim_settings.h"

namespace {

// Both switches are global to the tracing code, so they are put back after every test, even one
// that an ASSERT ended early.
class Tracing : public TreeTest {
protected:
    void TearDown() override {
        setTraceThroughVariables(true);
        setStopAtVectorSplit(false);
        TreeTest::TearDown();
    }
};

// The signal runs from the const into the compound's input, on to the positioner inside it and
// then to the gain. linkWarts makes the step from the compound's outer port to the inner block.
// Neither the port nor the positioner counts as a source, so all upstream walks have to end at the
// const.
TEST_F(Tracing, ThroughACompoundInputAndAWirePositioner) {
    Node* source = makeBlock("const");
    Node* positioner = makeBlock("wirePositioner");
    Node* reader = makeBlock("gain");
    Node* c = compoundOf({positioner, reader}, 1, 0);
    wireBlocks(source, 1, c, 1);
    linkWarts(in(c, 1), in(positioner, 1));
    wireBlocks(positioner, 1, reader, 1);
    EXPECT_EQ(getIndirectInputWart(reader, 1), out(source, 1));
    EXPECT_EQ(getIndirectInputNode(reader, 1), source);
    // The reader gets the address of the source's own value, with nothing copied along the way.
    EXPECT_EQ(getInputValuePtr(reader, 1), &source->value);
    EXPECT_EQ(getVecConnect(in(reader, 1), 1), out(source, 1));
    EXPECT_EQ(resolveSourceWart(out(positioner, 1)), out(source, 1));
    // getOutWart takes a single step, to the wart inside, while followPassThroughs goes all the
    // way back to the source.
    EXPECT_EQ(getOutWart(in(c, 1)), in(positioner, 1));
    EXPECT_EQ(followPassThroughs(in(c, 1)), out(source, 1));
    EXPECT_EQ(findFirstDestWart(out(source, 1)), in(reader, 1));
}

TEST_F(Tracing, ThroughVariablesUnlessTracingStopsThere) {
    Node* gain = makeBlock("gain");
    Node* writer = named("variable", "x");
    Node* reader = named("variable", "x");
    Node* user = makeBlock("abs");
    wireBlocks(gain, 1, writer, 1);
    wireBlocks(reader, 1, user, 1);
    // No wire runs between the two variables; binding them under the same name is what lets a
    // trace go from the reader to the writer and on to the gain.
    bindVariableNode(writer);
    bindVariableNode(reader);
    EXPECT_EQ(getIndirectInputWart(user, 1), out(gain, 1));
    EXPECT_EQ(getVecConnect(in(user, 1), 1), out(gain, 1));
    setTraceThroughVariables(false);
    // With the switch off the variable itself is the source, and the walk ends at the reader's
    // output.
    EXPECT_EQ(getIndirectInputWart(user, 1), out(reader, 1));
    EXPECT_EQ(getVecConnect(out(writer, 1), 1), out(writer, 1));
}

TEST_F(Tracing, ThroughAVectorBundleAndSplit) {
    Node* sources[3];
    Node* bundle = makeBlock("scalarToVec");
    for (int i = 0; i < 3; i++) {
        sources[i] = makeBlock("const");
        // Ports count from 1, so sources[i] feeds input i + 1. Output 2 of the split is therefore
        // element 2 of the bundle, which is sources[1].
        wireBlocks(sources[i], 1, bundle, i + 1);
    }
    Node* split = makeBlock("vecToScalar");
    wireBlocks(bundle, 1, split, 1);
    Node* user = makeBlock("abs");
    wireBlocks(split, 2, user, 1);
    EXPECT_EQ(getIndirectInputWart(user, 1), out(sources[1], 1));
    EXPECT_EQ(getVecConnect(in(user, 1), 1), out(sources[1], 1));
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(Tracing, AnElementBeyondABundleIsReported) {
    Node* bundle = makeBlock("scalarToVec");
    ASSERT_EQ(bundle->inputs.curSize, 3u);
    // A single answer is enough for both calls: the first one sets errorMark on the bundle, and
    // the second finds the mark and returns nullptr without another box.
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_EQ(getVecConnect(out(bundle, 1), 4), nullptr);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Attempt to access element 4 of 3 long vector"});
    EXPECT_TRUE(bundle->errorMark);
    EXPECT_EQ(getVecConnect(out(bundle, 1), 4), nullptr);
    EXPECT_EQ(messageBoxLog().size(), 1u);
}

TEST_F(Tracing, ALoopThroughTwoPassThroughsIsReportedOncePerBlock) {
    Node* inner = makeBlock("abs");
    Node* c = compoundOf({inner}, 1, 1);
    // The compound's input and output are linked to each other in both directions, so a walk that
    // enters either one would go round forever.
    linkWarts(in(c, 1), out(c, 1));
    linkWarts(out(c, 1), in(c, 1));
    Node* user = makeBlock("gain");
    wireBlocks(c, 1, user, 1);
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_EQ(getIndirectInputWart(user, 1), nullptr);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Connection loop"});
    EXPECT_TRUE(c->errorMark);
    EXPECT_EQ(getIndirectInputWart(user, 1), nullptr);
    EXPECT_EQ(getInputValuePtr(user, 1), nullptr);
    EXPECT_EQ(messageBoxLog().size(), 1u);
    // The answer is there in case a box comes up, but none is expected: the vector walk respects
    // the mark that the earlier walk left on the compound.
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_EQ(getVecConnect(in(user, 1), 1), nullptr);
    EXPECT_EQ(messageBoxLog().size(), 1u);
}

TEST_F(Tracing, ALoopThroughWirePositionersEndsEveryWalk) {
    Node* p1 = makeBlock("wirePositioner");
    Node* p2 = makeBlock("wirePositioner");
    Node* user = makeBlock("gain");
    wireBlocks(p1, 1, p2, 1);
    wireBlocks(p2, 1, user, 1);
    // This wire closes the loop p1, p2, p1. It is made after the one to the gain, so p2's first
    // destination is still the gain, and the downstream walk from p1 gets out of the loop there.
    wireBlocks(p2, 1, p1, 1);
    queueMessageBoxAnswers({IDIGNORE, IDIGNORE});
    EXPECT_EQ(resolveSourceWart(out(p1, 1)), nullptr);
    ASSERT_EQ(boxTexts(), std::vector<std::string>{"Connect loop"});
    EXPECT_EQ(resolveDestWart(in(p1, 1)), in(user, 1));
    // A positioner wired back to itself: nothing downstream ends the walk.
    Node* self = makeBlock("wirePositioner");
    wireBlocks(self, 1, self, 1);
    EXPECT_EQ(resolveDestWart(in(self, 1)), nullptr);
    EXPECT_EQ(findFirstDestWart(out(self, 1)), nullptr);
    EXPECT_EQ(getIndirectInputWart(user, 1), nullptr);
    // Which of the two positioners gets the mark depends on where a walk notices the loop, so
    // either will do.
    EXPECT_TRUE(p1->errorMark || p2->errorMark);
}

// Each split takes its vector from the other, so no real source exists. Both kinds of walk return
// nullptr, and the loop is reported by the first of them only.
TEST_F(Tracing, ALoopOfVectorSplitsEndsInOneReport) {
    Node* a = makeBlock("vecToScalar");
    Node* b = makeBlock("vecToScalar");
    wireBlocks(a, 1, b, 1);
    wireBlocks(b, 1, a, 1);
    Node* user = makeBlock("gain");
    wireBlocks(a, 1, user, 1);
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_EQ(getIndirectInputWart(user, 1), nullptr);
    EXPECT_EQ(getVecConnect(in(user, 1), 1), nullptr);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Connection loop"});
}

TEST_F(Tracing, AnUnassignedVariableIsReportedWhenConnectionsAreChecked) {
    Node* reader = named("variable", "lonely");
    Node* c = compoundOf({reader}, 0, 0, "Tank");
    (void)c;
    // The missing writer is reported with this setting on. It is global and the fixture's own
    // TearDown doesn't reset it, so it is switched off right after the call, before any check.
    simSettings.checkConnections = 1;
    queueMessageBoxAnswers({IDOK});
    EXPECT_EQ(getVecConnect(out(reader, 1), 1), nullptr);
    simSettings.checkConnections = 0;
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Unassigned variable lonely in Tanks block"});
    EXPECT_TRUE(reader->errorMark);
}

TEST_F(Tracing, Accessors) {
    Node* gain = makeBlock("gain");
    Node* source = makeBlock("const");
    wireBlocks(source, 1, gain, 1);
    EXPECT_EQ(getWart(gain, 1, CON_INPUT), in(gain, 1));
    // Ports run from 1 to the number of inputs. A number outside that range gives nullptr without
    // a box, as the empty log further down confirms.
    EXPECT_EQ(getWart(gain, 2, CON_INPUT), nullptr);
    EXPECT_EQ(getWart(gain, 0, CON_INPUT), nullptr);
    EXPECT_EQ(getInputNode(gain, 1), source);
    EXPECT_EQ(getInputNode(gain, 2), nullptr);
    EXPECT_TRUE(isInputConnected(gain, 1));
    EXPECT_FALSE(isInputConnected(gain, 2));
    EXPECT_EQ(getFedWart(out(source, 1), 1), in(gain, 1));
    EXPECT_EQ(getFedWart(out(source, 1), 0), nullptr);
    EXPECT_EQ(getFedWart(out(source, 1), 2), nullptr);
    EXPECT_EQ(getWartSource(nullptr), nullptr);
    EXPECT_TRUE(messageBoxLog().empty());
    queueMessageBoxAnswers({IDIGNORE});
    // Port 0 with type 0 does return the control wart, but an assertion box comes first and Ignore
    // lets the call go on.
    EXPECT_EQ(getWart(gain, 0, 0), gain->control);
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(
        messageBoxLog()[0].text.rfind("Assert fail(port == 0 && connectType == CON_INPUT), file UTIL", 0),
        0u);
}

TEST_F(Tracing, VisitedReferencePoints) {
    Node* a = makeBlock("const");
    Node* b = makeBlock("gain");
    Node* c = makeBlock("abs");
    wireBlocks(a, 1, b, 1);
    wireBlocks(b, 1, c, 1);
    // Only the middle block of the chain a, b, c is marked, so the wires on both sides of it join
    // a visited block to an unvisited one.
    b->visited = 1;
    EXPECT_EQ(getVisitedInput(c, 1), out(b, 1));
    EXPECT_EQ(getVisitedInput(c, 0), nullptr);
    EXPECT_EQ(getVisitedOutput(a, 1), in(b, 1));
    // The output of a is an input reference because it feeds the visited b from outside; the input
    // of c is an output reference because b feeds it. The input of b is no output reference, since
    // its source a is not visited.
    EXPECT_TRUE(isLinInputRef(out(a, 1)));
    EXPECT_TRUE(isLinOutputRef(in(c, 1)));
    EXPECT_FALSE(isLinOutputRef(in(b, 1)));
}

} // namespace
