// The integration methods. Shared rules:
//   1. A routine may change t (simSettings.currentTime) and the step variable
//      h (simSettings.stepSize) during its stages; the per-integrator stage
//      routines read h as the method sets it. t is always put back; the
//      fixed-step routines put h back, the adaptive ones leave the step taken.
//   2. runState.integrationStage is 0 at entry and at exit.
//   3. Every per-integrator pass is reset-or-apply (resetIntegrators) unless
//      it only saves or restores the start of a step, so a held reset
//      integrator keeps its reset value through every stage of every method.
// The adaptive methods keep per-integrator work (start of the step, the
// half-step difference, the extrapolation table) in a table parallel to
// integratorList, sized at each run start and before each adaptive step.
#include "sim/engine/integrators.h"

#include "sim/engine/exec_order.h"
#include "sim/engine/linearize.h"
#include "sim/engine/run_commands.h"
#include "sim/engine/run_state.h"
#include "sim/engine/signals.h"
#include "sim/engine/state_blocks.h"
#include "sim/model/aux_records.h"
#include "sim/model/heap.h"
#include "sim/model/matrix.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

static Node* integratorAt(unsigned i) {
    return static_cast<Node*>(integratorList.items[i]);
}

static double& output(Node* node) {
    return node->value.v.dbl;
}

template <class F> static void forEachIntegrator(F f) {
    for (unsigned i = 0; i < integratorList.curSize; i++)
        f(integratorAt(i), i);
}

// ---- Integrator operations ----

struct BackwardEulerWork {
    MATRIX* x;    // states, one row per integrator (row = its ID)
    MATRIX* f;    // derivatives, zero where a limit holds the state
    MATRIX* work; // h (I - hA)^-1 f
    MATRIX* a;    // Jacobian, then I - hA and its inverse
    List states;  // double* of each state (getStateDerivList)
    List derivs;  // double* of each derivative
};
static BackwardEulerWork be;

int clampLimitedIntegrator(Node* node) {
    if (node->nodeType != BK_LIMITED_INTEGRATOR) return 0;
    double upper = getInputDouble(node, 2);
    if (output(node) >= upper) {
        setIntegratorState(node, upper);
        return 1;
    }
    double lower = getInputDouble(node, 3);
    if (output(node) <= lower) {
        setIntegratorState(node, lower);
        return -1;
    }
    return 0;
}

void setIntegratorState(Node* node, double v) {
    output(node) = v;
    IntegratorAux* r = integratorRecord(node);
    r->x0 = v;
    int method = simSettings.integrationMethod;
    if (method == INTEG_BACKWARD_EULER && be.x) {
        int row = int(getAuxParam(node, 2));
        if (row >= 0 && row < be.x->dim1) be.x->el[row] = v;
    }
    if (method != INTEG_BULIRSH_STOER) std::memset(r->k, 0, sizeof r->k);
}

static bool isHeldByReset(Node* node) {
    return node->nodeType == BK_RESET_INTEGRATOR && getInputLong(node, 2) != 0;
}

static void resetHeldIntegrator(Node* node) {
    setIntegratorState(node, getInputDouble(node, 3));
    setIntegratorDerivative(node);
    saveIntegratorInput(node);
}

// Reset-or-apply with the integrator's position in integratorList. The
// list does not change during a pass, so its size is read once; the passes
// of the methods below call their stage routine directly, not through a
// pointer, as they run several times a step.
template <class F> static bool resetOrApply(F f) {
    bool reset = false;
    Node* const* nodes = reinterpret_cast<Node* const*>(integratorList.items);
    const unsigned count = integratorList.curSize;
    for (unsigned i = 0; i < count; i++) {
        Node* node = nodes[i];
        if (!isHeldByReset(node)) {
            f(node, i);
            continue;
        }
        resetHeldIntegrator(node);
        reset = true;
    }
    return reset;
}

template <int (*Stage)(Node*)> static void applyStage() {
    resetOrApply([](Node* node, unsigned) { Stage(node); });
}

bool resetIntegrators(IntegratorPass pass) {
    DRAVEL_ASSERT(pass, "WALKTREE");
    if (!pass) return false;
    return resetOrApply([pass](Node* node, unsigned) { pass(node); });
}

