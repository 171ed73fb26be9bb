// The engine's part of start-up: the block library's rows and hooks, and the
// run services the model calls (a panic stops the run, a checkpoint saves
// the states).
#include "sim/engine/block_library.h"

#include "sim/engine/linear_system.h"
#include "sim/engine/optimizer.h"
#include "sim/engine/run_commands.h"
#include "sim/engine/run_hooks.h"
#include "sim/engine/run_state.h"
#include "sim/model/block_kinds.h"
#include "sim/model/dde_hooks.h"
#include "sim/model/node.h"
#include "sim/model/run_control.h"
#include "sim/model/user_blocks.h"

void registerBlockLibrary() {
    registerDisplayBlocks();
    registerRoutingBlocks();
    registerArithBlocks();
    registerLogicBlocks();
    registerStateBlocks();
    registerNonlinearBlocks();
    registerMapBlocks();
    registerSourceBlocks();
    registerExportBlocks();
    registerImportBlocks();
    registerConversionBlocks();
    registerLinearSystemBlocks();
    // The kinds whose code sits in the model: the user-function block and
    // the DDE blocks.
    BlockKindHooks user{};
    user.runStart = startUserBlockRun;
    user.runEnd = endUserBlockRun;
    registerBlockKind(BK_USER_FUNCTION, user);
    BlockKindHooks dde{};
    dde.runStart = [](Node* node) {
        startDdeNode(node);
        resetBlockForRun(node);
    };
    dde.runEnd = endDdeNodeRun;
    for (int kind : {BK_DDE, BK_DDE_RECEIVE, BK_DDE_SEND})
        registerBlockKind(kind, dde);

    RunControl run{};
    run.abortRun = abortSimulation;
    run.checkpointStates = checkpointStates;
    run.optimizerEvent = sendOptimizerEvent;
    setRunControl(run);
}
