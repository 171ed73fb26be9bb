// Blocks that carry values from one step to the next: unitDelay (23),
// timeDelay (24), sampleHold (25) and the integrators (9, 10, 11), whose
// evaluation does nothing because they advance inside the integration
// methods through the per-stage routines below. Also the save and restore
// that undo a rejected adaptive trial for the blocks that change state while
// they are evaluated, and the start values of these kinds at a run start.
#pragma once

struct Node;
struct IntegratorAux;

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

// Per-integrator stage routines. The step variable (simSettings.stepSize)
// and the stage index (runState.integrationStage) are the method's. Each
// returns the bound side of a limited integrator held at a bound (1 upper,
// -1 lower), else 0, so that they fit resetIntegrators.
int setIntegratorDerivative(Node* node); // derivative := input 1, 0 pushing out of a bound
int saveIntegratorInput(Node* node);     // k0 for the method in use
int eulerStep(Node* node);
int trapezoidalStep(Node* node);   // predictor of the trapezoidal method
int trapezoidalAccept(Node* node); // corrector; the step's result becomes the state
int rk2Step(Node* node);
int rk4Step(Node* node);

IntegratorAux* integratorRecord(Node* node);
bool isIntegratorKind(int kind);

// Adaptive retries: crossDetect, sampleHold and unitDelay blocks keep a copy
// of their state at the start of a step and get it back before a new trial.
void saveAdaptiveStates();
void restoreAdaptiveStates();

// Run start (the stored start values) and a retained-state restart.
int initStateBlockForRun(Node* node);
void resetStateBlockForContinue(Node* node);
