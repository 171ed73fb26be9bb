// Weak stand-ins for the engine operations of engine_calls.h. Each does
// what its command needs when the feature is absent: Go with the optimizer
// asked for runs the plain simulation, there is no optimizer library to
// unload and no code generator, the real-time library has no units to
// configure, no analysis target exists to pick, no compensator block is
// made, and a compound keeps its ports.
#include "sim/shell/engine_calls.h"

#include "sim/engine/run_commands.h"

#define STANDIN __attribute__((weak))

STANDIN void runOptimization() {
    simGo();
}

STANDIN void showOptimizeDialog() {}

STANDIN void unloadOptimizerDll() {}

STANDIN void codeGenCommand() {}

STANDIN void rtConfigDialog() {}

STANDIN void pickAnalysisBlock(Node*) {}

STANDIN Node* makeTransferFunctionNode(void*) {
    return nullptr;
}

STANDIN void toggleCompoundControlPorts(Node*) {}
