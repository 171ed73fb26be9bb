// The per-integrator stage routines, inline because every integration
// method runs them for each integrator several times a step. The step
// variable (simSettings.stepSize) and the stage index
// (runState.integrationStage) are the method's. Each stage moves only the
// output, from the state copy x0, and only the stage that ends a step moves
// x0. Each returns the bound side of a limited integrator held at a bound
// (1 upper, -1 lower), else 0, so that they fit resetIntegrators.
#pragma once

#include "sim/engine/arith_blocks.h"
#include "sim/engine/integrators.h"
#include "sim/engine/run_state.h"
#include "sim/engine/signals.h"
#include "sim/model/aux_records.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"

inline IntegratorAux* integratorRecord(Node* node) {
    return static_cast<IntegratorAux*>(node->aux);
}

// Only a limitedIntegrator can be held at a bound; the others skip the call.
inline int clampIfLimited(Node* node) {
    return node->nodeType == BK_LIMITED_INTEGRATOR ? clampLimitedIntegrator(node) : 0;
}

// Input 1 through the bound Signal; an unbound input takes the reader that reports it.
inline double integratorInput(Node* node) {
    const Signal* s = blockInput(node, 1);
    return s ? signalValue(s) : getInputDouble(node, 1);
}

// Derivative := input 1, or 0 where it pushes a held limit further out.
inline int setIntegratorDerivative(Node* node) {
    double dx = integratorInput(node);
    int side = clampIfLimited(node);
    double sign = dx < 0 ? -1.0 : 1.0;
    node->derivative = side * sign > 0 ? 0.0 : dx;
    return side;
}

inline int eulerStep(Node* node) {
    node->value.v.dbl += simSettings.stepSize * node->derivative;
    return 0;
}

// Predictor of the trapezoidal method.
inline int trapezoidalStep(Node* node) {
    IntegratorAux* r = integratorRecord(node);
    if (simSettings.firstPass) r->k[0] = node->derivative;
    node->value.v.dbl = r->x0 + (r->k[0] + node->derivative) * simSettings.stepSize * 0.5;
    return 0;
}

// Corrector; the step's result becomes the state.
inline int trapezoidalAccept(Node* node) {
    IntegratorAux* r = integratorRecord(node);
    double& out = node->value.v.dbl;
    out = r->x0 + (node->derivative + r->k[0]) * simSettings.stepSize * 0.5;
    r->x0 = out;
    r->k[0] = node->derivative;
    return 0;
}

inline int rk2Step(Node* node) {
    IntegratorAux* r = integratorRecord(node);
    double h = simSettings.stepSize;
    double& out = node->value.v.dbl;
    switch (runState.integrationStage) {
    case 0:
        out = r->x0 + h * node->derivative;
        break;
    case 1:
        out = r->x0 + 2 * h * node->derivative;
        r->x0 = out;
        break;
    default:
        break;
    }
    return 0;
}

// With the step variable at half the time step these are the classical
// fourth-order weights: x0 + h/6 (f0 + 2 f1 + 2 f2 + f3). The stage is a
// template argument: the method knows it, and the pass runs once per stage.
template <int Stage> inline int rk4Step(Node* node) {
    IntegratorAux* r = integratorRecord(node);
    double h = simSettings.stepSize;
    double dx = node->derivative;
    double& out = node->value.v.dbl;
    if constexpr (Stage == 0) {
        r->k[0] = h * dx;
        out = r->x0 + r->k[0];
    } else if constexpr (Stage == 1) {
        r->k[1] = 2 * h * dx;
        out = r->x0 + h * dx;
    } else if constexpr (Stage == 2) {
        r->k[2] = 2 * h * dx;
        out = r->x0 + r->k[2];
    } else {
        r->k[3] = h * dx;
        out = r->x0 + (r->k[0] + r->k[1] + r->k[2] + r->k[3]) / 3;
        clampIfLimited(node);
        r->x0 = out;
    }
    return 0;
}
