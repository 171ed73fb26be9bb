// The implicit solvers. One solve replaces one step's evaluation of the
// execution list and walks that list many times; the run loop sets the
// solving flag around it, so unit and time delays sample only once, after
// the solve. Invariants:
//   1. The iteration counter is 0 until a solve iterates; the unknown blocks
//      take their initial guess only then, on the first pass of a run.
//   2. Fixed point keeps each block's previous value in the block's
//      derivative field, which the blocks of executionList do not use.
//   3. The relaxation in use is a copy made at each run start: fixed point
//      flips the copy's sign, and the diagram's setting, which the settings
//      dialog shows and the file saves, stays as the user set it.
//   4. The Newton-Raphson work matrices have max(constraints, unknowns) rows;
//      the rows and columns past either count are zero, so the SVD solve
//      gives the least-squares, minimum-norm update of a non-square system.
#include "sim/engine/implicit_solvers.h"

#include "platform/library.h"
#include "sim/engine/arith_blocks.h"
#include "sim/engine/exec_order.h"
#include "sim/engine/run_loop.h"
#include "sim/engine/run_state.h"
#include "sim/engine/signals.h"
#include "sim/engine/state_blocks.h"
#include "sim/model/heap.h"
#include "sim/model/matrix.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"
#include "sim/model/user_blocks.h"

#include <algorithm>
#include <cmath>

using UserSolverFunc = void (*)();

struct SolverWork {
    unsigned iteration;        // the iteration counter (invariant 1)
    double relaxation;         // the working copy (invariant 3)
    MATRIX* e;                 // constraint errors, then the Newton update (m x 1)
    MATRIX* plus;              // constraints with an unknown moved up by d (m x 1)
    MATRIX* minus;             // and moved down by d (m x 1)
    MATRIX* s;                 // sensitivities d constraint i / d unknown j (m x m)
    HMODULE userLibrary;       // "dsolver", loaded at the run start that chose it
    UserSolverFunc userSolver; // its "userSolver", null when the library or the entry is missing
    bool stepReported;         // the unusable difference step was shown in this run
};
static SolverWork work{0, 1.0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false};

static const char* const DIVERGE_TEXT = "Equations diverge at iteration %d (thisErr=%g lastErr=%g)";
static const char* const NO_CONVERGENCE_TEXT =
    "no convergence in %d iterations (this err = %.12g, last err = %.12g)";

static const char* const NO_STEP_TEXT = "Newton-Raphson perturbation %g gives no difference step";

static bool warningsShown() {
    return !(implicitSolver.flags & 1);
}

static Node* nodeAt(const List& list, unsigned i) {
    return static_cast<Node*>(list.items[i]);
}

static void loadUserSolver() {
    if (work.userLibrary) FreeLibrary(work.userLibrary);
    work.userSolver = nullptr;
    work.userLibrary = loadDll("dsolver", true);
    if (work.userLibrary)
        work.userSolver = reinterpret_cast<UserSolverFunc>(getDllProc(work.userLibrary, "userSolver"));
}

void setupImplicitSolver() {
    MatOriginScope zeroBased(1);
    if (constraintList.curSize) {
        int m = int(std::max(constraintList.curSize, unknownList.curSize));
        for (MATRIX** v : {&work.e, &work.plus, &work.minus, &work.s}) {
            gfree(*v);
            *v = matDecl(m, v == &work.s ? m : 1);
        }
    }
    work.iteration = 0;
    work.relaxation = implicitSolver.relaxation;
    work.stepReported = false;
    if (implicitSolver.state == 3) loadUserSolver();
}

bool implicitSolverActive() {
    if (!implicitSolver.state || !implicitSolver.iterationLimit) return false;
    return implicitSolver.state != 3 || work.userSolver;
}

unsigned implicitSolverIteration() {
    return work.iteration;
}

void advanceImplicitSolverIteration() {
    work.iteration++;
}

double implicitSolverRelaxation() {
    return work.relaxation;
}

void copyConstraintErrors(double* out) {
    unsigned room = work.e ? unsigned(matElementCount(work.e)) : 0;
    for (unsigned i = 0; i < constraintList.curSize && i < room; i++)
        if (!getDoubleSignal(nodeAt(constraintList, i), 1, &work.e->el[i])) break;
    for (unsigned i = 0; i < constraintList.curSize; i++)
        out[i] = i < room ? work.e->el[i] : 0.0;
}

// ---- Fixed point ----

// The output a relaxed update may write: a block's only output, when it
// holds a real number (integers and matrices are compared, never written).
static Signal* relaxableOutput(Node* node) {
    if (node->outputs.curSize != 1) return nullptr;
    Signal* out = node->sharedValue ? sharedValueSlot(node, 1) : &node->value;
    if (!out || (out->type != T_DOUBLE && out->type != T_FLOAT)) return nullptr;
    return out;
}

double fixedPointUpdate() {
    double sum = 0.0;
    for (unsigned i = 0; i < executionList.curSize; i++) {
        Node* node = nodeAt(executionList, i);
        double v = blockOutputValue(node);
        double diff = v - node->derivative;
        if (Signal* out = relaxableOutput(node)) {
            v = node->derivative + work.relaxation * diff;
            storeSignal(out, v);
        }
        node->derivative = v;
        sum += std::fabs(diff);
    }
    return sum;
}

