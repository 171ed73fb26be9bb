// The optimizer: Go with Perform Optimization on adjusts the outputs of the
// diagram's parameterUnknown blocks so that the sum of the absolute inputs
// of its cost blocks at the end of a run becomes as small as possible. Every
// cost evaluation is one whole run. The methods are Powell's direction set
// (664), Polak-Ribiere (665) and Fletcher-Reeves (666) conjugate gradients
// over a numerical gradient, the outside library dopt32 (667) and the
// implicit solver's Newton-Raphson step (663).
#pragma once

struct Node;

// The method codes of OptimizerSettings::method.
enum OptimizerMethod {
    OPT_NEWTON = 663,
    OPT_POWELL = 664,
    OPT_POLAK_RIBIERE = 665,
    OPT_FLETCHER_REEVES = 666,
    OPT_USER = 667,
};

// Event codes the optimizer library is sent besides EVT_SAVE_DATA and
// EVT_SIM_END (sim/userblock.h).
constexpr int EVT_OPTIMIZER_SETUP = 3028; // the library shows its own settings

// Go in optimize mode; false when no method could start. firstRunOnly ends
// it after the first run, as a run that only exits afterwards wants.
bool runOptimization(bool firstRunOnly = false);

// The pieces the methods are made of; p and grad are 1-based (element 0 unused).
double optimizerCost(double* p);            // sets the unknowns, one run, the total cost
void setParameterUnknowns(const double* p); // each value clamped into its unknown's bounds
// v clamped into the unknown's bounds; unclamped when its lower bound is not below its upper.
double clampToBounds(Node* unknown, double v);
double getTotalCost();           // sum of |input 1| of the cost blocks; 0.0 when one is unreadable
int runSimulationForOptimizer(); // one run from the range start: its stop code; 0 when not optimizing
void numericGradient(double* p, double* grad);

// The event call into dopt32: only while the method is 667; null when the
// library or its event entry is missing.
const char* sendOptimizerEvent(int code, int argument, const char* text);
void unloadOptimizerDll(); // at program exit: the library freed once
