// Signal access and the conversion blocks: the scalar reading rule for every
// signal type, integer reads that saturate, the range and precision checks of
// the convert and overflowCheck blocks with their exact messages and where
// those messages go, const type choice, and the parameter banks.
#include "platform/msgbox.h"
#include "sim/engine/signals.h"
#include "sim/model/block_types.h"
#include "sim/model/global_table.h"
#include "sim/model/lists.h"
#include "sim/model/matrix.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Holds the detached-node mode for one scope: the value setDetachedNodeMode returns is kept in
// saved and handed back in the destructor, so the mode is put back even when an ASSERT leaves a
// test early.
struct Detached {
    int saved = setDetachedNodeMode(DETACH_INTERNAL);
    ~Detached() { setDetachedNodeMode(saved); }
};

// Binds one input signal (null: unconnected) to input 1 of a block.
void feed(Node* node, Signal* signal) {
    // Room is reserved first because the count and the slot are then written directly. The list
    // holds the caller's pointer, so the signal must outlive each evaluation of the block; a
    // second call replaces the first binding.
    reserveList(&node->inputSignals, sizeof(void*), 1);
    node->inputSignals.curSize = 1;
    node->inputSignals.items[0] = signal;
}

Signal dbl(double x) {
    Signal s{};
    s.type = T_DOUBLE;
    s.v.dbl = x;
    return s;
}

// The order of the two writes matters: v.i32 shares storage with v.raw, so writing raw last would
// wipe out x. A reader that took the wrong width or type would pick up the filled half and miss
// the expected number.
Signal integer(unsigned char type, int32_t x) {
    Signal s{};
    s.type = type;
    s.v.raw = 0xDEADBEEF00000000ull; // the high half is never read
    s.v.i32 = x;
    return s;
}

// The test framework builds a new fixture for each test, so the mode held by the member covers
// SetUp and the whole body. The log is emptied here because the tests count its entries from zero.
struct Signals : ::testing::Test {
    Detached detached;
    void SetUp() override {
        clearMessageBoxLog();
        simSettings.overflowChecking = 0;
    }
    Node* gain() { return makeNode(getNodeGenInfoFromName("gain"), 0, 0, -1, -1); }
};

} // namespace

TEST_F(Signals, ScalarReadingRule) {
    Node* node = gain();
    feed(node, nullptr);
    EXPECT_EQ(getInputDouble(node, 1), 0.0);
    EXPECT_EQ(getInputLong(node, 1), 0);

    struct Case {
        Signal signal;
        double asDouble;
        int32_t asLong;
    };
    MATRIX* m = matDecl(2, 1);
    m->el[0] = 6.25;
    Signal matrix{};
    matrix.type = T_MAT_DOUBLE;
    matrix.v.mat = m;
    // A double read as an integer drops its fraction toward zero, so -2.7 gives -2 and not -3.
    // Past the 32-bit range it stops at the nearer limit, as 1e20 gives 2147483647, and NaN gives
    // 0. The matrix is read through its first element, 6.25, and then truncated to 6.
    const Case cases[] = {
        {integer(T_INT, -5), -5.0, -5},
        {integer(T_LONG, 70000), 70000.0, 70000},
        {integer(T_SHORT, -7), -7.0, -7},
        {integer(T_UCHAR, 200), 200.0, 200},
        {dbl(2.7), 2.7, 2},
        {dbl(-2.7), -2.7, -2},
        {dbl(1e20), 1e20, std::numeric_limits<int32_t>::max()},
        {dbl(-1e20), -1e20, std::numeric_limits<int32_t>::min()},
        {dbl(std::nan("")), std::nan(""), 0},
        {matrix, 6.25, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asDouble);
        // The table is const and feed takes a plain pointer, so each case is bound through a local
        // copy that lives until its checks are done.
        Signal s = c.signal;
        feed(node, &s);
        EXPECT_EQ(getInputLong(node, 1), c.asLong);
        // NaN compares unequal to itself, so this case needs its own test.
        if (std::isnan(c.asDouble)) {
            EXPECT_TRUE(std::isnan(getInputDouble(node, 1)));
        } else {
            EXPECT_EQ(getInputDouble(node, 1), c.asDouble);
            EXPECT_EQ(signalToDouble(&s), c.asDouble);
        }
    }
    // A matrix signal with no matrix attached reads as 0 and raises no box.
    Signal empty{};
    empty.type = T_MAT_DOUBLE;
    EXPECT_EQ(signalToDouble(&empty), 0.0);
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(Signals, DoubleSignalPastTheInputsMarksTheBlock) {
    Node* node = gain();
    Signal s = dbl(1.5);
    feed(node, &s);
    double out = 0;
    EXPECT_TRUE(getDoubleSignal(node, 1, &out));
    EXPECT_EQ(out, 1.5);
    // A value the block could not have produced, to show that a failed read leaves the caller's
    // variable as it was.
    out = -3;
    // The answer has to be queued before the call that raises the box.
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_FALSE(getDoubleSignal(node, 2, &out));
    EXPECT_EQ(out, -3);
    EXPECT_TRUE(node->errorMark);
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, "Block not in execution graph");
}

