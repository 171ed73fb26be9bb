// The Jacobian of the state derivatives by central finite differences, as
// backward Euler and the linear-analysis add-on use it. getStateDerivList
// pairs every state value with its derivative (or next value) by address;
// calcACMatrix perturbs each state in turn, evaluates a subgraph and
// differences the derivatives, and leaves every state as it found it.
#pragma once

#include "sim/export.h"
#include "sim/model/lists.h"

struct MATRIX;
struct Node;

// The perturbation of the linearized input: a tenth of the step size, into
// *out; returns out. Exported under both spellings add-ons look for.
DRAVEL_EXPORT double* getlinPerturbation(double* out);
DRAVEL_EXPORT double* getLinPerturbation(double* out);
// Fills states and derivs (double* each, appended) from the integrators and,
// when linearSystems is given, the linear-system blocks; sets the analysis
// mode; returns the number of auto-delay states, which come last.
DRAVEL_EXPORT int getStateDerivList(List* states, List* derivs, List* integrators, List* linearSystems);
// A (n x n) and, when C is given, C (1 x n) from the output *y, with
// n = states - c; with c > 0 the auto-delay states are folded into A, B, C
// and D through Bd (c x 1). Returns 1.
DRAVEL_EXPORT int calcACMatrix(MATRIX* A, MATRIX* C, double* y, List* subgraph, List* states, List* derivs,
                               int c, MATRIX* B, MATRIX* D, MATRIX* Bd);

// The first output of a linear-system block kept in its derivative field,
// and put back only for selected blocks. getStateDerivList keeps them when
// it is given the linear-system blocks; calcACMatrix and REQ_RESTORE_STATES
// put them back, and only what was kept since the last run started.
void saveLinearSystemOutputs(Node* node);
void restoreLinearSystemOutputs(Node* node);
void restoreSavedLinearSystemOutputs();
void forgetLinearSystemOutputs(); // the run lists were emptied