void solveFixedPoint() {
    const unsigned limit = implicitSolver.iterationLimit;
    double lastError = 0.0, before = 0.0, error = 0.0;
    int divergences = 0;
    evaluateExecutionList();
    for (unsigned i = 0; i < executionList.curSize; i++)
        nodeAt(executionList, i)->derivative = blockOutputValue(nodeAt(executionList, i));
    for (unsigned i = 0; i < limit; i++) {
        work.iteration = i;
        evaluateExecutionList();
        error = fixedPointUpdate();
        if (error < implicitSolver.tolerance) return;
        if (i > 0 && error > lastError) {
            work.relaxation = -work.relaxation;
            if (++divergences > 3 && warningsShown()) debMsg(DIVERGE_TEXT, int(i), error, lastError);
        } else {
            divergences = 0;
        }
        before = lastError;
        lastError = error;
    }
    if (limit && warningsShown()) debMsg(NO_CONVERGENCE_TEXT, int(limit), error, before);
}

// ---- Newton-Raphson ----

// Input 1 of every constraint block into the first rows of v, the rest of v
// zero; the sum of their magnitudes, or 0 once an input cannot be read.
static double constraintValues(MATRIX* v) {
    matFill(v, 0.0);
    double sum = 0.0;
    for (unsigned i = 0; i < constraintList.curSize; i++) {
        double c = 0.0;
        if (!getDoubleSignal(nodeAt(constraintList, i), 1, &c)) return 0.0;
        v->el[i] = c;
        sum += std::fabs(c);
    }
    return sum;
}

// The finite-difference step: relative to the largest initial guess.
static double perturbationSize() {
    double largest = 0.0;
    for (unsigned j = 0; j < unknownList.curSize; j++) {
        double guess = 0.0;
        if (!getDoubleSignal(nodeAt(unknownList, j), 1, &guess)) return 0.0;
        largest = std::max(largest, std::fabs(guess));
    }
    return implicitSolver.perturbation * (largest == 0.0 ? 1.0 : largest);
}

static bool readableGuesses() {
    double guess = 0.0;
    for (unsigned j = 0; j < unknownList.curSize; j++)
        if (!getDoubleSignal(nodeAt(unknownList, j), 1, &guess)) return false;
    return true;
}

static void sensitivities(double d) {
    matFill(work.s, 0.0);
    for (unsigned j = 0; j < unknownList.curSize; j++) {
        Node* unknown = nodeAt(unknownList, j);
        double u = getNodeOutputDouble(unknown);
        setBlockOutput(unknown, u + d);
        evaluateExecutionList();
        constraintValues(work.plus);
        setBlockOutput(unknown, u - d);
        evaluateExecutionList();
        constraintValues(work.minus);
        for (unsigned i = 0; i < constraintList.curSize; i++)
            *matRef(work.s, int(i), int(j)) = (work.plus->el[i] - work.minus->el[i]) / (2 * d);
        setBlockOutput(unknown, u);
    }
}

void solveConstraintsNewton() {
    MatOriginScope zeroBased(1);
    work.iteration = 0;
    evaluateExecutionList();
    if (!constraintList.curSize || !unknownList.curSize || !work.e) return;
    const unsigned limit = implicitSolver.iterationLimit;
    double error = constraintValues(work.e);
    double lastError = error;
    for (unsigned k = 1; k <= limit; k++) {
        work.iteration = k;
        double d = perturbationSize();
        if (d == 0.0 && !readableGuesses()) return; // already reported; nothing to differentiate
        if (d == 0.0 || !std::isfinite(d)) {
            // A perturbation of 0 (or one that is not finite) differentiates
            // nothing: the unknowns would keep their guesses in silence.
            if (!work.stepReported) debMsg(NO_STEP_TEXT, implicitSolver.perturbation);
            work.stepReported = true;
            return;
        }
        sensitivities(d);
        singularValueDecomp(work.s, work.e, work.e);
        for (unsigned j = 0; j < unknownList.curSize; j++) {
            Node* unknown = nodeAt(unknownList, j);
            setBlockOutput(unknown, getNodeOutputDouble(unknown) - work.relaxation * work.e->el[j]);
        }
        work.iteration++;
        evaluateExecutionList();
        error = constraintValues(work.e);
        if (error < implicitSolver.tolerance) return;
        if (warningsShown() && k > 1 && error > 1.5 * lastError)
            debMsg(DIVERGE_TEXT, int(k), error, lastError);
        lastError = error;
    }
    // The count is that of the iterations run, the limit itself.
    if (limit && warningsShown()) debMsg(NO_CONVERGENCE_TEXT, int(limit), error, lastError);
}

// ---- The step ----

void solveImplicitStep() {
    runState.solving = 1;
    struct SolvingScope {
        ~SolvingScope() { runState.solving = 0; }
    } solving;
    switch (implicitSolver.state) {
    case 1:
        solveFixedPoint();
        break;
    case 2:
        solveConstraintsNewton();
        break;
    case 3:
        work.userSolver();
        break;
    }
    runState.solving = 0;
    if (runState.unitDelayLatch) latchUnitDelays();
    executeNodeList(&timeDelayList);
}
