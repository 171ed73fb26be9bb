// Signal access and the numeric conversion blocks. A Signal's eight value
// bytes hold a double for T_DOUBLE and T_FLOAT, a 32-bit integer in the low
// half for every integer type, or a MATRIX pointer; readValue is the one
// place that knows this, so no reader ever takes an integer's bytes for a
// double or the other way round. Conversions to integers truncate toward
// zero through saturatingToInt32, so NaN and out-of-range values are defined.
#include "sim/engine/signals.h"

#include "sim/engine/block_library.h"
#include "sim/model/block_errors.h"
#include "sim/model/block_kinds.h"
#include "sim/model/block_types.h"
#include "sim/model/heap.h"
#include "sim/model/matrix.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/numeric_cast.h"
#include "sim/model/sim_settings.h"
#include "sim/model/tracing.h"
#include "sim/model/wart.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string_view>

static bool isIntegerType(int type) {
    return isIntegerSignalType(type);
}

// The value of a scalar or matrix Signal as a double; null reads 0.0.
static double readValue(const Signal* s) {
    return readSignalValue(s);
}

// n is 1-based and the list 0-based; n = 0 would wrap to the largest unsigned index, so callers
// must start at 1.
static Signal* inputSignal(Node* node, int n) {
    return static_cast<Signal*>(getListMember(&node->inputSignals, unsigned(n - 1)));
}

double getInputDouble(Node* node, int n) {
    return readValue(inputSignal(node, n));
}

// An integer signal gives its 32 bits directly, with no detour through double. Any other goes
// through readValue and the saturating cast: 2.9 gives 2, -2.9 gives -2, and a missing signal
// gives 0.
int32_t getInputLong(Node* node, int n) {
    const Signal* s = inputSignal(node, n);
    if (s && isIntegerType(s->type)) return s->v.i32;
    return saturatingToInt32(readValue(s));
}

bool getDoubleSignal(Node* node, unsigned n, double* out) {
    // Zero is tested apart because inputSignal subtracts one from an unsigned index. *out is
    // written only after this test passes.
    if (n == 0 || n > node->inputSignals.curSize) {
        setNodeErr(node);
        debMsg("Block not in execution graph");
        return false;
    }
    *out = readValue(inputSignal(node, int(n)));
    return true;
}

double getParam(Node* node, int n) {
    return node->param[n - 1];
}

void setParam(Node* node, int n, double v) {
    node->param[n - 1] = v;
}

// param holds two banks in one array: paramCount working values, then the stored ones. With
// paramCount 3, stored parameter 1 is param[3], while getParam(node, 1) reads param[0].
double getAuxParam(Node* node, int n) {
    return node->param[node->nodeGenInfo->paramCount + n - 1];
}

void setAuxParam(Node* n, int paramId, double v) {
    if (!n->param) {
        assertFail("n->param", "SIMULATE", __LINE__);
        return;
    }
    // paramId is 1-based within the stored bank. This tests the upper end only, so the caller
    // keeps it at 1 or more; a rejected call stores nothing.
    if (!(paramId <= n->nodeGenInfo->paramCount)) {
        assertFail("paramId <= n->nodeGenInfo->paramCount", "SIMULATE", __LINE__);
        return;
    }
    n->param[n->nodeGenInfo->paramCount + paramId - 1] = v;
}

// A node with a shared value is read from slot 1 of that value, not from its own value field; a
// missing slot reads as 0.0.
double getNodeOutputDouble(Node* node) {
    if (node->sharedValue) {
        const Signal* slot = sharedValueSlot(node, 1);
        return slot ? readValue(slot) : 0.0;
    }
    return readValue(&node->value);
}

