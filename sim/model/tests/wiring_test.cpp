// Wiring rules: every refusal with its text and nothing changed; vector kinds
// reaching the blocks downstream and reverting when the wire comes off;
// matrix sizes; removing connectors, the control-flow pair and splicing a
// block into a wire.
#include "tree_diagram.h"

#include "sim/engine/arith_blocks.h"
#include "sim/model/diagram_state.h"
#include "sim/model/matrix.h"
#include "sim/model/wiring.h"

#include <functional>

namespace {

// Small diagrams are wired through connectWarts and unwired through disconnectWart, and the
// outcome is read from the connectors, the blocks' signal and value types and the message-box log.
// Most cases lay the downstream wires first, so that a vector arriving later has to travel along
// wires that already exist. A compound is opened while its inside is wired and closed before it is
// wired to its neighbours. Sizing comes last, since it needs the finished wires and, for blocks
// that take their size from a source, bound inputs. The base fixture empties the diagram after
// each test, so the cases free no blocks themselves.
class Wiring : public TreeTest {
protected:
    // What the run preparation does: every input's Signal bound.
    static void bindInputs(Node* node) {
        // Room is reserved before the count is raised, and then each slot is filled, slot i for
        // port i + 1. Call this after wiring, because the slots keep the pointers as they were at
        // the time of the call.
        reserveList(&node->inputSignals, sizeof(void*), node->inputs.curSize);
        node->inputSignals.curSize = node->inputs.curSize;
        for (unsigned i = 0; i < node->inputs.curSize; i++)
            node->inputSignals.items[i] = getInputValuePtr(node, int(i) + 1);
    }

    static bool vector(Wart* w) { return w->isVector; }

    // Checks the block's two type fields, every input and output 1, so the block must have at
    // least one output. A single input left as a vector is enough to fail it.
    static void expectScalar(Node* node) {
        EXPECT_EQ(node->signalType, T_DOUBLE);
        EXPECT_EQ(node->value.type, T_DOUBLE);
        for (unsigned i = 0; i < node->inputs.curSize; i++)
            EXPECT_FALSE(vector(in(node, int(i) + 1)));
        EXPECT_FALSE(vector(out(node, 1)));
    }

