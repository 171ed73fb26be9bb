// The defaults are static data: nothing of the state is set at run time
// before the first command.
#include "sim/analyze/addon_state.h"

HINSTANCE addonModule;
HWND mainWindow;

AnlRange frequencyRange = {50, 0.1, 100.0};
AnlRange gainRange = {50, 0.0, 100.0};

int displayPrecision = 12;
double numeratorThreshold = 1e-11;
double denominatorThreshold = 1e-60;
UnitChoice frequencyUnits = {211, 210, 2};
UnitChoice phaseUnits = {212, 212, 2};
UnitChoice magnitudeUnits = {216, 215, 2};

MATRIX *linA, *linB, *linC, *linD;

Node *bodeMagnitudePlot, *bodePhasePlot, *nyquistPlot, *rootLocusPlot;

CompensatorSpec compensator = {0, 0, 1.0};

void resetCompensator() {
    compensator.zeroCount = 0;
    compensator.poleCount = 0;
    compensator.gain = 1.0;
}
