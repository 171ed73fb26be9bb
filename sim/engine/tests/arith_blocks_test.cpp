// The arithmetic, logic, nonlinear and transcendental blocks, each through
// its row of the block-type table: one table of scalar cases with values
// worked out by hand, one of matrix cases, and crossDetect's sequence. Faults
// are checked by their exact box texts, once per marked block, with the
// output left as it was.
#include "block_test_harness.h"
#include "sim/engine/arith_blocks.h"
#include "sim/model/wart.h"

#include <cmath>
#include <limits>

using namespace blocktest;

namespace {

constexpr double KEPT = 99; // the output before the evaluation; a fault leaves it
// Value initialisation leaves its type at zero, which the scalar test takes as the sign to bind a
// null pointer in its place.
const Signal U{};           // an unconnected input

Signal D(double x) {
    return dbl(x);
}
// The harness fills the upper half of the raw value with junk, so a block that reads an integer
// input as a double gives a wrong result.
Signal I(int32_t x) {
    return integer(x);
}

// The number of inputs also sets how many connectors the block is made with. Finite results are
// compared within 1e-12 and infinities exactly.
struct ScalarCase {
    const char* type;
    std::vector<Signal> inputs;
    std::vector<double> params; // working bank from parameter 1; empty keeps the defaults
    double expected;            // NaN: the library's NaN
    // Null means that no box may appear and the block must stay unmarked; otherwise this is the
    // exact text of the one box expected.
    const char* message = nullptr;
};

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// Some rows fix a rule by their numbers. Logic works on the bits of truncated operands, so 7 and
// 2.9 give 7 & 2 = 2. Quantize takes -0.25 in steps of 0.1 to -0.3, not -0.2. Bessel cuts an order
// of 1.9 to 1. The overflow and singularity rows expect an output of 1 along with their box, while
// the other faults expect KEPT.
const ScalarCase scalarCases[] = {
    {"summingJunction", {D(3), D(5)}, {}, 8},
    {"summingJunction", {D(3), U}, {}, 3},
    {"summingJunction", {I(-4), D(1.5), D(2)}, {}, -0.5},
    {"gain", {D(2.5)}, {}, 2.5},
    {"gain", {D(2)}, {3}, 6},
    {"gain", {U}, {3}, 0},
    {"*", {D(2), D(3)}, {}, 6},
    {"*", {D(2), U}, {}, 0},
    {"*", {D(2), D(3), I(4)}, {}, 24},
    {"/", {D(7), D(2)}, {}, 3.5},
    {"/", {D(7), I(2)}, {}, 3.5},
    {"/", {D(1), D(-0.0)}, {}, KEPT, "Divide by zero"},
    {"/", {D(1), U}, {}, KEPT, "Divide by zero"},
    {"-X", {D(2)}, {}, -2},
    {"-X", {U}, {}, -0.0},
    {"1/X", {D(4)}, {}, 0.25},
    {"1/X", {D(0)}, {}, KEPT, "Divide by zero"},
    {"abs", {D(-3)}, {}, 3},
    {"abs", {I(-3)}, {}, 3},
    {"sqrt", {D(9)}, {}, 3},
    {"sqrt", {D(-1)}, {}, KEPT, "Negative arg to sqrt"},
    {"pow", {D(3)}, {}, 9},
    {"pow", {D(2)}, {-1}, 0.5},
    {"pow", {D(-1), D(3)}, {}, -1},
    {"pow", {D(-1), D(4)}, {}, 1},
    {"pow", {D(0), D(-0.0)}, {}, 1},
    {"pow", {D(2), D(0.5)}, {}, 1.4142135623730951},
    {"pow", {D(-8), D(1.0 / 3)}, {}, nan},
    {"pow", {D(10), D(400)}, {}, 1, "Overflow error in pow(10)"},
    {"pow", {D(0), D(-1)}, {}, 1, "Singularity error in pow(0)"},
    {"sign", {D(-2)}, {}, -1},
    {"sign", {D(-0.0)}, {}, 0},
    {"sign", {D(5)}, {}, 1},
    {"int", {D(-2.7)}, {}, -2},
    {"int", {D(2.7)}, {}, 2},
    {">", {D(2), D(1)}, {}, 1},
    {"<", {D(2), D(1)}, {}, 0},
    {">=", {D(1), I(1)}, {}, 1},
    {"<=", {D(2), D(1)}, {}, 0},
    {"==", {D(1), I(1)}, {}, 1},
    {"!=", {U, D(0)}, {}, 0},
    {"and", {D(3), D(1)}, {}, 1},
    {"and", {D(2), D(1)}, {}, 0},
    {"and", {I(7), D(2.9)}, {}, 2},
    {"and", {D(7), D(6), U}, {}, 0},
    {"or", {D(1), D(2)}, {}, 3},
    {"or", {U, U}, {}, 0},
    {"xor", {D(3), D(1)}, {}, 2},
    {"xor", {D(3), U}, {}, 3},
    {"not", {D(0.7)}, {}, 1},
    {"not", {I(2)}, {}, 0},
    {"not", {U}, {}, 1},
    {"deadband", {D(0.05)}, {}, 0},
    {"deadband", {D(1)}, {}, 0.9},
    {"deadband", {D(-1)}, {}, -0.9},
    {"limit", {D(150)}, {}, 100},
    {"limit", {D(-150)}, {}, -100},
    {"limit", {D(5)}, {}, 5},
    {"limit", {D(5)}, {10, 0}, 10},
    {"limit", {D(-50)}, {10, 0}, 10},
    {"limit", {D(50)}, {10, 0}, 10},
    {"max", {D(5), U}, {}, 5},
    {"max", {D(-3), D(-7)}, {}, -3},
    {"min", {D(5), U}, {}, 0},
    {"min", {D(2), D(7), D(-1)}, {}, -1},
    {"quantize", {D(0.3)}, {0.1}, 0.3},
    {"quantize", {D(-0.25)}, {0.1}, -0.3},
    {"quantize", {D(0.12)}, {}, 0.1},
    {"quantize", {D(0.37)}, {0}, 0.37},
    {"relay", {D(0.1)}, {}, 1},
    {"relay", {D(-0.1)}, {}, -1},
    {"relay", {D(0)}, {}, 0},
    {"relay", {D(0.4)}, {1}, 0},
    {"relay", {D(-0.6)}, {1}, -1},
    {"sin", {D(0.5)}, {}, 0.479425538604203},
    {"sin", {D(3e9)}, {}, KEPT, "Domain error in sin"},
    {"cos", {D(0)}, {}, 1},
    {"cos", {D(-3e9)}, {}, KEPT, "Domain error in cos"},
    {"asin", {D(1)}, {}, 1.5707963267948966},
    {"asin", {D(2)}, {}, KEPT, "Domain error in arc sin"},
    {"acos", {D(1)}, {}, 0},
    {"acos", {D(-2)}, {}, KEPT, "Domain error in arc cos"},
    {"ln", {D(2.718281828459045)}, {}, 1},
    {"ln", {D(0)}, {}, -inf},
    {"ln", {D(-1)}, {}, KEPT, "Domain error in natural log"},
    {"log10", {D(1000)}, {}, 3},
    {"log10", {U}, {}, -inf},
    {"log10", {D(-1)}, {}, KEPT, "Domain error in log10"},
    {"exp", {D(1)}, {}, 2.718281828459045},
    {"exp", {D(1000)}, {}, 1, "Overflow error in exp(1000)"},
    {"sinh", {D(0)}, {}, 0},
    {"cosh", {D(0)}, {}, 1},
    {"cosh", {D(1000)}, {}, 1, "Overflow error in cosh(1000)"},
    {"tan", {D(0.7853981633974483)}, {}, 1},
    {"tanh", {D(0)}, {}, 0},
    {"atan2", {D(1), D(1)}, {}, 0.7853981633974483},
    {"atan2", {D(1), D(0)}, {}, 1.5707963267948966},
    {"atan2", {D(0), U}, {}, 0},
    {"bessel", {D(0)}, {}, 1},
    {"bessel", {D(1)}, {1}, 0.44005058574493355},
    {"bessel", {D(1)}, {-1}, -0.44005058574493355},
    {"bessel", {D(1)}, {1.9}, 0.44005058574493355},
    {"bessel", {D(1)}, {-1e300}, 0},
    {"bessel", {D(-3)}, {-2147483647}, 0},
    {"bessel", {D(0)}, {5}, 0},
    {"bessel", {D(50)}, {40}, -0.13817628120116143},
};

// The base SetUp must run too, as it clears the box log and sets the run state. The queued Ignore
// answers let a test raise a box without queueing its own.
struct Arith : BlockTest {
    void SetUp() override {
        BlockTest::SetUp();
        queueMessageBoxAnswers(std::vector<int>(16, IDIGNORE));
    }
};

} // namespace

