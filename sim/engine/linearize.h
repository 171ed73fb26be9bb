// The Jacobian of the state derivatives by central finite differences, as
// backward Euler and the linear-analysis add-on use it. getStateDerivList
// pairs every state value with its derivative (or next value) by address;
// calcACMatrix perturbs each state in turn, evaluates a subgraph and
// differences the derivatives, and leaves every state as it found it.
#pragma once

#include "sim/dravel.h"
#include "sim/model/lists.h"

struct MATRIX;
struct Node;

// The first output of a linear-system block kept in its derivative field,
// and put back only for selected blocks. getStateDerivList keeps them when
// it is given the linear-system blocks; calcACMatrix and REQ_RESTORE_STATES
// put them back, and only what was kept since the last run started.
void saveLinearSystemOutputs(Node* node);
void restoreLinearSystemOutputs(Node* node);
void restoreSavedLinearSystemOutputs();
void forgetLinearSystemOutputs(); // the run lists were emptied
