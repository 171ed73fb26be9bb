// Weak stand-ins for the engine operations of engine_calls.h. Each does
// what its command needs when the feature is absent: Go with the optimizer
// asked for says that the optimizer is not available rather than pass a
// plain simulation off as an optimization (a -re run then ends, with the
// status of a failure, where the optimizer would have ended it); there is
// no optimizer library to unload and no code generator, the real-time
// library has no units to configure, and a compound keeps its ports.
#include "sim/shell/engine_calls.h"

#include "platform/window.h"
#include "sim/model/messages.h"
#include "sim/shell/commands.h"
#include "sim/shell/startup.h"

#define STANDIN __attribute__((weak))

STANDIN void runOptimization() {
    winMsg("The optimizer is not available here");
    if (!(startupFlags & STARTUP_EXIT)) return;
    noteFailureForExit();
    if (frameWindow) PostMessage(frameWindow, WM_COMMAND, CMD_EXIT, 0);
}

STANDIN void showOptimizeDialog() {}

STANDIN void unloadOptimizerDll() {}

STANDIN void codeGenCommand() {}

STANDIN void rtConfigDialog() {}

STANDIN void toggleCompoundControlPorts(Node*) {}