void integratorDerivatives() {
    applyStage<setIntegratorDerivative>();
}

// ---- Fixed-step methods ----

void eulerMethod() {
    applyStage<eulerStep>();
}

void trapezoidalMethod() {
    double t = simSettings.currentTime;
    applyStage<trapezoidalStep>();
    simSettings.currentTime = t + simSettings.stepSize;
    evaluateExecutionList();
    integratorDerivatives();
    applyStage<trapezoidalAccept>();
    simSettings.currentTime = t;
}

void rk2Method() {
    double t = simSettings.currentTime;
    double h = simSettings.stepSize;
    simSettings.stepSize = h / 2;
    applyStage<rk2Step>();
    simSettings.currentTime = t + simSettings.stepSize;
    runState.integrationStage = 1;
    evaluateExecutionList();
    integratorDerivatives();
    applyStage<rk2Step>();
    simSettings.currentTime = t;
    simSettings.stepSize = h;
    runState.integrationStage = 0;
}

// Four stages with the step variable at q move the integrators over 2q.
template <int Stage> static void rk4Stage(double q) {
    if (Stage != 2) simSettings.currentTime += q;
    runState.integrationStage = uint8_t(Stage);
    evaluateExecutionList();
    integratorDerivatives();
    applyStage<rk4Step<Stage>>();
}

static void rk4Sequence(double q) {
    simSettings.stepSize = q;
    runState.integrationStage = 0;
    applyStage<rk4Step<0>>();
    rk4Stage<1>(q);
    rk4Stage<2>(q);
    rk4Stage<3>(q);
}

void rk4Method() {
    double t = simSettings.currentTime;
    double h = simSettings.stepSize;
    rk4Sequence(h / 2);
    simSettings.currentTime = t;
    simSettings.stepSize = h;
    runState.integrationStage = 0;
}

void finishFixedStep(int phase, double t, double h) {
    const double q = h / 2;
    integratorDerivatives();
    switch (simSettings.integrationMethod) {
    case INTEG_TRAPEZOIDAL:
        applyStage<trapezoidalAccept>();
        simSettings.currentTime = t;
        return;
    case INTEG_RK2:
        applyStage<rk2Step>();
        break;
    case INTEG_RK4:
        if (phase == 1) {
            applyStage<rk4Step<1>>();
            rk4Stage<2>(q);
            rk4Stage<3>(q);
        } else if (phase == 2) {
            applyStage<rk4Step<2>>();
            rk4Stage<3>(q);
        } else {
            applyStage<rk4Step<3>>();
        }
        break;
    default:
        return;
    }
    simSettings.currentTime = t;
    simSettings.stepSize = h;
    runState.integrationStage = 0;
}

// ---- Adaptive work ----

constexpr int EXTRAPOLATION_COLUMNS = 7;

struct AdaptiveWork {
    double start;      // output at the start of the step
    double startDeriv; // derivative at the start of the step
    double diff;       // RK5: half-step result, then half minus full; BS: error estimate
    double previous;   // BS: the midpoint rule's previous value
    double extrapolated;
    double table[EXTRAPOLATION_COLUMNS]; // BS: rational extrapolation, column 1 first
};
static AdaptiveWork* work; // simulator heap, one entry per integrator, only grows

static void sizeAdaptiveWork() {
    size_t bytes = std::max<size_t>(integratorList.curSize, 1) * sizeof(AdaptiveWork);
    if (!work || gsize(work) < bytes) work = static_cast<AdaptiveWork*>(grealloc(work, bytes));
}

static void saveStart() {
    forEachIntegrator([](Node* node, unsigned i) {
        work[i].start = output(node);
        work[i].startDeriv = node->derivative;
    });
    saveAdaptiveStates();
}

static void restoreStart(Node* node, unsigned i) {
    output(node) = integratorRecord(node)->x0 = work[i].start;
    node->derivative = work[i].startDeriv;
    clampLimitedIntegrator(node);
}

static void keepHalfStepResult(Node* node, unsigned i) {
    clampLimitedIntegrator(node);
    work[i].diff = output(node);
}

