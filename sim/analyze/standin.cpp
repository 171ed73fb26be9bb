// Stand-in for the linear-analysis add-on until its analysis commands are
// built: it keeps no compensator target and converts no state-space model.
#include "sim/export.h"

struct MATRIX;

DRAVEL_EXPORT int analyzeEvent(int, void*, int) { return 0; }

DRAVEL_EXPORT int stateToXferFunc(MATRIX*, MATRIX*, MATRIX*, MATRIX*, double** numerator,
                                  double** denominator, double*, int) {
    *numerator = nullptr;
    *denominator = nullptr;
    return -1;
}
