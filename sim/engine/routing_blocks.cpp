// Routing, run-control, real-time and unknown blocks. Selectors are integer
// values (T_INT as is, doubles truncated toward zero, unconnected 0). In
// matrix mode merge and case copy the chosen matrix into the output matrix
// or fill it with a chosen scalar. The index block reads an element only
// after checking it against the matrix's own shape, so no index can reach
// outside the stored elements.
#include "sim/engine/routing_blocks.h"

#include "sim/engine/arith_blocks.h"
#include "sim/engine/block_library.h"
#include "sim/engine/implicit_solvers.h"
#include "sim/engine/optimizer.h"
#include "sim/engine/run_commands.h"
#include "sim/engine/run_hooks.h"
#include "sim/engine/signals.h"
#include "sim/model/block_errors.h"
#include "sim/model/block_kinds.h"
#include "sim/model/heap.h"
#include "sim/model/matrix.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/realtime.h"
#include "sim/model/sim_settings.h"
#include "sim/model/tracing.h"

#include <algorithm>

// The inputs of merge and case may differ in shape while the output has the
// shape of one of them: what the output holds of the chosen matrix is copied.
static void copyCommonShape(MATRIX* out, const MATRIX* m) {
    const long rows = std::min(out->dim1, m->dim1);
    const long columns = std::min(out->dim2, m->dim2);
    for (long j = 0; j < columns; j++)
        for (long i = 0; i < rows; i++)
            out->el[i + out->dim1 * j] = m->el[i + m->dim1 * j];
}

// The chosen input of merge and case into the output.
static void route(Node* node, int chosen, const char* missing) {
    if (!isMatrixBlock(node)) {
        setBlockOutput(node, inputValue(node, chosen));
        return;
    }
    MATRIX* out = outputMatrix(node);
    const Signal* s = blockInput(node, chosen);
    if (!s) {
        setNodeErrMsg(node, missing);
        return;
    }
    if (!out) return;
    if (s->type != T_MAT_DOUBLE)
        matFill(out, inputValue(node, chosen));
    else if (s->v.mat)
        copyCommonShape(out, s->v.mat);
}

int mergeBlockFunc(Node* node) {
    route(node, inputInteger(node, 1) != 0 ? 2 : 3, "Missing input on merge");
    return 0;
}

int caseBlockFunc(Node* node) {
    int k = inputInteger(node, 1);
    if (k < 0 || k >= blockInputCount(node) - 1) {
        setNodeErrMsg(node, "Case index out of range");
        k = 1;
    }
    route(node, k + 2, "Missing case input");
    return 0;
}

// An index counted from 1 against its limit: 0 is too small, and a negative
// index counts as too big, as an unsigned comparison sees it.
static bool indexFits(Node* node, int32_t index, long limit) {
    if (index == 0) {
        setNodeErrMsg(node, "index too small");
        return false;
    }
    if (index < 0 || index > limit) {
        setNodeErrMsg(node, "index too big");
        return false;
    }
    return true;
}

int indexBlockFunc(Node* node) {
    int inputs = blockInputCount(node);
    MATRIX* m = inputMatrix(node, inputs);
    if (!m) {
        setBlockOutput(node, 0);
        return 0;
    }
    long element;
    if (inputs >= 3) {
        int32_t column = inputInteger(node, 1);
        int32_t row = inputInteger(node, 2);
        long columns = m->dim2 == 0 ? 1 : m->dim2;
        if (!indexFits(node, column, columns) || !indexFits(node, row, m->dim1)) return 0;
        element = long(column - 1) * m->dim1 + row;
    } else {
        element = inputInteger(node, 1);
        if (!indexFits(node, int32_t(element), matElementCount(m))) return 0;
    }
    setBlockOutput(node, m->el[element - 1]);
    return 0;
}

int scalarToVecBlockFunc(Node* node) {
    MATRIX* out = outputMatrix(node);
    if (!out) return 0;
    int columns = out->dim2 == 0 ? 1 : out->dim2;
    long used = std::min<long>(long(out->dim1) * columns, blockInputCount(node));
    for (long i = 0; i < used; i++)
        out->el[i / columns + long(out->dim1) * (i % columns)] = inputValue(node, int(i + 1));
    return 0;
}

// A matrix of one column (or a plain vector) gives its elements in storage
// order, a wider one in row order. A block whose input holds no matrix is
// left alone once that is known: the assertion box, whose Abort ends the
// program, would otherwise follow at every step. The run start reports a
// scalar input; a matrix-typed input with no matrix behind it (its source
// could not be sized) is reported here, once, and an unconnected input, which
// the run start lets through when connections are not checked, leaves the
// outputs as they are.
int vecToScalarBlockFunc(Node* node) {
    const Signal* sig = blockInput(node, 1);
    const MATRIX* m = sig && sig->type == T_MAT_DOUBLE ? sig->v.mat : nullptr;
    if (!m && (node->errorMark || !sig)) return 0;
    if (!m && sig->type == T_MAT_DOUBLE) {
        setNodeErrMsg(node, "Unexpected scalar to vector connection");
        return 0;
    }
    if (!(m && sig->type == T_MAT_DOUBLE)) {
        assertFail("m && sig->type == T_MAT_DOUBLE", "SIMULATE", __LINE__);
        return 0;
    }
    long count = std::min<long>(matElementCount(m), long(node->outputs.curSize));
    for (long i = 0; i < count; i++) {
        long at = m->dim2 < 2 ? i : i / m->dim2 + long(m->dim1) * (i % m->dim2);
        storeSignal(blockOutput(node, int(i + 1)), m->el[at]);
    }
    return 0;
}

