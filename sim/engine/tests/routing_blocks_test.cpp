// Routing, display-value and unknown blocks through their table rows: the
// choices of merge and case with their fallbacks, the index block's element
// numbering and its refusal to read outside the matrix, the vector
// converters, the variable's shared value, and what the display, light,
// animate and lineDraw blocks keep. Messages are checked by their exact
// texts, once per marked block.
#include "block_test_harness.h"
#include "sim/engine/arith_blocks.h"
#include "sim/engine/display_blocks.h"
#include "sim/engine/run_state.h"
#include "sim/engine/signals.h"
#include "sim/model/aux_records.h"
#include "sim/model/names.h"

using namespace blocktest;

namespace {

// Planted as a block's output before it is evaluated, so a refused index is seen by 99 still
// standing there. A block that wrote 0 on refusal would fail the row.
constexpr double KEPT = 99;
// Stands for an unconnected input. Its type is zero, and the loop of ScalarRoutes turns such an
// entry into a null pointer instead of passing its address.
const Signal U{};

struct Routing : BlockTest {
    void SetUp() override {
        BlockTest::SetUp();
        // Tests that queue no answers of their own, such as MatrixMergeAndCase with its two
        // messages, draw on these. The display test relies on displayRefresh starting out false.
        queueMessageBoxAnswers(std::vector<int>(16, IDIGNORE));
        displayRefresh = false;
    }
};

// One table row. A null message means that the evaluation must raise no box, not that boxes go
// unchecked.
struct ScalarCase {
    const char* type;
    std::vector<Signal> inputs;
    double expected;
    const char* message = nullptr;
};

// The 3 x 2 matrix [1 4; 2 5; 3 6], stored column by column as 1..6.
MATRIX* m32() {
    return matrixOf(3, 2, {1, 2, 3, 4, 5, 6});
}

} // namespace

TEST_F(Routing, ScalarRoutes) {
    MATRIX* m = m32();
    Signal mat = matrixSignal(m);
    // Selectors lose their fraction: 0.7 acts as 0 and merge takes its last input, while -1 is
    // nonzero and takes the first choice. Case 2.9 takes choice 2, counted from 0; 3 and -1 both
    // fall back to 20, the second of the three choices. Index counts from 1, in storage order with
    // one number, and as column then row with two: column 2, row 1 is element (2-1)*3+1 = 4. An
    // index of 0 is too small, but -1 is reported as too big. The row 1e12 doesn't fit a 32-bit
    // integer and must still be refused.
    const ScalarCase cases[] = {
        {"merge", {dbl(0.7), dbl(10), dbl(20)}, 20},
        {"merge", {dbl(-1), dbl(10), dbl(20)}, 10},
        {"merge", {integer(1), U, dbl(20)}, 0},
        {"case", {dbl(0), dbl(10), dbl(20), dbl(30)}, 10},
        {"case", {dbl(2.9), dbl(10), dbl(20), dbl(30)}, 30},
        {"case", {dbl(3), dbl(10), dbl(20), dbl(30)}, 20, "Case index out of range"},
        {"case", {dbl(-1), dbl(10), dbl(20), dbl(30)}, 20, "Case index out of range"},
        {"index", {dbl(4), mat}, 4},
        {"index", {dbl(6), mat}, 6},
        {"index", {dbl(2), dbl(1), mat}, 4},
        {"index", {dbl(1), dbl(3), mat}, 3},
        {"index", {dbl(0), mat}, KEPT, "index too small"},
        {"index", {dbl(7), mat}, KEPT, "index too big"},
        {"index", {dbl(-1), mat}, KEPT, "index too big"},
        {"index", {dbl(3), dbl(1), mat}, KEPT, "index too big"},
        {"index", {dbl(1), dbl(4), mat}, KEPT, "index too big"},
        {"index", {dbl(1), dbl(0), mat}, KEPT, "index too small"},
        {"index", {dbl(1), dbl(1e12), mat}, KEPT, "index too big"},
        {"index", {dbl(1), U}, 0},
        {"unknown", {dbl(3)}, 3},
    };
    for (const ScalarCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " case " + std::to_string(&c - cases));
        clearMessageBoxLog();
        queueMessageBoxAnswers({IDIGNORE, IDIGNORE});
        // The node stores pointers to its inputs, so they point into this copy, which lives until
        // after freeNode at the end of the pass.
        std::vector<Signal> inputs = c.inputs;
        Node* node = makeBlock(c.type, int(inputs.size()), -1);
        reserveList(&node->inputSignals, sizeof(void*), unsigned(inputs.size()));
        // The entries are written by index below, nulls included, so the count has to be set by
        // hand to match the reserved room.
        node->inputSignals.curSize = unsigned(inputs.size());
        for (size_t i = 0; i < inputs.size(); i++)
            node->inputSignals.items[i] = inputs[i].type ? &inputs[i] : nullptr;
        setBlockOutput(node, KEPT);
        simSettings.firstPass = 1;
        evaluate(node);
        EXPECT_EQ(output(node), c.expected);
        if (c.message) {
            EXPECT_EQ(boxTexts(), std::vector<std::string>{c.message});
            // The same fault a second time must stay silent: the log still holds one box.
            evaluate(node);
            EXPECT_EQ(messageBoxLog().size(), 1u);
        } else {
            EXPECT_TRUE(messageBoxLog().empty());
        }
        freeNode(node);
    }
    gfree(m);
}

