// Linearization of the selected blocks into x' = A x + B u, y = C x + D u
// for one input and one output reference point, and the Linearize command
// that shows the result or writes it as a function file.
#pragma once

#include "sim/dravel.h"

// Builds linA, linB, linC, linD (fresh: collect the selection anew first).
// 1 on success, 0 after the failure was reported.
int linearizeSystem(int fresh);
void linearizeCmd(int fresh);

// The result text: "a = [" rows "];\n", elements by formatNumber, each
// followed by a blank, rows after the first indented by the name's length
// (at most 8).
std::string matrixText(const char* name, MATRIX* m);
// The function name a result file gives: its last component less its last extension.
std::string functionNameOf(const std::string& path);

ADDON_EXPORT void selLinRefPoint(Wart* connector);
ADDON_EXPORT void linResetRefPoints();
ADDON_EXPORT void setLinFile(HWND dialog, int choice);
