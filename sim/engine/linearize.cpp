// Finite-difference linearization. The perturbation of state i is the
// larger of 0.9999 |x_i| and a tenth of the step, so a state of 0 still
// moves and the quotient of a linear derivative is exact. Every evaluation
// walks the subgraph twice, so that a value cut by an auto-delay state has
// passed through once more. The work matrices live for the process and
// only grow; nothing is allocated inside the perturbation loop.
#include "sim/engine/linearize.h"

#include "sim/engine/exec_order.h"
#include "sim/engine/run_state.h"
#include "sim/model/aux_records.h"
#include "sim/model/heap.h"
#include "sim/model/matrix.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"

#include <algorithm>
#include <cmath>

// The derivative of an integrator whose input is unconnected: never changes.
static double unconnectedDerivative = 0.0;

// The linear-system outputs were kept by the last state list, which had the
// linear-system blocks; a state list of integrators alone keeps none, and
// what is not kept is never put back.
static bool outputsSaved;

static Node* nodeAt(const List* list, unsigned i) {
    return static_cast<Node*>(list->items[i]);
}

static LinearSystemAux* linearRecord(Node* node) {
    return static_cast<LinearSystemAux*>(node->aux);
}

static int stateCountOf(Node* node) {
    LinearSystemAux* r = linearRecord(node);
    return r && r->matA ? r->matA->dim1 : 0;
}

static void addPair(List* states, List* derivs, double* state, double* deriv) {
    addListMember(states, state);
    addListMember(derivs, deriv);
}

double* getlinPerturbation(double* out) {
    *out = 0.1 * simSettings.stepSize;
    return out;
}

double* getLinPerturbation(double* out) {
    return getlinPerturbation(out);
}

int getStateDerivList(List* states, List* derivs, List* integrators, List* linearSystems) {
    setAnalyzeMode(1);
    reserveList(states, sizeof(void*), integrators->curSize);
    reserveList(derivs, sizeof(void*), integrators->curSize);
    for (unsigned i = 0; i < integrators->curSize; i++) {
        Node* node = nodeAt(integrators, i);
        auto* input = static_cast<Signal*>(getListMember(&node->inputSignals, 0));
        addPair(states, derivs, &node->value.v.dbl, input ? &input->v.dbl : &unconnectedDerivative);
    }
    outputsSaved = linearSystems != nullptr;
    if (!linearSystems) return 0;
    // The caller perturbs its input and restores these outputs before the
    // state columns are taken, so they are kept now, before any perturbation.
    iterateList(linearSystems, reinterpret_cast<void (*)(void*)>(saveLinearSystemOutputs));
    for (unsigned i = 0; i < linearSystems->curSize; i++) {
        Node* node = nodeAt(linearSystems, i);
        LinearSystemAux* r = linearRecord(node);
        if (!r->state || !r->nextState) continue;
        for (int k = stateCountOf(node) - 1; k >= 0; k--)
            addPair(states, derivs, &r->state->el[k], &r->nextState->el[k]);
    }
    int autoDelays = 0;
    for (unsigned i = 0; i < linearSystems->curSize; i++) {
        Node* node = nodeAt(linearSystems, i);
        LinearSystemAux* r = linearRecord(node);
        bool feedthrough = r->matD && r->matD->el[0] != 0;
        if (stateCountOf(node) < 1 || !feedthrough || !(r->flags & TF_IN_LOOP)) continue;
        r->flags |= TF_AUTO_DELAY;
        addPair(states, derivs, &r->stateSubstitute, &r->savedInput);
        autoDelays++;
    }
    return autoDelays;
}

// A linear-system block keeps its outputs in its shared value's slots; its
// own value holds the record's address, which is never to be written.
static Signal* firstOutputSlot(Node* node) {
    return node->sharedValue ? sharedValueSlot(node, 1) : &node->value;
}

void saveLinearSystemOutputs(Node* node) {
    if (Signal* out = firstOutputSlot(node)) node->derivative = out->v.dbl;
}

void restoreLinearSystemOutputs(Node* node) {
    if (!node->selected) return;
    if (Signal* out = firstOutputSlot(node)) out->v.dbl = node->derivative;
}

struct LinearizeWork {
    MATRIX* snapshot; // derivatives of the plus perturbation, a plain vector
    double* steps;    // perturbation of each state
    MATRIX *a21, *a12, *a22, *c2, *t1, *t2;
};
static LinearizeWork lw;

