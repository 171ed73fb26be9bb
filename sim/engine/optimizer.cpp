// The optimizer as far as it goes: none.
#include "sim/engine/optimizer.h"

#include "sim/model/messages.h"

bool runOptimization() {
    winMsg("The optimizer is not available here");
    return false;
}

void showOptimizeDialog() {}

void unloadOptimizerDll() {}
