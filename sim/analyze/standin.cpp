// Stand-in for the linear-analysis add-on until its analysis commands are
// built. It answers the simulator's calls as an add-on would that adds no
// menu, handles no command, has no compensator design under way and does no
// state-space conversion: selecting or forgetting a target changes nothing,
// and a conversion leaves the coefficient arrays unset and reports -1.
#include "sim/dravel.h"

struct MATRIX;

ADDON_EXPORT int analyzeInit(void*) {
    return 0;
}

ADDON_EXPORT int analyzeCmd(int) {
    return 0;
}

ADDON_EXPORT int analyzeEvent(int, void*, int) {
    return 0;
}

ADDON_EXPORT int stateToXferFunc(MATRIX*, MATRIX*, MATRIX*, MATRIX*, double** numerator, double** denominator,
                                 double*, int) {
    *numerator = nullptr;
    *denominator = nullptr;
    return -1;
}