static double* stateAt(List* list, unsigned i) {
    return static_cast<double*>(list->items[i]);
}

void forgetLinearSystemOutputs() {
    outputsSaved = false;
}

void restoreSavedLinearSystemOutputs() {
    if (outputsSaved && isAnalyzeMode())
        iterateList(&linearSystemList, reinterpret_cast<void (*)(void*)>(restoreLinearSystemOutputs));
}

// The subgraph evaluated as the perturbed state i sees it.
static void evaluatePerturbed(List* subgraph) {
    restoreSavedLinearSystemOutputs();
    executeNodeList(subgraph);
    executeNodeList(subgraph);
}

static void sizeWork(int count, int n, int c) {
    lw.snapshot = matReDecl(lw.snapshot, std::max(count, 1), 0);
    size_t bytes = size_t(std::max(count, 1)) * sizeof(double);
    if (!lw.steps || gsize(lw.steps) < bytes) lw.steps = static_cast<double*>(grealloc(lw.steps, bytes));
    if (c == 0) return;
    lw.a21 = matReDecl(lw.a21, c, n);
    lw.a12 = matReDecl(lw.a12, n, c);
    lw.a22 = matReDecl(lw.a22, c, c);
    lw.c2 = matReDecl(lw.c2, 1, c);
    lw.t1 = matReDecl(lw.t1, c, n);
    lw.t2 = matReDecl(lw.t2, c, 1);
}

// Column i of the difference quotients, split between A, A21, A12 and A22.
static void storeColumn(MATRIX* A, List* derivs, int i, int n, double dx) {
    int count = int(derivs->curSize);
    for (int j = 0; j < count; j++) {
        double g = (lw.snapshot->el[j] - *stateAt(derivs, unsigned(j))) / (2 * dx);
        if (i < n)
            *matRef(j < n ? A : lw.a21, j < n ? j : j - n, i) = g;
        else
            *matRef(j < n ? lw.a12 : lw.a22, j < n ? j : j - n, i - n) = g;
    }
}

// z = A21 x + A22 z + Bd u, eliminated: T1 = (I - A22)^+ A21, T2 = (I - A22)^+ Bd.
static void foldAutoDelays(MATRIX* A, MATRIX* C, MATRIX* B, MATRIX* D, MATRIX* Bd) {
    matNeg(lw.a22, lw.a22);
    matAddDiag(lw.a22, 1.0);
    matPseudoInverse(lw.a22);
    matMul(lw.t1, lw.a22, lw.a21);
    if (Bd) matMul(lw.t2, lw.a22, Bd);
    matAddMul(A, lw.a12, lw.t1);
    if (B) matAddMul(B, lw.a12, lw.t2);
    if (C) matAddMul(C, lw.c2, lw.t1);
    if (D) matAddMul(D, lw.c2, lw.t2);
}

int calcACMatrix(MATRIX* A, MATRIX* C, double* y, List* subgraph, List* states, List* derivs, int c,
                 MATRIX* B, MATRIX* D, MATRIX* Bd) {
    int count = int(states->curSize);
    int n = count - c;
    if (n < c) assertFail("integCount >= autoDelayCount", "WALKTREE", 1194);
    sizeWork(count, n, c);
    double dx0 = 0.1 * simSettings.stepSize;
    for (int i = 0; i < count; i++)
        lw.steps[i] = std::max(0.9999 * std::fabs(*stateAt(states, unsigned(i))), dx0);
    for (int i = 0; i < count; i++) {
        double* x = stateAt(states, unsigned(i));
        double kept = *x;
        double dx = lw.steps[i];
        *x = kept + dx;
        evaluatePerturbed(subgraph);
        for (int j = 0; j < count; j++)
            lw.snapshot->el[j] = *stateAt(derivs, unsigned(j));
        double yPlus = C ? *y : 0.0;
        *x = kept - dx;
        evaluatePerturbed(subgraph);
        storeColumn(A, derivs, i, n, dx);
        if (C) *matRef(i < n ? C : lw.c2, 0, i < n ? i : i - n) = (yPlus - *y) / (2 * dx);
        *x = kept;
    }
    if (c > 0) foldAutoDelays(A, C, B, D, Bd);
    return 1;
}
