// The linear-analysis add-on's entries as seen before the add-on is loaded.
#include "sim/model/linsys_calls.h"

int callAnalyzeEvent(int, void*, int) { return 0; }

int callStateToXferFunc(MATRIX*, MATRIX*, MATRIX*, MATRIX*, double**, double**, double*, int) { return -1; }
