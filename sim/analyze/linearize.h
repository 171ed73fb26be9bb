// Linearization of the selected blocks into x' = A x + B u, y = C x + D u
// for one input and one output reference point, and the Linearize command
// that shows the result or writes it as a function file.
#pragma once

#include "sim/dravel.h"

// Builds linA, linB, linC, linD from the selection, which is collected anew
// after the simulator has prepared the diagram whatever fresh says (a first
// preparation sorts through the in-sort flags). 1 on success, 0 after the
// failure was reported.
int linearizeSystem(int fresh);
void linearizeCmd(int fresh);

ADDON_EXPORT void selLinRefPoint(Wart* connector);
ADDON_EXPORT void linResetRefPoints();
ADDON_EXPORT void setLinFile(HWND dialog, int choice);