TEST_F(Routing, MatrixMergeAndCase) {
    MATRIX* m = m32();
    Signal mat = matrixSignal(m), one = dbl(1), zero = dbl(0), five = dbl(5);
    MATRIX* out = matDecl(3, 2);
    Node* merge = makeBlock("merge");
    makeMatrixBlock(merge, out);
    feed(merge, {&one, &mat, &five});
    evaluate(merge);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(out->el[i], i + 1);
    // A scalar choice is spread over the whole matrix, so each of the six elements becomes 5.
    feed(merge, {&zero, &mat, &five});
    evaluate(merge);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(out->el[i], 5);
    // Only the chosen input matters: selector 0 picks the null third input here, and selector 1
    // picks the null second choice of case below, though other choices are connected.
    feed(merge, {&zero, &mat, nullptr});
    evaluate(merge);
    Node* kase = makeBlock("case");
    makeMatrixBlock(kase, out);
    feed(kase, {&one, &five, nullptr, &mat});
    evaluate(kase);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Missing input on merge", "Missing case input"}));
    for (Node* n : {merge, kase}) {
        // Both nodes point at the same output matrix, which the test frees itself below. Clearing
        // the pointer first keeps freeNode away from it.
        n->value.v.mat = nullptr;
        freeNode(n);
    }
    gfree(out);
    gfree(m);
}

// Choices of other shapes than the output's: merge and case copy what the
// output holds of them and write nothing past it.
TEST_F(Routing, MatrixChoicesOfAnotherShapeFillWhatTheOutputHolds) {
    MATRIX* tall = matrixOf(4, 1, {1, 2, 3, 4});
    MATRIX* wide = matrixOf(1, 3, {5, 6, 7});
    Signal t = matrixSignal(tall), w = matrixSignal(wide), one = dbl(1), zero = dbl(0);
    struct Case {
        const char* type;
        Signal* selector;
        std::vector<double> expected; // the 2 x 2 output and its spare element
    };
    // Elements are matched by row and column, not by storage position. The 4 x 1 choice fills
    // column one with 1 and 2 and drops 3 and 4; the 1 x 3 choice fills row one, which is storage
    // places 0 and 2, and drops 7. Places without a counterpart keep -9.
    const Case cases[] = {
        {"merge", &one, {1, 2, -9, -9, 42}},
        {"merge", &zero, {5, -9, 6, -9, 42}},
        {"case", &zero, {1, 2, -9, -9, 42}},
        {"case", &one, {5, -9, 6, -9, 42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.selector == &one ? " 1" : " 0"));
        Node* node = makeBlock(c.type, 3, -1);
        // The fifth value lies beyond the 2 x 2 shape. A copy running too far would replace the
        // 42.
        MATRIX* out = matrixOf(2, 2, {-9, -9, -9, -9, 42});
        makeMatrixBlock(node, out);
        feed(node, {c.selector, &t, &w});
        evaluate(node);
        EXPECT_EQ(std::vector<double>(out->el, out->el + 5), c.expected);
        node->value.v.mat = nullptr;
        freeNode(node);
        gfree(out);
    }
    EXPECT_TRUE(messageBoxLog().empty());
    gfree(tall);
    gfree(wide);
}

