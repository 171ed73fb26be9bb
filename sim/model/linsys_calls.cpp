// The linear-analysis add-on is found once, on the first call, and both of
// its entries are kept; an add-on that cannot be loaded is never looked for
// again in this process.
#include "sim/model/linsys_calls.h"

#include "platform/library.h"

namespace {

using AnalyzeEventFunc = int (*)(int, void*, int);
using LinResetRefPoints = void (*)();
using StateToXferFunc = int (*)(MATRIX*, MATRIX*, MATRIX*, MATRIX*, double**, double**, double*, int);

struct AddOn {
    bool looked = false;
    AnalyzeEventFunc analyzeEvent = nullptr;
    StateToXferFunc stateToXferFunc = nullptr;
    LinResetRefPoints linResetRefPoints = nullptr;
};

AddOn& addOn() {
    static AddOn found;
    if (found.looked) return found;
    found.looked = true;
    if (HMODULE module = LoadLibrary("linsys32")) {
        found.analyzeEvent = reinterpret_cast<AnalyzeEventFunc>(GetProcAddress(module, "analyzeEvent"));
        found.stateToXferFunc = reinterpret_cast<StateToXferFunc>(GetProcAddress(module, "stateToXferFunc"));
        found.linResetRefPoints =
            reinterpret_cast<LinResetRefPoints>(GetProcAddress(module, "linResetRefPoints"));
    }
    return found;
}

} // namespace

int callAnalyzeEvent(int code, void* block, int argument) {
    return addOn().analyzeEvent ? addOn().analyzeEvent(code, block, argument) : 0;
}

void callLinResetRefPoints() {
    if (addOn().linResetRefPoints) addOn().linResetRefPoints();
}

int callStateToXferFunc(MATRIX* a, MATRIX* b, MATRIX* c, MATRIX* d, double** numerator, double** denominator,
                        double* gain, int flag) {
    if (!addOn().stateToXferFunc) return -1;
    return addOn().stateToXferFunc(a, b, c, d, numerator, denominator, gain, flag);
}
