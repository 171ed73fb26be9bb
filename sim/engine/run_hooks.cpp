// The per-block run hooks. initNodeForSim makes the block the current one
// (so that faults found while starting are marked on it), does the work of
// its kind and, for most kinds, finishes with the generic tail: outputs and
// derivative to zero and the working parameters reloaded from the stored
// bank. Kinds that keep run-time state in a working parameter (PRBS's
// last shift, the unknowns while an optimization goes on) set it after the
// reload or skip the reload, as their cases say. A kind without a case gets
// the generic tail.
#include "sim/engine/run_hooks.h"

#include "sim/engine/arith_blocks.h"
#include "sim/engine/data_blocks.h"
#include "sim/engine/linear_system.h"
#include "sim/engine/run_commands.h"
#include "sim/engine/signals.h"
#include "sim/engine/source_blocks.h"
#include "sim/engine/state_blocks.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_errors.h"
#include "sim/model/block_kinds.h"
#include "sim/model/dde_hooks.h"
#include "sim/model/heap.h"
#include "sim/model/matrix.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/realtime.h"
#include "sim/model/sim_settings.h"
#include "sim/model/tracing.h"
#include "sim/model/user_blocks.h"
#include "sim/model/wiring.h"

#include <algorithm>

constexpr double NEVER_SAMPLED = -1e38; // last-sample time of a random source before its first sample

// Shared-value slots holding a matrix keep it; the wiring rules own it.
static void genericTail(Node* node) {
    if (node->sharedValue) {
        for (int port = 1; port <= int(node->outputs.curSize); port++) {
            Signal* slot = sharedValueSlot(node, port);
            if (slot && slot->type != T_MAT_DOUBLE) slot->v.raw = 0;
        }
    } else if (node->signalType == T_MAT_DOUBLE) {
        calcMatrixOutputSize(node, 0);
        if (!outputMatrix(node)) setNodeErrMsg(node, "Unexpected scalar to vector connection");
    } else {
        node->value.v.raw = 0;
        node->derivative = 0;
    }
    reloadWorkingParams(node);
}

// A matrix input is shown as rows x columns; the window is laid out again
// whenever that choice or the shape changes.
static void initDisplay(Node* node) {
    const Signal* in = blockInput(node, 1);
    if (!in) {
        storeSignal(&node->value, node->param[0]);
        repaintNode(node);
        return;
    }
    auto* rec = static_cast<DisplayRecord*>(node->aux);
    if (!node->win || !rec) return;
    bool wasMatrix = rec->shape & 1;
    if (in->type == T_MAT_DOUBLE) {
        int rows = in->v.mat ? std::max(in->v.mat->dim1, 1) : 1;
        int columns = in->v.mat ? std::max(in->v.mat->dim2, 1) : 1;
        bool changed = !wasMatrix || rows != rec->rows || columns != rec->columns;
        rec->shape |= 1;
        rec->rows = rows;
        rec->columns = columns;
        if (changed) layoutNode(node);
    } else if (wasMatrix) {
        rec->shape &= ~1;
        layoutNode(node);
    }
}

static void initVariable(Node* node) {
    const Signal* in = getInputValuePtr(node, 1);
    if (!in) return;
    node->signalType = in->type;
    if (Signal* slot = sharedValueSlot(node, 1)) slot->type = in->type;
}

static void checkVectorInput(Node* node) {
    const Signal* in = blockInput(node, 1);
    if (!in) return;
    if (in->type != T_MAT_DOUBLE)
        setNodeErrMsg(node, "Unexpected scalar to vector connection");
    else if (in->v.mat && matElementCount(in->v.mat) < long(node->outputs.curSize))
        setNodeErrMsg(node, "Too many outputs for input vector size");
}