// Inputs fill the output in row order; a matrix goes out to scalars in
// storage order when it has one column, else row by row.
TEST_F(Routing, VectorConverters) {
    Node* toVec = makeBlock("scalarToVec", 5, -1);
    Signal* slot = blockOutput(toVec, 1);
    ASSERT_NE(slot, nullptr);
    MATRIX* out = matDecl(2, 2);
    slot->type = T_MAT_DOUBLE;
    slot->v.mat = out;
    Signal a = dbl(1), b = dbl(2), c = integer(3), e = dbl(5);
    feed(toVec, {&a, &b, &c, nullptr, &e});
    evaluate(toVec);
    // Row order puts 1 2 in the first row and 3 0 in the second, stored by column as 1, 3, 2, 0.
    // The null input gives 0, and the fifth input has no element to go to.
    EXPECT_EQ(std::vector<double>(out->el, out->el + 4), (std::vector<double>{1, 3, 2, 0}));
    slot->v.mat = nullptr;
    freeNode(toVec);
    gfree(out);

    struct Case {
        MATRIX* m;
        std::vector<double> expected;
    };
    // A column count of 0 is read like one column. The 2 x 2 matrix is [1 2; 3 4], so three
    // outputs get 1, 2, 3 and the 4 is dropped. With only two elements, the third output is 0.
    Case cases[] = {
        {matrixOf(3, 1, {7, 8, 9}), {7, 8, 9}},
        {matrixOf(3, 0, {7, 8, 9}), {7, 8, 9}},
        {matrixOf(2, 2, {1, 3, 2, 4}), {1, 2, 3}},
        {matrixOf(1, 2, {5, 6}), {5, 6, 0}},
    };
    for (Case& k : cases) {
        Node* toScalar = makeBlock("vecToScalar");
        for (int p = 1; p <= 3; p++)
            blockOutput(toScalar, p)->type = T_DOUBLE;
        Signal in = matrixSignal(k.m);
        feed(toScalar, {&in});
        evaluate(toScalar);
        std::vector<double> got;
        for (int p = 1; p <= 3; p++)
            got.push_back(blockOutput(toScalar, p)->v.dbl);
        EXPECT_EQ(got, k.expected);
        freeNode(toScalar);
        gfree(k.m);
    }
    EXPECT_TRUE(messageBoxLog().empty());
}

// The block and its shared value have the type of the input, as the run
// start gives them; an integer is never written as the bits of a double and
// a matrix slot keeps its matrix.
TEST_F(Routing, VariableWritesItsSharedValue) {
    Node* node = makeBlock("variable");
    Signal* shared = sharedValueSlot(node, 1);
    ASSERT_NE(shared, nullptr);
    Signal in = dbl(-2.75);
    feed(node, {&in});
    evaluate(node);
    EXPECT_EQ(shared->v.dbl, -2.75);
    // The input stays -2.75 and is cut toward zero to -2. The upper half of the slot must be
    // clear, which neither the bits of a double nor a sign-extended -2 would leave.
    for (int type : {T_INT, T_LONG}) {
        node->signalType = shared->type = type;
        evaluate(node);
        EXPECT_EQ(shared->v.i32, -2);
        EXPECT_EQ(shared->v.raw >> 32, 0u);
    }
    MATRIX* m = matrixOf(2, 1, {3, 4});
    // The input is still a scalar, so storing it in this slot would overwrite the matrix pointer.
    node->signalType = shared->type = T_MAT_DOUBLE;
    shared->v.mat = m;
    evaluate(node);
    EXPECT_EQ(shared->v.mat, m);
    // Returns the slot to a plain double before the node is freed, because the test owns the
    // matrix.
    shared->type = T_DOUBLE;
    shared->v.mat = nullptr;
    freeNode(node);
    gfree(m);
}

TEST_F(Routing, ParameterUnknownTakesItsInputOnceOutsideOptimization) {
    Node* node = makeBlock("parameterUnknown");
    Signal in = dbl(4);
    feed(node, {&in});
    simSettings.firstPass = 1;
    evaluate(node);
    EXPECT_EQ(output(node), 4);
    in.v.dbl = 6;
    evaluate(node); // no longer 0: kept
    EXPECT_EQ(output(node), 4);
    freeNode(node);
}

