// The run state that the rest of the simulator asks about. The run loop
// owns it; until a run can start, nothing is ever running.
#include "sim/engine/run_state.h"

static bool simRunning = false;

bool isSimRunning() { return simRunning; }

void abortSimulation() { simRunning = false; }