TEST_F(Arith, EveryKindOnScalars) {
    for (const ScalarCase& c : scalarCases) {
        // The loop variable has to stay a reference: the case number is its address less the start
        // of the array.
        SCOPED_TRACE(std::string(c.type) + " case " + std::to_string(&c - scalarCases));
        // The log is emptied for each row because the checks below count the boxes of this row
        // alone.
        clearMessageBoxLog();
        queueMessageBoxAnswers({IDIGNORE, IDIGNORE});
        // A copy is needed because the node's input list holds pointers to non-const Signals. It
        // lives until the end of the row, so the pointers stay valid for both evaluations.
        std::vector<Signal> inputs = c.inputs;
        Node* node = makeBlock(c.type, int(inputs.size()), -1);
        // Only the parameters that the row gives are replaced, starting with parameter 1 at index
        // 0; later ones keep what makeBlock set.
        for (size_t i = 0; i < c.params.size(); i++)
            node->param[i] = c.params[i];
        std::vector<Signal*> bound;
        // Taking each Signal by reference matters, since the address of a loop copy would dangle.
        // The vector no longer grows, so its elements do not move.
        for (Signal& s : inputs)
            bound.push_back(s.type ? &s : nullptr);
        // This does by hand what feed does, because feed takes an initializer list and the number
        // of inputs is known only at run time.
        reserveList(&node->inputSignals, sizeof(void*), unsigned(bound.size()));
        node->inputSignals.curSize = unsigned(bound.size());
        for (size_t i = 0; i < bound.size(); i++)
            node->inputSignals.items[i] = bound[i];
        // The output starts at 99, so a fault that writes nothing can be told from one that stores
        // a result.
        setBlockOutput(node, KEPT);
        evaluate(node);
        // NaN compares unequal even to itself, and the difference of two equal infinities is NaN,
        // so neither can go through the tolerance check.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(output(node)));
        else if (std::isinf(c.expected))
            EXPECT_EQ(output(node), c.expected);
        else
            EXPECT_NEAR(output(node), c.expected, 1e-12);
        if (c.message) {
            EXPECT_EQ(boxTexts(), std::vector<std::string>{c.message});
            EXPECT_TRUE(node->errorMark);
            evaluate(node); // marked: the same fault is silent
            EXPECT_EQ(messageBoxLog().size(), 1u);
        } else {
            EXPECT_TRUE(messageBoxLog().empty());
            EXPECT_FALSE(node->errorMark);
        }
        freeNode(node);
    }
}