// Both adaptive methods bound the next step by the maximum step and make it
// end on the next display time.
static void limitNextStep(double h) {
    double t = simSettings.currentTime;
    runState.nextStep = std::min(runState.nextStep, simSettings.maxStepSize);
    if (simSettings.maxStepSize > h && t + h + runState.nextStep > runState.nextDisplayTime) {
        double toDisplay = runState.nextDisplayTime - (t + h);
        if (toDisplay > 0) runState.nextStep = toDisplay;
    }
}

// An event inside the trial step other than at its very end: the step to it.
// A block offers the distance from the step start to its next edge whenever
// that edge comes before the next display time; one that lies beyond the
// trial step is reached by a later step, so it neither stretches this one
// nor, under Bulirsh-Stoer, shrinks it again at every attempt.
static bool takeInStepEvent(double h) {
    double dt = runState.timeToEvent;
    if (!runState.inStepEvent || dt <= 1e-7 || dt > h || std::fabs(h - dt) <= 1e-7) return false;
    runState.inStepEvent = false;
    simSettings.stepSize = dt;
    return true;
}

// ---- Adaptive RK5 ----

// One trial of step H: two half steps, then one full step from the same
// start; returns the largest |half - full| over the maximum truncation error.
static double rk5Trial(bool firstTrial) {
    double t0 = simSettings.currentTime;
    double H = simSettings.stepSize;
    rk4Sequence(H / 4);
    runState.integrationStage = 0;
    simSettings.currentTime = t0 + H / 2;
    simSettings.stepSize = H / 2;
    evaluateExecutionList();
    integratorDerivatives();
    rk4Sequence(H / 4);
    runState.integrationStage = 0;
    simSettings.currentTime = t0;
    simSettings.stepSize = H;
    if (firstTrial)
        forEachIntegrator(keepHalfStepResult);
    else
        resetOrApply(keepHalfStepResult);
    restoreAdaptiveStates();
    resetOrApply(restoreStart);
    rk4Sequence(H / 2);
    simSettings.currentTime = t0;
    simSettings.stepSize = H;
    runState.integrationStage = 0;
    double maxError = 0;
    forEachIntegrator([&](Node* node, unsigned i) {
        work[i].diff -= output(node);
        maxError = std::max(maxError, std::fabs(work[i].diff));
    });
    return maxError / simSettings.maxTruncationError;
}

static void retryFromStart() {
    resetOrApply(keepHalfStepResult);
    restoreAdaptiveStates();
    resetOrApply(restoreStart);
}

// The accepted value is Richardson's: the two-half-step result plus one
// fifteenth of (half - full), which cancels the fourth-order error term.
static void acceptRK5(double ratio) {
    double h = simSettings.stepSize;
    runState.stepStartTime += h;
    if (ratio > 0.000189) {
        runState.nextStep = 0.9 * h * std::pow(ratio, -0.2);
    } else if (runState.postCrossing) {
        runState.nextStep = simSettings.displayStep;
        runState.postCrossing = false;
    } else {
        runState.nextStep = 4 * h;
    }
    // No proposal falls below the minimum step: steps that shrank on and on
    // towards a singular point would never carry t to the range end.
    runState.nextStep = std::fmax(runState.nextStep, simSettings.minStepSize);
    limitNextStep(h);
    resetOrApply([](Node* node, unsigned i) {
        double half = output(node) + work[i].diff;
        output(node) = integratorRecord(node)->x0 = half + work[i].diff / 15;
    });
    runState.inStepEvent = false;
}

void adaptiveRK5Method() {
    sizeAdaptiveWork();
    saveStart();
    simSettings.stepSize = runState.nextStep;
    runState.stepStartTime = simSettings.currentTime;
    int limit = simSettings.maxIterations;
    double ratio = 0;
    for (int i = 0;; i++) {
        ratio = rk5Trial(i == 0);
        bool event = takeInStepEvent(simSettings.stepSize);
        if (!event && (ratio <= 1 || simSettings.stepSize <= simSettings.minStepSize || i >= limit - 1))
            break;
        if (!event)
            simSettings.stepSize =
                std::fmax(0.9 * simSettings.stepSize * std::pow(ratio, -0.25), simSettings.minStepSize);
        retryFromStart();
    }
    acceptRK5(ratio);
}