TEST_F(Signals, ParameterBanks) {
    Node* node = gain(); // one parameter
    // Parameters are numbered from 1, so parameter 1 lands in param[0]. The two banks get
    // different values to show that a write to one does not reach the other.
    setParam(node, 1, 2.5);
    setAuxParam(node, 1, 7.0);
    EXPECT_EQ(node->param[0], 2.5);
    EXPECT_EQ(getAuxParam(node, 1), 7.0);
    queueMessageBoxAnswers({IDIGNORE});
    setAuxParam(node, 2, 1.0);
    ASSERT_EQ(messageBoxLog().size(), 1u);
    // Searching backwards from position 0 makes this a prefix test, which leaves the line number
    // at the end of the message free to change.
    EXPECT_EQ(messageBoxLog()[0].text.rfind(
                  "Assert fail(paramId <= n->nodeGenInfo->paramCount), file SIMULATE, line ", 0),
              0u);
    EXPECT_EQ(getAuxParam(node, 1), 7.0);
}

TEST_F(Signals, OutputAsDouble) {
    Node* node = gain();
    // Reading this value by the wrong member would show, since the upper half of the union is
    // filled.
    node->value = integer(T_INT, -9);
    EXPECT_EQ(getNodeOutputDouble(node), -9.0);
    node->value = dbl(0.125);
    EXPECT_EQ(getNodeOutputDouble(node), 0.125);
}

struct CastCase {
    int kind;             // BK_CONVERT or BK_OVERFLOW_CHECK
    unsigned char target; // the block's own type
    Signal input;
    double stored;       // value in the output signal, read by its type
    const char* message; // empty: none
};

TEST_F(Signals, ConversionBlocksClampAndReport) {
    // The overflow check clamps what is out of range, 300 to 255 for an unsigned char, but passes
    // 2.5 on unchanged while reporting the lost fraction. The convert block drops the fraction
    // silently and stores 300 even for an unsigned char; only the 32-bit limit holds it, so 1e12
    // becomes 2147483647.
    const CastCase cases[] = {
        {BK_OVERFLOW_CHECK, T_UCHAR, dbl(300.0), 255, "unsigned char overflow"},
        {BK_OVERFLOW_CHECK, T_UCHAR, dbl(-1.0), 0, "unsigned char underflow"},
        {BK_OVERFLOW_CHECK, T_SHORT, dbl(2.5), 2.5, "loss of precision"},
        {BK_OVERFLOW_CHECK, T_INT, dbl(-2.5), -2.5, "loss of precision"},
        {BK_OVERFLOW_CHECK, T_FLOAT, dbl(3e38), 1e38, "float overflow"},
        {BK_OVERFLOW_CHECK, T_CHAR, integer(T_INT, 127), 127, ""},
        {BK_CONVERT, T_UCHAR, dbl(300.0), 300,
         "unsigned char overflow"}, // the check reports, the convert only truncates
        {BK_CONVERT, T_SHORT, dbl(2.5), 2, ""},
        {BK_CONVERT, T_INT, dbl(-2.5), -2, ""},
        {BK_CONVERT, T_USHORT, dbl(70000.9), 70000, "unsigned short overflow"},
        {BK_CONVERT, T_DOUBLE, integer(T_SHORT, -300), -300, ""},
        {BK_CONVERT, T_LONG, dbl(1e12), 2147483647, "long overflow"},
    };
    Node* guarded = gain();
    for (const CastCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.target) + " " + c.message);
        clearMessageBoxLog();
        // The guarded block serves all rows, so a mark left by an earlier one would satisfy the
        // errorMark check below by itself.
        guarded->errorMark = 0;
        // The convert rows that expect a message need the setting on. The overflowCheck rows run
        // with it off and still report, so that block does not depend on it.
        simSettings.overflowChecking = c.kind == BK_CONVERT && c.message[0];
        Node* cast = makeTypeCastNode(c.input.type, c.target, c.kind);
        cast->parent = guarded;
        Signal in = c.input;
        feed(cast, &in);
        // Queued only where a box is expected, so that no unused answer is left over for a later
        // row.
        if (c.message[0]) queueMessageBoxAnswers({IDIGNORE});
        if (c.kind == BK_CONVERT)
            convertBlockFunc(cast);
        else
            overflowCheckBlockFunc(cast);
        // The output is read by the type the block gave it, not by the target: the T_SHORT
        // overflow check must still hold 2.5, which an integer read would lose.
        double stored = cast->value.type == T_DOUBLE || cast->value.type == T_FLOAT
                            ? cast->value.v.dbl
                            : double(cast->value.v.i32);
        EXPECT_EQ(stored, c.stored);
        if (!c.message[0]) {
            EXPECT_TRUE(messageBoxLog().empty());
        } else {
            ASSERT_EQ(messageBoxLog().size(), 1u);
            EXPECT_EQ(messageBoxLog()[0].text, c.message);
            // A convert block marks itself, while an overflow check marks its parent, the block it
            // was inserted for.
            Node* target = c.kind == BK_CONVERT ? cast : guarded;
            EXPECT_TRUE(target->errorMark);
        }
        freeNode(cast);
    }
}