    // Looks at input 1 only. A block that gets its vector on another port, such as a sum wired on
    // port 2, has to be checked field by field.
    static void expectMatrix(Node* node) {
        EXPECT_EQ(node->signalType, T_MAT_DOUBLE);
        EXPECT_EQ(node->value.type, T_MAT_DOUBLE);
        EXPECT_TRUE(vector(in(node, 1)));
        EXPECT_TRUE(vector(out(node, 1)));
    }
};

// The build function runs inside the loop, after the diagram has been emptied, so the blocks of
// one case never meet those of another.
struct Refusal {
    const char* name;
    const char* text;
    // Builds the diagram and returns the two connectors to wire.
    std::function<std::pair<Wart*, Wart*>(Wiring&)> build;
};

TEST_F(Wiring, EveryRefusalShowsItsTextAndChangesNothing) {
    auto mk = [](const char* type) { return makeBlock(type); };
    const Refusal cases[] = {
        {"output to output", "You must attach an input to an output.",
         [&](Wiring&) {
             return std::pair{out(mk("const"), 1), out(mk("gain"), 1)};
         }},
        {"input to input", "You must attach an input to an output.",
         [&](Wiring&) {
             return std::pair{in(mk("abs"), 1), in(mk("gain"), 1)};
         }},
        {"an opened compound's input is a source", "You must attach an input to an output.",
         [&](Wiring&) {
             // Opening the compound turns its input into a source for the blocks inside, so
             // pairing it with the inner block's output offers two sources.
             Node* inner = mk("const");
             Node* c = compoundOf({inner}, 1, 1);
             c->isExploded = 1;
             return std::pair{in(c, 1), out(inner, 1)};
         }},
        {"second wire", "Input already connected",
         [&](Wiring&) {
             // The first const already feeds the input, so the second one has to be refused
             // although the pair itself is a proper output and input.
             Node* gain = mk("gain");
             wireBlocks(mk("const"), 1, gain, 1);
             return std::pair{out(mk("const"), 1), in(gain, 1)};
         }},
        {"variable with a writer", "Variable already has input",
         [&](Wiring&) {
             // Only the first block of the name gets a wire, and the refusal is expected on the
             // other one: once bound, blocks of one name share a single writer.
             Node* writer = named("variable", "x");
             Node* other = named("variable", "x");
             wireBlocks(mk("const"), 1, writer, 1);
             bindVariableNode(writer);
             bindVariableNode(other);
             return std::pair{out(mk("const"), 1), in(other, 1)};
         }},
        {"control flow", "Can't connect control flow to data flow",
         [&](Wiring&) {
             Node* c = mk("Compound");
             toggleCompoundControlPorts(c);
             return std::pair{out(mk("const"), 1), in(c, 1)};
         }},
        {"vector into scalar", "Can't connect a vector to a scalar",
         [&](Wiring&) {
             return std::pair{out(mk("scalarToVec"), 1), in(mk("integrator"), 1)};
         }},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        clearDiagram();
        auto [a, b] = c.build(*this);
        // Cleared after the build, so that only boxes from the connection attempt are compared.
        clearMessageBoxLog();
        // Both ends are recorded just before the attempt, because a refusal must leave source, fed
        // list and flags untouched on each of them.
        Wart* aSource = a->source;
        Wart* bSource = b->source;
        unsigned aFed = a->fedInputs.curSize, bFed = b->fedInputs.curSize;
        unsigned char aFlags = a->flags, bFlags = b->flags;
        EXPECT_EQ(connectWarts(a, b), 0);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{c.text});
        EXPECT_EQ(a->source, aSource);
        EXPECT_EQ(b->source, bSource);
        EXPECT_EQ(a->fedInputs.curSize, aFed);
        EXPECT_EQ(b->fedInputs.curSize, bFed);
        EXPECT_EQ(a->flags, aFlags);
        EXPECT_EQ(b->flags, bFlags);
        // These refusals set no error mark, unlike the variable wired to itself in the next test.
        EXPECT_FALSE(a->owner->errorMark || b->owner->errorMark);
    }
}