// An import or map block starts its search from the first row and loads its
// file. An import block needs a time base: its dialog is offered until the
// file has one, and a declined dialog stops the run.
static void startDataFileRun(Node* node) {
    DataFileRecord* data = dataFileRecord(node);
    if (!data) return;
    for (int32_t& hint : data->searchHints)
        hint = 0;
    loadNodeDataFile(node, true);
    if (node->nodeType != BK_IMPORT) return;
    while (data->interval == 0 && !(data->flags & DF_TIME_COLUMN)) {
        winMsg("Data file has no data point interval");
        if (!openNodeParamDialog(node)) {
            stopSimulation(2);
            return;
        }
        loadNodeDataFile(node, true);
    }
}

void initNodeForSim(Node* node) {
    setCurrentNode(node);
    double t0 = simSettings.rangeStart;
    switch (node->nodeType) {
    case BK_INTEGRATOR:
    case BK_LIMITED_INTEGRATOR:
    case BK_RESET_INTEGRATOR:
    case BK_UNIT_DELAY:
    case BK_TIME_DELAY:
    case BK_SAMPLE_HOLD:
        initStateBlockForRun(node);
        return;
    case BK_UNKNOWN:
        setBlockOutput(node, inputValue(node, 1));
        reloadWorkingParams(node);
        return;
    case BK_PARAMETER_UNKNOWN:
        if (!optimizeMode || optimizerSettings.optimizerRunCount == 0) {
            setBlockOutput(node, inputValue(node, 1));
            reloadWorkingParams(node);
        }
        return;
    case BK_PRBS:
        // A diagram file fills only the stored bank, and the amplitude is
        // read from the working one; the third working value is the time of
        // the last shift.
        resetPrbsRegister();
        reloadWorkingParams(node);
        node->param[2] = t0 - 1;
        return;
    case BK_NOISE:
        setAuxParam(node, 2, NEVER_SAMPLED);
        reloadWorkingParams(node);
        return;
    case BK_GAUSSIAN:
        setAuxParam(node, 3, NEVER_SAMPLED);
        reloadWorkingParams(node);
        return;
    case BK_PULSE_TRAIN:
        if (auto* rec = static_cast<SampleAux*>(node->aux)) rec->time = t0 - simSettings.stepSize;
        break;
    case BK_DISPLAY:
        initDisplay(node);
        return;
    case BK_RT_DATA_IN:
    case BK_RT_DATA_OUT:
        if (!realTimeInitNode(node)) panic(6);
        break;
    case BK_VARIABLE:
        initVariable(node);
        break;
    case BK_IMPORT:
    case BK_MAP:
        startDataFileRun(node);
        return;
    case BK_EXPORT:
        initExportRun(node);
        return;
    case BK_CROSS_DETECT:
        if (auto* rec = static_cast<CrossingAux*>(node->aux)) {
            rec->lastInput = 0;
            rec->lastTime = t0;
        }
        break;
    case BK_VEC_TO_SCALAR:
        checkVectorInput(node);
        break;
    case BK_USER_FUNCTION:
        return startUserBlockRun(node);
    case BK_DDE:
    case BK_DDE_RECEIVE:
    case BK_DDE_SEND:
        startDdeNode(node);
        break;
    case BK_TRANSFER_FUNCTION:
    case BK_STATE_SPACE:
        return startLinearSystemRun(node);
    default:
        break;
    }
    genericTail(node);
}

void resetNodeForContinue(Node* node) {
    switch (node->nodeType) {
    case BK_UNIT_DELAY:
    case BK_TIME_DELAY:
        resetStateBlockForContinue(node);
        return;
    case BK_NOISE:
    case BK_GAUSSIAN:
        initNodeForSim(node);
        return;
    case BK_TRANSFER_FUNCTION:
        if (auto* rec = static_cast<LinearSystemAux*>(node->aux)) rec->lastSampleTime = -1e307;
        return;
    default:
        return;
    }
}

void startNodeRun(Node* node) {
    startUserBlockRun(node);
}

// Each kind's end of a run is its own (block_kinds.h): the display keeps
// its value, a user block calls its library's "SE", an export block writes
// its file, a DDE block ends its conversation's run.
void endNodeRun(Node* node) {
    if (auto end = blockKindHooks(node->nodeType).runEnd) end(node);
}