// The Signal a connector's value is read from, for the value pop-up.
static bool readWartSignal(Wart* wart, Signal* s, double* out) {
    if (!s) return false;
    // T_ULONG is not read as a number here: it trips the assertion, yet returns true with 0.0, so
    // the caller still has a value to show.
    if (s->type == T_ULONG) {
        assertFail("0", "SIMULATE", __LINE__);
        *out = 0.0;
        return true;
    }
    // A matrix Signal without a matrix has nothing to read, so the signal of the connector that
    // getVecConnect finds is used instead. Getting the same connector back leaves s as it is.
    if (s->type == T_MAT_DOUBLE && !s->v.mat && wart) {
        Wart* vec = getVecConnect(wart, 1);
        if (vec && vec != wart) s = getWartValuePtr(vec);
        if (!s) return false;
    }
    *out = readValue(s);
    return true;
}

// Outputs go to getOutputWartValue. Vector inputs and inputs of variable blocks are read at the
// connector getVecConnect finds, and fail without one. Other inputs use the block's own input
// value.
bool getWartValue(Wart* wart, double* out) {
    if (!wart) return false;
    if (!wart->isInput) return getOutputWartValue(wart, out);
    if (wart->isVector || isVariableKind(wart->owner->nodeType)) {
        Wart* vec = getVecConnect(wart, 1);
        return vec && readWartSignal(vec, getWartValuePtr(vec), out);
    }
    // The source connector is passed, not this input, so the empty-matrix fallback searches from
    // the sending end.
    return readWartSignal(wart->source, getInputValuePtr(wart->owner, wart->port), out);
}

bool getOutputWartValue(Wart* wart, double* out) {
    if (!wart) return false;
    Wart* from = wart->isVector ? getVecConnect(wart, 1) : wart;
    if (!from) return false;
    const Signal* s = getWartValuePtr(from);
    if (!s) return false;
    *out = readValue(s);
    return true;
}

// Only the range is tested, not whether x is whole: 1.5 passes for T_CHAR. NaN fails every
// comparison and so fits T_DOUBLE alone; types without a case are refused.
bool valueFitsType(int type, double x) {
    switch (type) {
    case T_DOUBLE:
        return true;
    case T_LONG:
        return x >= -2147483648.0 && x <= 2147483647.0;
    case T_CHAR:
        return x >= -128 && x <= 127;
    case T_SHORT:
        return x >= -32768 && x <= 32767;
    case T_FLOAT:
        // Zero needs its own test because it lies below FLT_MIN; other magnitudes under FLT_MIN
        // are refused.
        return x == 0.0 || (std::fabs(x) >= FLT_MIN && std::fabs(x) <= FLT_MAX);
    default:
        return false;
    }
}

// Works from the stored parameter: 100 gives T_CHAR, 200 T_SHORT, 40000 T_LONG and 0.5 T_DOUBLE.
// The magnitude test is symmetric, so -2147483648 also becomes T_DOUBLE.
void chooseConstType(Node* node) {
    double x = getAuxParam(node, 1);
    unsigned char type;
    if (std::fabs(x) > 2147483647.0 || std::fabs(std::trunc(x) - x) > 1e-14)
        type = T_DOUBLE;
    else if (x >= -128 && x < 128)
        type = T_CHAR;
    else if (x >= -32768 && x <= 32767)
        type = T_SHORT;
    else
        type = T_LONG;
    if (type == node->signalType) return;
    node->signalType = type;
    node->value.type = type;
    repaintNode(node);
}

// A convert block reports to itself; an overflow check to the block whose
// output it guards, which the wiring recorded as its parent.
static Node* reportTarget(Node* node) {
    // An overflow check with no recorded parent reports to itself.
    if (node->nodeType == BK_CONVERT || !node->parent) return node;
    return node->parent;
}

// what starts with a space, so "char" and " overflow" join as "char overflow"; text past 63
// characters is cut.
static void reportCast(Node* node, const char* typeName, const char* what) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%s", typeName, what);
    setNodeErrMsg(reportTarget(node), text);
}