// The shared value takes the type of the variable's input at run start, so
// it is written by its own type: integer types truncated, a matrix slot left
// holding the matrix the wiring gave it.
int variableBlockFunc(Node* node) {
    storeSignal(sharedValueSlot(node, 1), inputValue(node, 1));
    return 0;
}

int stopBlockFunc(Node* node) {
    int32_t code = inputInteger(node, 1);
    if (code > 0 && !isStopRequested()) stopSimulation(code);
    return 0;
}

int errorBlockFunc(Node* node) {
    if (inputInteger(node, 1) == 0) return 0;
    setNodeErr(node);
    stopSimulation(2);
    return 0;
}

int rtDataInBlockFunc(Node* node) {
    double value = 0;
    if (realTimeRead(node, &value))
        setBlockOutput(node, value);
    else if (!node->errorMark)
        setNodeErr(node);
    return 0;
}

int rtDataOutBlockFunc(Node* node) {
    if (!realTimeWrite(node, inputValue(node, 1)) && !node->errorMark) setNodeErr(node);
    return 0;
}

// The initial guess is taken only before a solver has iterated: the solver's
// own walks of the first step must not put it back.
int unknownBlockFunc(Node* node) {
    if (simSettings.firstPass && implicitSolverIteration() == 0) setBlockOutput(node, inputValue(node, 1));
    return 0;
}

int parameterUnknownBlockFunc(Node* node) {
    if (!simSettings.firstPass) return 0;
    if (optimizeMode) {
        reloadWorkingParams(node);
        // The run before the search already keeps to the bounds.
        if (optimizerSettings.optimizerRunCount == 0)
            setBlockOutput(node, clampToBounds(node, inputValue(node, 1)));
    } else if (getNodeOutputDouble(node) == 0) {
        setBlockOutput(node, inputValue(node, 1));
    }
    return 0;
}

// ---- Run start ----

static void startUnknownRun(Node* node) {
    setBlockOutput(node, inputValue(node, 1));
    reloadWorkingParams(node);
}

// While an optimization goes on, a parameter unknown keeps its output and
// working bank from one run to the next.
static void startParameterUnknownRun(Node* node) {
    if (!optimizeMode || optimizerSettings.optimizerRunCount == 0) startUnknownRun(node);
}

static void startVariableRun(Node* node) {
    if (const Signal* in = getInputValuePtr(node, 1)) {
        node->signalType = in->type;
        if (Signal* slot = sharedValueSlot(node, 1)) slot->type = in->type;
    }
    resetBlockForRun(node);
}

static void startVecToScalarRun(Node* node) {
    const Signal* in = blockInput(node, 1);
    if (in && in->type != T_MAT_DOUBLE)
        setNodeErrMsg(node, "Unexpected scalar to vector connection");
    else if (in && in->v.mat && matElementCount(in->v.mat) < long(node->outputs.curSize))
        setNodeErrMsg(node, "Too many outputs for input vector size");
    resetBlockForRun(node);
}

// The channel is set up with the library; a failure abandons the run.
static void startRealTimeRun(Node* node) {
    if (!realTimeInitNode(node)) panic(6);
    resetBlockForRun(node);
}

void registerRoutingBlocks() {
    static const BlockFuncRow rows[] = {
        {"index", indexBlockFunc},
        {"scalarToVec", scalarToVecBlockFunc},
        {"vecToScalar", vecToScalarBlockFunc},
        {"variable", variableBlockFunc},
        {"case", caseBlockFunc},
        {"merge", mergeBlockFunc},
        {"parameterUnknown", parameterUnknownBlockFunc},
        {"unknown", unknownBlockFunc},
        {"rt-DataIn", rtDataInBlockFunc},
        {"rt-DataOut", rtDataOutBlockFunc},
        {"error", errorBlockFunc},
        {"stop", stopBlockFunc},
    };
    registerBlockFuncs(rows);
    static const BlockRunStartRow starts[] = {
        {BK_UNKNOWN, startUnknownRun},     {BK_PARAMETER_UNKNOWN, startParameterUnknownRun},
        {BK_VARIABLE, startVariableRun},   {BK_VEC_TO_SCALAR, startVecToScalarRun},
        {BK_RT_DATA_IN, startRealTimeRun}, {BK_RT_DATA_OUT, startRealTimeRun},
    };
    registerRunStarts(starts);
}