// ---- Bulirsh-Stoer ----

constexpr int SEQUENCE_LENGTH = 11;
static const int substeps[SEQUENCE_LENGTH] = {2, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96};
static double xTable[SEQUENCE_LENGTH]; // squared substep of each estimate
static double fx[EXTRAPOLATION_COLUMNS];

// Rational extrapolation of estimate y at index i into work entry w.
static void extrapolate(AdaptiveWork& w, int i, double y) {
    double* c = w.table;
    if (i == 0) {
        c[0] = w.diff = w.extrapolated = y;
        return;
    }
    int m = std::min(i, 6);
    double v = c[0];
    c[0] = y;
    double cc = y;
    double sum = y;
    double ddy = 0;
    for (int k = 1; k <= m; k++) {
        double b1 = fx[k] * v;
        double b = b1 - cc;
        if (b != 0) {
            b = (cc - v) / b;
            ddy = cc * b;
            cc = b1 * b;
        } else {
            ddy = v;
        }
        if (k < m) v = c[k];
        c[k] = ddy;
        sum += ddy;
    }
    w.diff = ddy;
    w.extrapolated = sum;
}

// The modified midpoint rule over h in n substeps, from the step's start.
static void midpoint(int n) {
    double t = simSettings.currentTime;
    double h = simSettings.stepSize;
    double d = h / n;
    runState.midpointStage = 0;
    simSettings.stepSize = d;
    resetOrApply([d](Node* node, unsigned i) {
        work[i].previous = output(node);
        output(node) += d * node->derivative;
    });
    simSettings.currentTime += d;
    evaluateExecutionList();
    integratorDerivatives();
    runState.midpointStage = 1;
    for (int s = 1; s < n; s++) {
        resetOrApply([d](Node* node, unsigned i) {
            double before = output(node);
            output(node) = work[i].previous + 2 * d * node->derivative;
            work[i].previous = before;
        });
        simSettings.currentTime += d;
        evaluateExecutionList();
        integratorDerivatives();
    }
    runState.midpointStage = 2;
    resetOrApply([d](Node* node, unsigned i) {
        output(node) = (work[i].previous + output(node) + d * node->derivative) / 2;
    });
    simSettings.currentTime = t;
    simSettings.stepSize = h;
}

constexpr int BS_FAILED = -1;   // no estimate met the tolerance
constexpr int BS_IN_EVENT = -2; // an event inside the step: the step is cut to it

// One attempt at step h through the sequence; the index accepted, or one of
// the two outcomes above.
static int bulirschAttempt() {
    for (int i = 0; i < SEQUENCE_LENGTH; i++) {
        runState.extrapolationIndex = i;
        restoreAdaptiveStates();
        forEachIntegrator(restoreStart);
        midpoint(substeps[i]);
        double d = simSettings.stepSize / substeps[i];
        xTable[i] = d * d;
        for (int k = 1; k <= std::min(i, 6); k++)
            fx[k] = xTable[i - k] / xTable[i];
        double maxError = 0;
        forEachIntegrator([&](Node* node, unsigned j) {
            extrapolate(work[j], i, output(node));
            maxError = std::max(maxError, std::fabs(work[j].diff));
        });
        if (i < 3) continue;
        if (takeInStepEvent(simSettings.stepSize)) return BS_IN_EVENT;
        if (maxError / simSettings.maxTruncationError < 1) return i;
    }
    return BS_FAILED;
}

static void acceptBulirsch(int i) {
    double h = simSettings.stepSize;
    if (runState.postCrossing) {
        runState.nextStep = simSettings.displayStep;
        runState.postCrossing = false;
    } else if (i == 7) {
        runState.nextStep = 0.95 * h;
    } else if (i == 6) {
        runState.nextStep = 1.2 * h;
    } else {
        runState.nextStep = h * 24 / substeps[i];
    }
    limitNextStep(h);
    resetOrApply(
        [](Node* node, unsigned j) { output(node) = integratorRecord(node)->x0 = work[j].extrapolated; });
    runState.stepStartTime += h;
    runState.inStepEvent = false;
}