// An unfed variable's output resolves to the variable itself, so wiring it
// into a block of the same name is a loop through the shared value.
TEST_F(Wiring, AVariableWiredIntoItsOwnNameIsRefusedAndMarked) {
    Node* reader = named("variable", "x");
    Node* writer = named("variable", "x");
    bindVariableNode(reader);
    bindVariableNode(writer);
    // The answer is queued before the call, because the box comes up while connectWarts is
    // running.
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_EQ(connectWarts(out(reader, 1), in(writer, 1)), 0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Variable connected to self"});
    EXPECT_EQ(in(writer, 1)->source, nullptr);
    // Both blocks of the name are marked, not only the one whose input was offered.
    EXPECT_TRUE(reader->errorMark && writer->errorMark);
}

// A wire positioner with nothing feeding it yet is still a source to wire from.
TEST_F(Wiring, AnUnfedWirePositionerCanBeWiredFrom) {
    Node* positioner = makeBlock("wirePositioner");
    Node* gain = makeBlock("gain");
    EXPECT_EQ(connectWarts(out(positioner, 1), in(gain, 1)), 1);
    EXPECT_EQ(in(gain, 1)->source, out(positioner, 1));
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(Wiring, ConnectsEitherWayRound) {
    Node* source = makeBlock("const");
    Node* gain = makeBlock("gain");
    // The input is passed first here, and the wire must still run from the const to the gain.
    EXPECT_EQ(connectWarts(in(gain, 1), out(source, 1)), 1);
    EXPECT_EQ(in(gain, 1)->source, out(source, 1));
    // getFedWart counts from 1, so this is the first input on the output's fed list.
    EXPECT_EQ(getFedWart(out(source, 1), 1), in(gain, 1));
    EXPECT_TRUE(in(gain, 1)->scalarOnly == 0 && out(source, 1)->scalarOnly == 1);
    expectScalar(gain);
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(Wiring, AVectorReachesEveryBlockDownstreamAndRevertsWithItsWire) {
    Node* bundle = makeBlock("scalarToVec");
    Node* gain = makeBlock("gain");
    Node* abs = makeBlock("abs");
    Node* sum = makeBlock("summingJunction");
    Node* positioner = makeBlock("wirePositioner");
    // The chain from gain through abs and the positioner to the sum is complete and scalar before
    // the bundle arrives, so the vector has to be carried along it.
    ASSERT_EQ(connectWarts(out(gain, 1), in(abs, 1)), 1);
    ASSERT_EQ(connectWarts(out(abs, 1), in(positioner, 1)), 1);
    ASSERT_EQ(connectWarts(out(positioner, 1), in(sum, 2)), 1);
    expectScalar(abs);

    ASSERT_EQ(connectWarts(out(bundle, 1), in(gain, 1)), 1);
    expectMatrix(gain);
    expectMatrix(abs);
    // The vector comes in on port 2 and input 1 has no wire, so expectMatrix does not fit and the
    // sum is checked piece by piece.
    EXPECT_TRUE(vector(in(sum, 2)));
    EXPECT_EQ(sum->signalType, T_MAT_DOUBLE);
    EXPECT_TRUE(vector(out(sum, 1)));

    EXPECT_EQ(disconnectWart(in(gain, 1)), 1);
    EXPECT_EQ(in(gain, 1)->source, nullptr);
    EXPECT_EQ(out(bundle, 1)->fedInputs.curSize, 0u);
    expectScalar(gain);
    expectScalar(abs);
    EXPECT_FALSE(vector(in(sum, 2)));
    EXPECT_EQ(sum->signalType, T_DOUBLE);
    // The bundle's output is a vector by its own kind and stays one when nothing is attached to
    // it.
    EXPECT_TRUE(vector(out(bundle, 1)));
    // With no wire left on the input, a second call reports 0 and shows no box.
    EXPECT_EQ(disconnectWart(in(gain, 1)), 0);
    EXPECT_TRUE(messageBoxLog().empty());
}

// A positioner or variable already wired on takes a vector straight from a
// bundle and hands it to what it feeds, as it does one coming through a gain.
TEST_F(Wiring, AVectorWiredStraightIntoAPositionerOrVariableReachesWhatItFeeds) {
    struct Case {
        const char* name;
        // The input to wire the bundle into, and the block fed beyond it.
        std::function<std::pair<Wart*, Node*>()> build;
    };
    const Case cases[] = {
        {"wire positioner",
         [] {
             Node* positioner = makeBlock("wirePositioner");
             Node* gain = makeBlock("gain");
             wireBlocks(positioner, 1, gain, 1);
             return std::pair{in(positioner, 1), gain};
         }},
        {"variable read elsewhere",
         [] {
             Node* writer = named("variable", "x");
             Node* reader = named("variable", "x");
             bindVariableNode(writer);
             bindVariableNode(reader);
             Node* gain = makeBlock("gain");
             // The gain hangs on the reader while the bundle goes into the writer. No wire joins
             // the two, so the vector can reach the gain only through the variable they share.
             wireBlocks(reader, 1, gain, 1);
             return std::pair{in(writer, 1), gain};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the diagram here keeps the first case's blocks out of the second.
        clearDiagram();
        auto [input, gain] = c.build();
        Node* bundle = makeBlock("scalarToVec");
        ASSERT_EQ(connectWarts(out(bundle, 1), input), 1);
        expectMatrix(gain);
        // The same input is unwired again, which must turn the block beyond the positioner or
        // variable back to scalar.
        EXPECT_EQ(disconnectWart(input), 1);
        expectScalar(gain);
        EXPECT_TRUE(messageBoxLog().empty());
    }
}

TEST_F(Wiring, AVectorWiredStraightIntoACompoundReachesInsideAndBeyond) {
    Node* inner = makeBlock("gain");
    Node* compound = compoundOf({inner}, 1, 1);
    Node* bundle = makeBlock("scalarToVec");
    Node* after = makeBlock("abs");
    // While the compound is open, its input acts as a source and its output as a destination for
    // the inner block. That is why an input is joined to an input and an output to an output
    // below; closed, such pairs are refused.
    compound->isExploded = 1;
    ASSERT_EQ(connectWarts(in(compound, 1), in(inner, 1)), 1);
    ASSERT_EQ(connectWarts(out(inner, 1), out(compound, 1)), 1);
    compound->isExploded = 0;
    ASSERT_EQ(connectWarts(out(compound, 1), in(after, 1)), 1);

    // The vector has to pass from the bundle into compound input 1, through the inner gain, out of
    // compound output 1 and into the block after it.
    ASSERT_EQ(connectWarts(out(bundle, 1), in(compound, 1)), 1);
    expectMatrix(inner);
    expectMatrix(after);
    EXPECT_EQ(disconnectWart(in(compound, 1)), 1);
    expectScalar(inner);
    expectScalar(after);
    // The compound's own connectors must revert too, not just the blocks on either side of them.
    EXPECT_FALSE(vector(in(compound, 1)));
    EXPECT_FALSE(vector(out(compound, 1)));
    EXPECT_TRUE(messageBoxLog().empty());
}

// Two vector paths through one compound: taking one off leaves the other's
// pass-throughs and blocks vector.
TEST_F(Wiring, AVectorPathThroughACompoundStaysWhenAnotherPathsWireGoes) {
    Node* inner1 = makeBlock("gain");
    Node* inner2 = makeBlock("gain");
    Node* compound = compoundOf({inner1, inner2}, 2, 2);
    Node* after1 = makeBlock("abs");
    Node* after2 = makeBlock("abs");
    compound->isExploded = 1;
    // Each port gets its own inner block, so port 1 and port 2 form two separate paths that share
    // nothing but the compound.
    for (int port : {1, 2}) {
        Node* inner = port == 1 ? inner1 : inner2;
        ASSERT_EQ(connectWarts(in(compound, port), in(inner, 1)), 1);
        ASSERT_EQ(connectWarts(out(inner, 1), out(compound, port)), 1);
    }
    compound->isExploded = 0;
    ASSERT_EQ(connectWarts(out(compound, 1), in(after1, 1)), 1);
    ASSERT_EQ(connectWarts(out(compound, 2), in(after2, 1)), 1);
    ASSERT_EQ(connectWarts(out(makeBlock("scalarToVec"), 1), in(compound, 1)), 1);
    ASSERT_EQ(connectWarts(out(makeBlock("scalarToVec"), 1), in(compound, 2)), 1);

    // Only path 1 loses its vector. Inner block, pass-throughs and following block of path 2 must
    // stay vector, so reverting cannot be done for the compound as a whole.
    EXPECT_EQ(disconnectWart(in(compound, 1)), 1);
    expectScalar(inner1);
    expectScalar(after1);
    EXPECT_FALSE(vector(out(compound, 1)));
    expectMatrix(inner2);
    expectMatrix(after2);
    EXPECT_TRUE(vector(in(compound, 2)));
    EXPECT_TRUE(vector(out(compound, 2)));
    EXPECT_TRUE(messageBoxLog().empty());
}

// Taking a wire off the head of a chain far longer than the call stack is
// deep walks the whole chain.
TEST_F(Wiring, TakingTheWireOffAVeryLongChainRevertsItWithoutExhaustingTheStack) {
    constexpr int LENGTH = 200000;
    std::vector<Node*> chain;
    for (int i = 0; i < LENGTH; i++)
        chain.push_back(makeBlock("gain"));
    // Block i is fed by block i - 1, which makes one line of 200000 gains with chain[0] at its
    // head.
    for (int i = 1; i < LENGTH; i++)
        wireBlocks(chain[i - 1], 1, chain[i], 1);
    Node* bundle = makeBlock("scalarToVec");
    ASSERT_EQ(connectWarts(out(bundle, 1), in(chain[0], 1)), 1);
    expectMatrix(chain[1]);
    EXPECT_EQ(disconnectWart(in(chain[0], 1)), 1);
    // The head, its neighbour and the block at index 199999 stand for the whole chain; the last
    // one shows that the walk got to the end.
    expectScalar(chain[0]);
    expectScalar(chain[1]);
    expectScalar(chain[LENGTH - 1]);
}

TEST_F(Wiring, AnOwnMatrixOutputStaysWhenOneOfTwoVectorWiresGoes) {
    Node* a = makeBlock("scalarToVec");
    Node* b = makeBlock("scalarToVec");
    Node* sum = makeBlock("summingJunction");
    Node* abs = makeBlock("abs");
    ASSERT_EQ(connectWarts(out(sum, 1), in(abs, 1)), 1);
    ASSERT_EQ(connectWarts(out(a, 1), in(sum, 1)), 1);
    ASSERT_EQ(connectWarts(out(b, 1), in(sum, 2)), 1);
    // Port 2 still brings in a vector, so the sum's output and the abs behind it must stay matrix.
    // Only when the second wire goes too does the sum turn scalar.
    EXPECT_EQ(disconnectWart(in(sum, 1)), 1);
    EXPECT_TRUE(vector(in(sum, 2)));
    expectMatrix(abs);
    EXPECT_EQ(disconnectWart(in(sum, 2)), 1);
    expectScalar(abs);
    EXPECT_EQ(sum->signalType, T_DOUBLE);
}

TEST_F(Wiring, MatrixOutputsTakeTheSourcesSize) {
    Node* bundle = makeBlock("scalarToVec");
    Node* gain = makeBlock("gain");
    Node* abs = makeBlock("abs");
    ASSERT_EQ(connectWarts(out(bundle, 1), in(gain, 1)), 1);
    ASSERT_EQ(connectWarts(out(gain, 1), in(abs, 1)), 1);
    // The order follows the wires, since each block takes its size from the one before it. The
    // bundle has three inputs, which gives 3 by 1, and gain and abs must come out the same.
    for (Node* n : {bundle, gain, abs}) {
        bindInputs(n);
        calcMatrixOutputSize(n, 1);
        const MATRIX* m = outputMatrix(n);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->dim1, 3);
        EXPECT_EQ(m->dim2, 1);
    }
    EXPECT_TRUE(messageBoxLog().empty());
    EXPECT_EQ(disconnectWart(in(gain, 1)), 1);
    // The value types must change back as well, although both blocks hold sized matrices by now.
    EXPECT_EQ(gain->value.type, T_DOUBLE);
    EXPECT_EQ(abs->value.type, T_DOUBLE);
}

// The matrices sizing gives outputs, in a block's own Signal or in a shared
// value, go with the blocks.
TEST_F(Wiring, ClearingADiagramOfSizedMatricesGivesTheirMemoryBack) {
    // The first pass may leave list arrays that stay for the program; the
    // second must give back all it took.
    for (int pass = 0; pass < 2; pass++) {
        // The figures are taken anew in each pass, so arrays left by the first pass are already
        // part of the second pass's starting point.
        HeapUsage before = heapUsage();
        Node* bundle = makeBlock("scalarToVec");
        Node* gain = makeBlock("gain");
        Node* writer = named("variable", "x");
        Node* reader = named("variable", "x");
        bindVariableNode(writer);
        bindVariableNode(reader);
        ASSERT_EQ(connectWarts(out(bundle, 1), in(gain, 1)), 1);
        ASSERT_EQ(connectWarts(out(gain, 1), in(writer, 1)), 1);
        for (Node* n : {bundle, gain, writer, reader}) {
            bindInputs(n);
            calcMatrixOutputSize(n, 1);
        }
        // Without these checks the memory comparison could pass simply because no matrix had been
        // made.
        ASSERT_NE(outputMatrix(gain), nullptr);
        ASSERT_NE(outputMatrix(writer), nullptr);
        // The diagram is emptied inside the pass because the figures are compared before the
        // fixture's own cleanup runs.
        clearDiagram();
        if (pass == 1) {
            EXPECT_EQ(heapUsage().blocksInUse, before.blocksInUse);
            EXPECT_EQ(heapUsage().bytesInUse, before.bytesInUse);
        }
    }
}

TEST_F(Wiring, AMatrixWithNothingToSizeItBy) {
    Node* gain = makeBlock("gain");
    Node* bundle = makeBlock("scalarToVec");
    ASSERT_EQ(connectWarts(out(gain, 1), in(bundle, 1)), 1);
    // The output is made a matrix by hand while the gain's input has no wire, so there is no
    // source to take a size from.
    setNodeMatrixOutput(gain);
    ASSERT_EQ(gain->signalType, T_MAT_DOUBLE);
    // With 0 as the second argument a missing size is passed over quietly and the matrix stays
    // null.
    calcMatrixOutputSize(gain, 0);
    EXPECT_TRUE(messageBoxLog().empty());
    EXPECT_EQ(gain->value.v.mat, nullptr);

    queueMessageBoxAnswers({IDIGNORE});
    // With 1 the same situation shows a box, marks the block and still gives it a 1 by 1 matrix.
    calcMatrixOutputSize(gain, 1);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Matrix size unavailable"});
    EXPECT_TRUE(gain->errorMark);
    ASSERT_NE(gain->value.v.mat, nullptr);
    EXPECT_EQ(gain->value.v.mat->dim1, 1);
    EXPECT_EQ(gain->value.v.mat->dim2, 1);

    // A size with an empty side declares nothing and asks nothing.
    Node* empty = makeBlockAt("scalarToVec", 0, 0, 0, 1);
    // The box from the gain is still in the log and would spoil the check that this call shows
    // none.
    clearMessageBoxLog();
    calcMatrixOutputSize(empty, 1);
    EXPECT_TRUE(messageBoxLog().empty());
    EXPECT_EQ(outputMatrix(empty), nullptr);
}

TEST_F(Wiring, RemovingAConnectorChecksItFirstAndRenumbers) {
    Node* sum = makeBlockAt("summingJunction", 0, 0, 3, 1);
    Node* source = makeBlock("const");
    wireBlocks(source, 1, sum, 3);
    queueMessageBoxAnswers({IDIGNORE});
    // The sum has ports 1 to 3, so port 4 fails the check and nothing may be removed.
    removeWartAt(sum, 4, 1);
    ASSERT_EQ(messageBoxLog().size(), 1u);
    // Finding the text at position 0 with rfind is a test for a prefix; the line number that
    // follows in the message is left open.
    EXPECT_EQ(messageBoxLog()[0].text.rfind("Assert fail(w), file wire, line ", 0), 0u);
    EXPECT_EQ(sum->inputs.curSize, 3u);

    // Removing port 1 moves port 2 to 1 and port 3 to 2. The wire stays on its connector, so the
    // const now feeds port 2.
    removeWartAt(sum, 1, 1);
    ASSERT_EQ(sum->inputs.curSize, 2u);
    EXPECT_EQ(in(sum, 1)->port, 1);
    EXPECT_EQ(in(sum, 2)->port, 2);
    EXPECT_EQ(in(sum, 2)->source, out(source, 1));
    // The connector goes together with its wire, so the const's fed list must be empty. This call
    // also takes the sum below the two inputs at which removeInputConnector stops.
    removeLastWart(sum, 1);
    EXPECT_EQ(sum->inputs.curSize, 1u);
    EXPECT_EQ(out(source, 1)->fedInputs.curSize, 0u);
}

TEST_F(Wiring, TheControlFlowPairComesAndGoes) {
    Node* c = makeBlockAt("Compound", 0, 0, 1, 1);
    // One connector is added at the end of each side, here as port 2, with the input fixed to the
    // north and the output to the south. The second toggle takes both away and clears fixedSides.
    toggleCompoundControlPorts(c);
    ASSERT_EQ(c->inputs.curSize, 2u);
    ASSERT_EQ(c->outputs.curSize, 2u);
    EXPECT_TRUE(c->fixedSides);
    EXPECT_TRUE(in(c, 2)->fixedSide && in(c, 2)->side == WS_N);
    EXPECT_TRUE(out(c, 2)->fixedSide && out(c, 2)->side == WS_S);
    toggleCompoundControlPorts(c);
    EXPECT_EQ(c->inputs.curSize, 1u);
    EXPECT_EQ(c->outputs.curSize, 1u);
    EXPECT_FALSE(c->fixedSides);
    // No expectation follows; the call on a block that is not a compound only has to return.
    toggleCompoundControlPorts(makeBlock("gain"));
}

// A side already at the last port (127) refuses the pair with the usual
// text and leaves the compound as it was: port 128 would wrap to -128.
TEST_F(Wiring, TheControlFlowPairNeedsAFreePortOnBothSides) {
    struct Case {
        int inputs, outputs;
        const char* text;
    } cases[] = {{127, 1, "Cannot add input connector to Compound"},
                 {1, 127, "Cannot add output connector to Compound"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        Node* c = makeBlockAt("Compound", 0, 0, k.inputs, k.outputs);
        clearMessageBoxLog();
        toggleCompoundControlPorts(c);
        // Exactly one box may appear, naming the side that is full.
        EXPECT_EQ(boxTexts(), std::vector<std::string>{k.text});
        // Both counts are checked in both rows: with 127 outputs, the free input side must not be
        // left with half of the pair.
        EXPECT_EQ(c->inputs.curSize, unsigned(k.inputs));
        EXPECT_EQ(c->outputs.curSize, unsigned(k.outputs));
        EXPECT_FALSE(c->fixedSides);
    }
    // From 126 on each side the pair still fits, as 126 + 1 = 127 is the last port.
    Node* c = makeBlockAt("Compound", 0, 0, 126, 126);
    toggleCompoundControlPorts(c);
    EXPECT_EQ(in(c, 127)->port, 127);
    EXPECT_EQ(out(c, 127)->port, 127);
}

TEST_F(Wiring, SplicingABlockIntoAWire) {
    Node* source = makeBlock("const");
    Node* target = makeBlockAt("summingJunction", 100, 40);
    Node* gain = makeBlock("gain");
    wireBlocks(source, 1, target, 2);
    insertNodeOnInputPort(gain, target, 2);
    EXPECT_EQ(in(target, 2)->source, out(gain, 1));
    EXPECT_EQ(in(gain, 1)->source, out(source, 1));
    // The gain takes the target's place on the const's fed list, so the count is still 1, not 2.
    EXPECT_EQ(out(source, 1)->fedInputs.curSize, 1u);
    // For port 2 the block is placed one font line below the target's top, and it must end to the
    // left of the target.
    EXPECT_EQ(gain->rect.top, target->rect.top + getFontLineHeight());
    EXPECT_LT(gain->rect.right, target->rect.left);
}

// Whatever fed the spliced block's input gives that input up, so no output
// lists an input that another output feeds; a block is never spliced into
// its own input.
TEST_F(Wiring, SplicingAWiredBlockLeavesEveryInputWithOneSource) {
    Node* source = makeBlock("const");
    Node* other = makeBlock("const");
    Node* target = makeBlock("gain");
    Node* gain = makeBlock("gain");
    wireBlocks(source, 1, target, 1);
    wireBlocks(other, 1, gain, 1);
    // Before the call, source feeds target and other feeds gain. Afterwards source feeds gain and
    // gain feeds target, and other feeds nothing.
    insertNodeOnInputPort(gain, target, 1);
    EXPECT_EQ(in(gain, 1)->source, out(source, 1));
    EXPECT_EQ(out(other, 1)->fedInputs.curSize, 0u);
    EXPECT_EQ(out(source, 1)->fedInputs.curSize, 1u);

    // Splicing the target into its own input must leave the wires just made as they are.
    insertNodeOnInputPort(target, target, 1);
    EXPECT_EQ(in(target, 1)->source, out(gain, 1));
    EXPECT_EQ(out(target, 1)->fedInputs.curSize, 0u);
    EXPECT_EQ(out(gain, 1)->fedInputs.curSize, 1u);
}

TEST_F(Wiring, DisconnectAllWiresEmptiesBothDirections) {
    Node* source = makeBlock("const");
    Node* a = makeBlock("gain");
    Node* b = makeBlock("abs");
    wireBlocks(source, 1, a, 1);
    wireBlocks(a, 1, b, 1);
    // On an output this removes the wires to everything it feeds, and the second argument is 1.
    // The wire into the block's own input stays until the next call, which passes an input and 0.
    disconnectAllWires(out(a, 1), 1);
    EXPECT_EQ(out(a, 1)->fedInputs.curSize, 0u);
    EXPECT_EQ(in(b, 1)->source, nullptr);
    disconnectAllWires(in(a, 1), 0);
    EXPECT_EQ(in(a, 1)->source, nullptr);
    EXPECT_EQ(out(source, 1)->fedInputs.curSize, 0u);
}

} // namespace
