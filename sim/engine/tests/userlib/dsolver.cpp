// A user solver for the tests: it only counts the steps it was called for,
// so a test sees that the call replaced the step's evaluation.
#include "sim/userblock.h"

static int calls;

USERBLOCK_EXPORT void userSolver() {
    calls++;
}

USERBLOCK_EXPORT int userSolverCalls() {
    return calls;
}
