// The add-on's module-level state: it lives as long as the library is
// loaded, starts from the built-in defaults below at every load, and only
// the three unit choices are ever written out (never read back).
#pragma once

#include "sim/dravel.h"

struct AnlRange {
    int steps;    // points of the range
    double start; // first value
    double end;   // last value
};

// A radio group's choice: the checked control, the group's first id, its size.
struct UnitChoice {
    int selected;
    int first;
    int count;
};

extern HINSTANCE addonModule; // the library itself, from which its dialogs come
extern HWND mainWindow;       // the simulator's frame, from analyzeInit

extern AnlRange frequencyRange; // 50 steps from 0.1 to 100
extern AnlRange gainRange;      // 50 steps from 0 to 100

constexpr int DISPLAY_PRECISION_MIN = 1;
constexpr int DISPLAY_PRECISION_MAX = 17;
extern int displayPrecision;        // significant digits of every number shown, 1..17
extern double numeratorThreshold;   // coefficient cleaning, 1e-11
extern double denominatorThreshold; // coefficient cleaning, 1e-60
extern UnitChoice frequencyUnits;   // 211 radians per second, 210 hertz
extern UnitChoice phaseUnits;       // 212 degrees, 213 radians
extern UnitChoice magnitudeUnits;   // 216 log 10, 215 decibels

// The last linearized system, re-declared (never freed) by each linearization.
extern MATRIX *linA, *linB, *linC, *linD;

// The plot blocks the add-on created last; null when none.
extern Node *bodeMagnitudePlot, *bodePhasePlot, *nyquistPlot, *rootLocusPlot;

// The compensator being designed: how many zeros and poles it has and its
// gain (the roots themselves belong to the design dialog).
struct CompensatorSpec {
    int zeroCount; // zeros in use
    int poleCount; // poles in use
    double gain;   // compensator gain
};
extern CompensatorSpec compensator;
void resetCompensator(); // no zeros, no poles, gain 1