// Clamps x and reports the side it left: 300 against the char row gives 127 and "char overflow". A
// fraction is reported but returned unchanged, since storeCastOutput does the truncating. NaN
// fails all the tests and passes through.
double castToRange(Node* node, const char* typeName, double x, double lo, double hi, bool checkPrecision) {
    if (x < lo) {
        reportCast(node, typeName, " underflow");
        return lo;
    }
    if (x > hi) {
        reportCast(node, typeName, " overflow");
        return hi;
    }
    if (checkPrecision && node->nodeType != BK_CONVERT && std::fabs(x - std::floor(x)) > 1e-14)
        setNodeErrMsg(reportTarget(node), "loss of precision");
    return x;
}

void gfreeNonNull(void* block) {
    if (block) gfree(block);
}

// Input 1 of a conversion block; false when it trips the type check.
static double readCastInput(Node* node) {
    const Signal* s = inputSignal(node, 1);
    if (!s) return 0.0;
    if (s->type == T_DOUBLE || s->type == T_FLOAT) return s->v.dbl;
    if (isIntegerType(s->type)) return double(s->v.i32);
    // A type that is neither floating nor integer, such as a matrix, has no scalar to convert and
    // counts as 0.0.
    assertFail("0", "SIMULATE", __LINE__);
    return 0.0;
}

// value.type, not signalType, picks the member to write, because readers use that tag to interpret
// the bytes. Integers are held to 32 bits here; narrower limits come only from castToRange.
static void storeCastOutput(Node* node, double x) {
    unsigned char type = node->value.type;
    if (type == T_DOUBLE || type == T_FLOAT)
        node->value.v.dbl = x;
    else if (isIntegerType(type))
        node->value.v.i32 = saturatingToInt32(x);
    else
        assertFail("0", "SIMULATE", __LINE__);
}

static void reportVectorConnection(Node* node) {
    setNodeErrMsg(node, "Unexpected scalar to vector connection");
}

struct CastRange {
    unsigned char type;
    const char* name;
    double lo, hi;
    bool checkPrecision;
};

// A type with no row, T_DOUBLE among them, passes the overflow check unchanged.
static const CastRange castRanges[] = {
    {T_FLOAT, "float", -1e38, 1e38, false},
    {T_INT, "int", -2147483648.0, 2147483647.0, true},
    {T_LONG, "long", -2147483648.0, 2147483647.0, true},
    {T_CHAR, "char", -128, 127, true},
    {T_UCHAR, "unsigned char", 0, 255, true},
    {T_SHORT, "short", -32768, 32767, true},
    {T_USHORT, "unsigned short", 0, 65535, true},
};

int overflowCheckBlockFunc(Node* node) {
    double x = readCastInput(node);
    if (node->signalType == T_MAT_DOUBLE) {
        reportVectorConnection(node);
        return 0;
    }
    for (const CastRange& r : castRanges)
        if (r.type == node->signalType) x = castToRange(node, r.name, x, r.lo, r.hi, r.checkPrecision);
    storeCastOutput(node, x);
    return 0;
}

int convertBlockFunc(Node* node) {
    // The check runs on this same node for the errors it reports; the output it stores is written
    // again below from a fresh read of the input.
    if (simSettings.overflowChecking) overflowCheckBlockFunc(node);
    const Signal* in = inputSignal(node, 1);
    // Leaves before the readCastInput below, which accepts scalars only.
    if (in && in->type == T_MAT_DOUBLE) return 0;
    double x = readCastInput(node);
    unsigned char type = node->signalType;
    if (type == T_MAT_DOUBLE) {
        reportVectorConnection(node);
        return 0;
    }
    // Truncation follows signalType while the store follows value.type, so 2.7 for an integer
    // signalType becomes 2 even if the output holds a double.
    if (isIntegerType(type))
        x = std::trunc(x);
    else if (type != T_DOUBLE && type != T_FLOAT) {
        assertFail("0", "SIMULATE", __LINE__);
        return 0;
    }
    storeCastOutput(node, x);
    return 0;
}

void registerConversionBlocks() {
    static const BlockFuncRow rows[] = {
        {"convert", convertBlockFunc},
        {"overflowCheck", overflowCheckBlockFunc},
    };
    registerBlockFuncs(rows);
}