TEST_F(Arith, ComparisonsAndLogicWriteIntegers) {
    for (const char* type : {">", "<", ">=", "<=", "==", "!=", "and", "or", "xor", "not"}) {
        SCOPED_TRACE(type);
        Node* node = makeBlock(type);
        Signal a = D(3), b = D(1);
        feed(node, {&a, &b});
        // All 64 bits are set first, so the upper half is zero afterwards only if the block wrote
        // it. A result of 1 stored as a double would leave 0x3FF00000 there.
        node->value.v.raw = ~0ull;
        evaluate(node);
        ASSERT_EQ(node->value.type, T_INT);
        EXPECT_EQ(node->value.v.raw >> 32, 0u); // an integer, not the bits of a double
        freeNode(node);
    }
}

// Minus zero equals zero in a comparison, so the -X row of the scalar table cannot see the sign;
// the sign bit is tested here instead.
TEST_F(Arith, NegatingNothingGivesMinusZero) {
    Node* node = makeBlock("-X");
    feed(node, {nullptr});
    evaluate(node);
    EXPECT_TRUE(std::signbit(output(node)));
    freeNode(node);
}

TEST_F(Arith, MinusConnectorsSubtract) {
    Node* node = makeBlock("summingJunction");
    // Connectors are counted from 0 in the list, so this is input 2 and the sum becomes 3 - 5 =
    // -2.
    static_cast<Wart*>(node->inputs.items[1])->labelLetter = '-';
    Signal a = D(3), b = D(5);
    feed(node, {&a, &b});
    evaluate(node);
    EXPECT_EQ(output(node), -2);
    // Binding again replaces the earlier inputs on the same node. An unconnected minus input
    // counts as zero, which leaves 3.
    feed(node, {&a, nullptr});
    evaluate(node);
    EXPECT_EQ(output(node), 3);
    freeNode(node);
}

