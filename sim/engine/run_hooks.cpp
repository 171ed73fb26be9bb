// The per-block run hooks. initNodeForSim makes the block the current one
// (so that faults found while starting are marked on it) and does the start
// of its kind, the run-start hook its file registers (block_kinds.h). Most
// kinds finish with the generic part, resetBlockForRun: outputs and
// derivative to zero and the working parameters reloaded from the stored
// bank. Kinds that keep run-time state in a working parameter (PRBS's last
// shift, the unknowns while an optimization goes on) set it after the reload
// or skip the reload. A kind without a hook gets the generic part alone.
#include "sim/engine/run_hooks.h"

#include "sim/engine/state_blocks.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_errors.h"
#include "sim/model/block_kinds.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/user_blocks.h"
#include "sim/model/wiring.h"

// Shared-value slots holding a matrix keep it; the wiring rules own it.
void resetBlockForRun(Node* node) {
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

// A kind with a run-start hook does all of its start there (calling
// resetBlockForRun where it wants the generic part); any other kind gets the
// generic part alone.
void initNodeForSim(Node* node) {
    setCurrentNode(node);
    if (auto start = blockKindHooks(node->nodeType).runStart)
        start(node);
    else
        resetBlockForRun(node);
}

// A kind that keeps something across the runs of a sequence that retains
// states (a delay's buffer, a noise source's fresh seed, a sampled linear
// system's next sample) says so in its continue hook; any other kind keeps
// all it has.
void resetNodeForContinue(Node* node) {
    if (auto resume = blockKindHooks(node->nodeType).continueRun) resume(node);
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