TEST_F(Signals, AMarkedBlockReportsAConversionOnce) {
    Node* cast = makeTypeCastNode(T_DOUBLE, T_CHAR, BK_CONVERT);
    simSettings.overflowChecking = 1;
    Signal in = dbl(1000.0);
    feed(cast, &in);
    queueMessageBoxAnswers({IDIGNORE});
    convertBlockFunc(cast);
    // The first call marked the block, so this one raises no second box, and one queued answer is
    // enough. The value is still stored: 1000 is beyond a char but is not clamped.
    convertBlockFunc(cast);
    EXPECT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(cast->value.v.i32, 1000);
    freeNode(cast);
}

TEST_F(Signals, ConstTypesFollowTheStoredValue) {
    struct Case {
        double value;
        unsigned char type;
    };
    // The narrowest signed type that holds the whole number is chosen: 127 is the last char value,
    // so 128 needs a short. A fraction, or a number past the 32-bit range such as 3e9, falls back
    // to double.
    const Case cases[] = {{100, T_CHAR},    {-128, T_CHAR},  {128, T_SHORT}, {1000, T_SHORT},
                          {100000, T_LONG}, {0.5, T_DOUBLE}, {3e9, T_DOUBLE}};
    Node* k = makeNode(getNodeGenInfoFromName("const"), 0, 0, -1, -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Only the auxiliary bank is set, so it is the one the choice has to follow.
        setAuxParam(k, 1, c.value);
        chooseConstType(k);
        EXPECT_EQ(k->signalType, c.type);
    }
}

TEST_F(Signals, ValuesFitTypes) {
    struct Case {
        int type;
        double x;
        bool fits;
    };
    // Both ends of a range belong to it. For float, 1e-40 is refused as below the smallest normal
    // value, though 0 is accepted, and 3e38 fits here while the overflow check above already
    // clamps it to 1e38. T_UCHAR is refused even for 1.
    const Case cases[] = {
        {T_DOUBLE, 1e300, true},       {T_LONG, 2147483647.0, true}, {T_LONG, 2147483648.0, false},
        {T_LONG, -2147483648.0, true}, {T_CHAR, 127, true},          {T_CHAR, -129, false},
        {T_SHORT, 32767, true},        {T_SHORT, 32768, false},      {T_FLOAT, 3e38, true},
        {T_FLOAT, 4e38, false},        {T_FLOAT, 1e-40, false},      {T_FLOAT, 0.0, true},
        {T_FLOAT, -2.5, true},         {T_UCHAR, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.x));
        EXPECT_EQ(valueFitsType(c.type, c.x), c.fits);
    }
}