// The quotient -3.5 must become -3, cut toward zero; rounding down would give -4.
TEST_F(Arith, IntegerDivisionTruncates) {
    Node* node = makeBlock("/");
    // The block's type and its output's type are changed together, while the inputs stay doubles,
    // so the block has to convert them.
    node->signalType = T_INT;
    node->value.type = T_INT;
    Signal a = D(-7), b = D(2);
    feed(node, {&a, &b});
    evaluate(node);
    EXPECT_EQ(node->value.v.i32, -3);
    freeNode(node);
}

TEST_F(Arith, DivideByZeroReportedOncePerRun) {
    Node* node = makeBlock("/");
    Signal a = D(1), zero = D(-0.0);
    feed(node, {&a, &zero});
    // The starting value 4 must survive all three evaluations. The first one marks the block, and
    // the mark keeps the other two silent. A divisor of -0.0 counts as zero.
    setBlockOutput(node, 4);
    for (int i = 0; i < 3; i++)
        evaluate(node);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Divide by zero"});
    EXPECT_EQ(output(node), 4);
    freeNode(node);
}

// ---- Matrix mode ----

namespace {

// An element list must hold four values when isMatrix is set, because the test reads indexes 0 to
// 3 without checking the length.
struct MatrixInput {
    bool isMatrix;
    std::vector<double> elements; // 2 x 2, column by column, when a matrix
    double scalar;
    bool connected = true;
};

MatrixInput M(std::vector<double> e) {
    return {true, std::move(e), 0};
}
MatrixInput S(double x) {
    return {false, {}, x};
}
// The test still makes a Signal for this input, which keeps the indexes of signals and inputs in
// step, but binds null to the connector.
const MatrixInput NC{false, {}, 0, false};

struct MatrixCase {
    const char* type;
    std::vector<MatrixInput> inputs;
    std::vector<double> expected; // 2 x 2, column by column
};

// A scalar operand applies to every element: {1, 2, 3, 4} + 10 - 3 gives {8, 9, 10, 11}, and
// scalars alone fill the whole output. An unconnected factor is left out of a matrix product, so
// {1, 2, 3, 4} times 2 gives {2, 4, 6, 8}, whereas in the scalar table it makes the product 0.
const MatrixCase matrixCases[] = {
    {"summingJunction", {M({1, 2, 3, 4}), M({10, 20, 30, 40})}, {11, 22, 33, 44}},
    {"summingJunction", {M({1, 2, 3, 4}), S(10), S(-3)}, {8, 9, 10, 11}},
    {"summingJunction", {S(2), NC}, {2, 2, 2, 2}},
    {"gain", {M({1, 2, 3, 4})}, {1, 2, 3, 4}},
    {"*", {M({1, 2, 3, 4}), M({2, 2, 3, 3})}, {2, 4, 9, 12}},
    {"*", {M({1, 2, 3, 4}), NC, S(2)}, {2, 4, 6, 8}},
    {"*", {S(2), S(3)}, {6, 6, 6, 6}},
    {"/", {M({2, 4, 6, 8}), M({1, 2, 3, 4})}, {2, 2, 2, 2}},
    {"/", {M({2, 4, 6, 8}), S(2)}, {1, 2, 3, 4}},
    {"/", {S(12), M({1, 2, 3, 4})}, {12, 6, 4, 3}},
    {"-X", {M({1, -2, 3, 0})}, {-1, 2, -3, 0}},
    {"1/X", {M({1, 2, 4, 5})}, {1, 0.5, 0.25, 0.2}},
    {"abs", {M({-1, 2, -3, 0})}, {1, 2, 3, 0}},
    {"sqrt", {M({1, 4, 9, 16})}, {1, 2, 3, 4}},
    {"sign", {M({-5, 0, 2, -0.0})}, {-1, 0, 1, 0}},
    {"pow", {M({1, 2, 3, 4})}, {1, 4, 9, 16}},
    {"pow", {M({1, 2, 3, 4}), S(3)}, {1, 8, 27, 64}},
    {"pow", {S(2), M({1, 2, 3, 4})}, {2, 4, 8, 16}},
    {"pow", {M({1, 2, 3, 4}), M({2, 2, 0, 0.5})}, {1, 4, 1, 2}},
};

} // namespace

