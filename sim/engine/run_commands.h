// The commands that start, step, continue, stop and reset a simulation,
// evaluate a diagram once, and copy block states into initial conditions
// or checkpoints, as the editor's dispatcher, the control panel, DDE and
// the add-on requests call them. Stop only writes the stop request; the run
// loop takes it over at its next step.
#pragma once

#include "sim/dravel.h"

struct Node;

void simGo();                  // a fresh run from the range start, $runCount 1
void simStep();                // one display pass and one integration step
void flashAndStep(Node* node); // the block flashes, then Step
void simContinue();            // resumes a stopped run at t + h
bool isStopRequested();        // a stop request or a stop code is set
bool isStepMode();             // the single-step flag
bool canContinue();            // a stopped run, or none running, inside the range
void simReset();               // back to the range start
void evaluateDiagramOnce();    // one walk of the execution and display lists
void flashAndEvaluateOnce(Node* node);
void snapStates();       // outputs become the initial conditions
void checkpointStates(); // outputs become the checkpoint states

// A stop of code 2 tells the external optimizer, when it is the chosen
// method, that the run ends; its answer, 0 when its library or entry is
// missing, -1 when no optimizer call applies.
int notifyOptimizerOfStop();
