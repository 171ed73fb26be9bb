// The engine's part of start-up: the block library's rows and hooks, and the
// run services the model calls (a panic stops the run, a checkpoint saves
// the states).
#include "sim/engine/block_library.h"

#include "sim/engine/run_commands.h"
#include "sim/engine/run_state.h"
#include "sim/model/run_control.h"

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
    RunControl run{};
    run.abortRun = abortSimulation;
    run.checkpointStates = checkpointStates;
    setRunControl(run);
}