TEST_F(Arith, MatrixKindsWorkElementByElement) {
    for (const MatrixCase& c : matrixCases) {
        SCOPED_TRACE(std::string(c.type) + " matrix case " + std::to_string(&c - matrixCases));
        Node* node = makeBlock(c.type, int(c.inputs.size()), -1);
        // No row expects -9, so an element that the block fails to write shows up as a mismatch.
        MATRIX* out = matrixOf(2, 2, {-9, -9, -9, -9});
        makeMatrixBlock(node, out);
        std::vector<Signal> signals;
        std::vector<MATRIX*> owned;
        for (const MatrixInput& in : c.inputs) {
            if (in.isMatrix) {
                // The elements are passed one by one because matrixOf takes an initializer list,
                // which cannot be made from a vector.
                owned.push_back(
                    matrixOf(2, 2, {in.elements[0], in.elements[1], in.elements[2], in.elements[3]}));
                signals.push_back(matrixSignal(owned.back()));
            } else {
                signals.push_back(dbl(in.scalar));
            }
        }
        reserveList(&node->inputSignals, sizeof(void*), unsigned(signals.size()));
        node->inputSignals.curSize = unsigned(signals.size());
        // Addresses are taken only now that signals is complete, since push_back may move its
        // elements and leave earlier pointers dangling.
        for (size_t i = 0; i < signals.size(); i++)
            node->inputSignals.items[i] = c.inputs[i].connected ? &signals[i] : nullptr;
        evaluate(node);
        for (int i = 0; i < 4; i++)
            EXPECT_NEAR(out->el[i], c.expected[i], 1e-12) << "element " << i;
        EXPECT_TRUE(messageBoxLog().empty());
        // The test owns the output matrix and frees it below, so the node lets go of it before it
        // is freed.
        node->value.v.mat = nullptr;
        freeNode(node);
        gfree(out);
        for (MATRIX* m : owned)
            gfree(m);
    }
}