// The display takes its input only on a refreshing pass.
TEST_F(Routing, DisplayKeepsItsValueUntilARefresh) {
    Node* node = makeBlock("display");
    Signal in = dbl(1.25);
    feed(node, {&in});
    evaluate(node);
    EXPECT_EQ(node->param[0], 0);
    displayRefresh = true;
    evaluate(node);
    EXPECT_EQ(node->param[0], 1.25);
    // With the lowest bit of shape set, the display holds 1.25 even though displayRefresh is still
    // true.
    static_cast<DisplayRecord*>(node->aux)->shape |= 1;
    in.v.dbl = 3;
    evaluate(node);
    EXPECT_EQ(node->param[0], 1.25);
    freeNode(node);
}

TEST_F(Routing, LightStatesAndValue) {
    Node* node = makeBlock("light");
    struct Case {
        double x;
        int state;
    };
    // Both ends of the middle state belong to it: 0 and 0.5 give 1, and 0.51 gives 2. The closing
    // 0.2 shows that the state follows the value back down.
    for (Case c : {Case{-0.1, 0}, Case{0, 1}, Case{0.5, 1}, Case{0.51, 2}, Case{0.2, 1}}) {
        SCOPED_TRACE(c.x);
        Signal in = dbl(c.x);
        feed(node, {&in});
        evaluate(node);
        EXPECT_EQ(lightStateForValue(node, c.x), c.state);
        EXPECT_EQ(node->curState, c.state);
        EXPECT_EQ(node->param[0], c.x);
        EXPECT_EQ(getAuxParam(node, 1), c.x);
    }
    freeNode(node);
}

TEST_F(Routing, AnimatePicksAPictureWithinItsStates) {
    Node* node = makeBlock("animate");
    ASSERT_EQ(node->stateCount, 16);
    struct Case {
        Signal in;
        int picture;
    };
    // With 16 states the pictures run from 0 to 15. A value outside that range, below as well as
    // above, shows the last picture: -1 gives 15, not 0.
    for (Case c :
         {Case{dbl(3.9), 3}, Case{integer(15), 15}, Case{dbl(40), 15}, Case{dbl(-1), 15}, Case{dbl(0), 0}}) {
        feed(node, {&c.in, nullptr, nullptr, nullptr, nullptr});
        evaluate(node);
        EXPECT_EQ(node->curState, c.picture);
    }
    freeNode(node);
}

TEST_F(Routing, LineDrawKeepsConnectedCoordinates) {
    Node* node = makeBlock("lineDraw");
    auto* line = static_cast<LineRecord*>(node->aux);
    ASSERT_NE(line, nullptr);
    // The second input, y1, is left unconnected below, so this 7 must survive the evaluation.
    line->y1 = 7;
    Signal x1 = dbl(10.9), x2 = integer(-4), y2 = dbl(1e20);
    feed(node, {&x1, nullptr, &x2, &y2});
    evaluate(node);
    EXPECT_EQ(line->x1, 10);
    EXPECT_EQ(line->y1, 7);
    EXPECT_EQ(line->x2, -4);
    // 1e20 is limited to the largest 32-bit integer, whereas 10.9 above merely loses its fraction.
    EXPECT_EQ(line->y2, 2147483647);
    freeNode(node);
}

// Stop requests its input's code unless a stop is already pending; error
// marks itself and requests code 2.
TEST_F(Routing, StopAndErrorRequestStops) {
    Node* stop = makeBlock("stop");
    Node* error = makeBlock("error");
    Signal in = dbl(0);
    feed(stop, {&in});
    feed(error, {&in});
    // Both blocks write this one shared request, so it is cleared before each part that needs to
    // see who set it.
    runState.stopRequest = 0;
    evaluate(stop);
    evaluate(error);
    EXPECT_EQ(runState.stopRequest, 0);
    EXPECT_FALSE(error->errorMark);
    // The code is the input without its fraction, so 1.5 requests 1.
    in.v.dbl = 1.5;
    evaluate(stop);
    EXPECT_EQ(runState.stopRequest, 1);
    in.v.dbl = 2;
    evaluate(stop); // a stop is pending
    EXPECT_EQ(runState.stopRequest, 1);
    runState.stopRequest = 0;
    evaluate(error);
    EXPECT_EQ(runState.stopRequest, 2);
    EXPECT_TRUE(error->errorMark);
    // The request is global and would otherwise outlast this test.
    runState.stopRequest = 0;
    freeNode(stop);
    freeNode(error);
}
