// Blocks that carry values from one step to the next: unitDelay (23),
// timeDelay (24), sampleHold (25) and the integrators (9, 10, 11), whose
// evaluation does nothing because they advance inside the integration
// methods through the per-stage routines below. Also the save and restore
// that undo a rejected adaptive trial for the blocks that change state while
// they are evaluated, and the start values of these kinds at a run start.
#pragma once

#include "sim/engine/integrator_stages.h"

struct Node;

// Evaluation functions of the block-type table rows.
int integratorFunc(Node* node); // nothing: the integration method moves the state
int unitDelayFunc(Node* node);  // samples when clocked, at most once per step
int timeDelayFunc(Node* node);  // resizes the ring and takes the pending sample
int sampleHoldFunc(Node* node); // input 2 while input 1 is non-zero, else holds

// After a walk of the execution list, unless an implicit solver is
// iterating: every unit delay that sampled takes its new held value.
void latchUnitDelays();
// Once per step: each time delay reads its oldest slot and stores its sample.
void advanceTimeDelays();

// The per-integrator stage routines are in integrator_stages.h; a held
// reset integrator also keeps its input as k0 for the method in use.
int saveIntegratorInput(Node* node);

bool isIntegratorKind(int kind);

// Adaptive retries: crossDetect, sampleHold and unitDelay blocks keep a copy
// of their state at the start of a step and get it back before a new trial.
void saveAdaptiveStates();
void restoreAdaptiveStates();

// Run start (the stored start values) and a retained-state restart.
int initStateBlockForRun(Node* node);
void resetStateBlockForContinue(Node* node);