// An operand of more rows than the output (a 4 x 1 matrix into a 2 x 1 one)
// is not run over: the output, its spare element included, stays as it was.
TEST_F(Arith, MatrixOperandsTooLargeForTheOutputLeaveItAlone) {
    struct Case {
        const char* type;
        int bigInput; // the 1-based input that carries the large matrix
        int inputs;
    };
    // Pow appears three times: with its default exponent, with the large matrix as base, and with
    // it as exponent.
    const Case cases[] = {{"gain", 1, 1}, {"-X", 1, 1},  {"abs", 1, 1}, {"sqrt", 1, 1},
                          {"pow", 1, 1},  {"pow", 1, 2}, {"pow", 2, 2}, {"summingJunction", 1, 2},
                          {"*", 1, 2},    {"/", 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " input " + std::to_string(c.bigInput));
        Node* node = makeBlock(c.type, c.inputs, -1);
        // The value 42 goes into the spare element behind the two real ones, where the first write
        // past the output would change it.
        MATRIX* out = matrixOf(2, 1, {-9, -9, 42});
        makeMatrixBlock(node, out);
        MATRIX* big = matrixOf(4, 1, {1, 4, 9, 16});
        Signal in[2] = {D(2), D(2)};
        // Both inputs start as the scalar 2 and one is replaced, so the other operand is valid and
        // only the large matrix can stop the block.
        in[c.bigInput - 1] = matrixSignal(big);
        if (c.inputs == 1)
            feed(node, {&in[0]});
        else
            feed(node, {&in[0], &in[1]});
        evaluate(node);
        // The two -9 values show that the operation is refused as a whole, not cut down to the
        // rows that fit.
        EXPECT_EQ(std::vector<double>(out->el, out->el + 3), (std::vector<double>{-9, -9, 42}));
        node->value.v.mat = nullptr;
        freeNode(node);
        gfree(out);
        gfree(big);
    }
    // Both powers' operands are matrices: the exponents must cover the bases.
    Node* node = makeBlock("pow", 2, -1);
    MATRIX* out = matrixOf(2, 1, {-9, -9});
    makeMatrixBlock(node, out);
    MATRIX* bases = matrixOf(2, 1, {2, 3});
    // The bases match the output here and only the exponents are short: 3 would have none. A 1 x 1
    // matrix is not spread over all elements as a scalar is.
    MATRIX* exponents = matrixOf(1, 1, {2});
    Signal b = matrixSignal(bases), e = matrixSignal(exponents);
    feed(node, {&b, &e});
    evaluate(node);
    EXPECT_EQ(std::vector<double>(out->el, out->el + 2), (std::vector<double>{-9, -9}));
    node->value.v.mat = nullptr;
    freeNode(node);
    for (MATRIX* m : {out, bases, exponents})
        gfree(m);
}

// Input -1 then 0 crosses the point 0 rising; holding at 0 is no crossing;
// a second evaluation within the same step compares with the same earlier
// input; the first pass only records.
TEST_F(Arith, CrossDetectSequence) {
    Node* node = makeBlock("crossDetect");
    ASSERT_NE(node->aux, nullptr);
    Signal in = D(-1);
    feed(node, {&in});
    // The time tells a new step from a repeated evaluation: the second and third rows share 0.01
    // and must give the same answer.
    struct Step {
        double t;
        double x;
        bool firstPass;
        double expected;
    };
    // A crossing counts on arrival at 0, not on leaving it. From -1 to 0 gives 1, then 0 to 0 and
    // 0 to 2 give 0. From 2 to -0.5 falls through the point and gives -1, -0.5 to 0 gives 1 again,
    // and 0 to 0.5 gives 0.
    const Step steps[] = {
        {0.00, -1, true, KEPT}, {0.01, 0, false, 1},     {0.01, 0, false, 1}, {0.02, 0, false, 0},
        {0.03, 2, false, 0},    {0.04, -0.5, false, -1}, {0.05, 0, false, 1}, {0.06, 0.5, false, 0},
    };
    // Set once before the loop, so the first row can show that the first pass leaves the output
    // alone.
    setBlockOutput(node, KEPT);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.t);
        simSettings.currentTime = s.t;
        simSettings.firstPass = s.firstPass;
        // The input changes in place, so the pointer bound by feed stays good for the whole
        // sequence.
        in.v.dbl = s.x;
        evaluate(node);
        EXPECT_EQ(output(node), s.expected);
    }
    freeNode(node);
}