// The step underflows when it no longer moves t. A step that shrinks on
// towards that point still moves the run on, so there is no floor above it:
// a discontinuity (a relay switching) asks for tiny steps across it and is
// passed. The failed attempt leaves the integrators and blocks as the step
// found them. The step that takes the stop request integrates once more and
// underflows again; the box has said so once a run.
static bool underflowReported;

void bulirschStoerMethod() {
    sizeAdaptiveWork();
    saveStart();
    simSettings.stepSize = runState.nextStep;
    runState.stepStartTime = simSettings.currentTime;
    for (;;) {
        int outcome = bulirschAttempt();
        if (outcome >= 0) {
            acceptBulirsch(outcome);
            return;
        }
        simSettings.stepSize /= 16;
        double t = simSettings.currentTime;
        if (t + simSettings.stepSize == t) {
            restoreAdaptiveStates();
            forEachIntegrator(restoreStart);
            if (!underflowReported) winMsg("Bulirsh Stoer step size underflow");
            underflowReported = true;
            runState.stopRequest = 2;
            notifyOptimizerOfStop();
            return;
        }
    }
}

// ---- Backward Euler ----

void prepareIntegration() {
    sizeAdaptiveWork();
    underflowReported = false;
    if (simSettings.integrationMethod != INTEG_BACKWARD_EULER) return;
    int n = int(integratorList.curSize);
    MatOriginScope origin(1);
    be.x = matReDecl(be.x, n, 1);
    be.f = matReDecl(be.f, n, 1);
    be.work = matReDecl(be.work, n, 1);
    be.a = matReDecl(be.a, n, n);
    forEachIntegrator([](Node* node, unsigned i) { be.x->el[i] = output(node); });
    be.states.curSize = 0;
    be.derivs.curSize = 0;
    getStateDerivList(&be.states, &be.derivs, &integratorList, nullptr);
}

// The derivative, or 0 where a limit holds the state and f drives further
// into it (the sign of 0 counts as -1 here).
static double limitedDerivative(Node* node) {
    double f = node->derivative;
    int held = clampLimitedIntegrator(node);
    double sign = f <= 0 ? -1.0 : 1.0;
    return sign * held > 0 ? 0.0 : f;
}

void backwardEulerMethod() {
    MatOriginScope origin(1);
    double t = simSettings.currentTime;
    double h = simSettings.stepSize;
    simSettings.currentTime = t + h;
    executeNodeList(&executionList);
    if (runState.unitDelayLatch) latchUnitDelays();
    resetIntegrators(clampLimitedIntegrator);
    integratorDerivatives();
    matFill(be.f, 0.0);
    resetOrApply([](Node* node, unsigned i) { be.f->el[i] = limitedDerivative(node); });
    calcACMatrix(be.a, nullptr, nullptr, &executionList, &be.states, &be.derivs, 0, nullptr, nullptr,
                 nullptr);
    int n = be.a->dim1;
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            *matRef(be.a, i, j) = (i == j ? 1.0 : 0.0) - h * *matRef(be.a, i, j);
    gaussJordan(be.a, nullptr);
    matMul(be.work, be.a, be.f);
    matMulS(be.work, be.work, h);
    matAdd(be.x, be.x, be.work);
    // The new state keeps to its limits as under the other methods, so no
    // display pass shows a limited integrator beyond a bound.
    resetOrApply([](Node* node, unsigned i) {
        output(node) = be.x->el[i];
        clampLimitedIntegrator(node);
    });
    simSettings.currentTime = t;
}

StepRoutine stepRoutineFor(int method) {
    switch (method) {
    case INTEG_EULER:
        return eulerMethod;
    case INTEG_TRAPEZOIDAL:
        return trapezoidalMethod;
    case INTEG_RK2:
        return rk2Method;
    case INTEG_RK4:
        return rk4Method;
    case INTEG_ADAPTIVE_RK5:
        return adaptiveRK5Method;
    case INTEG_BULIRSH_STOER:
        return bulirschStoerMethod;
    case INTEG_BACKWARD_EULER:
        return backwardEulerMethod;
    default:
        return nullptr;
    }
}
