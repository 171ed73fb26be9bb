// Signal reads, output slots and the maths-error report.
#include "sim/model/signal_value.h"

#include "sim/model/block_errors.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"

#include <cfenv>

double signalToDouble(const Signal* signal) {
    return readSignalValue(signal);
}

Signal* blockOutput(Node* node, int port) {
    // Blocks without shared values have a single slot, so port 2 gives null.
    if (node->sharedValue) return sharedValueSlot(node, port);
    return port == 1 ? &node->value : nullptr;
}

MATRIX* outputMatrix(Node* node) {
    const Signal* s = blockOutput(node, 1);
    return s && s->type == T_MAT_DOUBLE ? s->v.mat : nullptr;
}

MATRIX* inputMatrix(Node* node, int n) {
    // Inputs count from 1. Testing n < 1 first keeps a negative n out of the unsigned comparison
    // and 0 from indexing items[-1].
    if (n < 1 || unsigned(n) > node->inputSignals.curSize) return nullptr;
    const Signal* s = static_cast<Signal*>(node->inputSignals.items[n - 1]);
    return s && s->type == T_MAT_DOUBLE ? s->v.mat : nullptr;
}

void clearMathError() {
    // The flags are sticky: one left by earlier arithmetic would be blamed on the next call.
    std::feclearexcept(FE_ALL_EXCEPT);
}

double mathResult(Node* node, const char* function, double arg, double result) {
    int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    if (!raised) return result;
    // The first match wins: a log(0) that raises FE_DIVBYZERO reports "Singularity error in
    // log(0)" and yields 1.0.
    const char* kind = raised & FE_INVALID ? "Domain" : raised & FE_DIVBYZERO ? "Singularity" : "Overflow";
    if (!node->errorMark) {
        setNodeErr(node);
        debMsg("%s error in %s(%g)", kind, function, arg);
    }
    return 1.0;
}
