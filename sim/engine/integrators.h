// The integration methods: seven step routines that move the integrators
// of a prepared run from t to t + h, the adaptive step control of the two
// adaptive methods, and the integrator operations every method shares
// (clamping, setting a state, applying reset inputs). The run loop gives
// every integrator its derivative at t and then calls the routine once per
// step; a routine may move t and h during its stages and puts t back
// before it returns. The adaptive routines leave in h the step they took.
#pragma once

struct Node;

using StepRoutine = void (*)();
using IntegratorPass = int (*)(Node*);

// The routine of a method code (170 to 176); null for any other code.
StepRoutine stepRoutineFor(int method);

void eulerMethod();         // 170
void trapezoidalMethod();   // 171
void rk2Method();           // 172: midpoint
void rk4Method();           // 173: classical fourth order
void adaptiveRK5Method();   // 174: step doubling with Richardson extrapolation
void bulirschStoerMethod(); // 175: modified midpoint with rational extrapolation
void backwardEulerMethod(); // 176: one linearised implicit step

// The rest of a fixed-step routine (trapezoidal, RK2, RK4) whose walk
// number phase (1 to 3) of the step that began at t with step h was cut
// short by a preparation and has been finished: what the routine does after
// that walk. Machine code that stands for a routine ends a step by it.
void finishFixedStep(int phase, double t, double h);

// Every run start, a Continue's too: the adaptive work sized to the
// integrators, and under backward Euler the state vector filled from their
// outputs, the state lists taken again and the Jacobian sized.
void prepareIntegration();

// A limitedIntegrator at or past a bound is set to it: 1 upper (input 2),
// -1 lower (input 3); 0 otherwise and for every other kind.
int clampLimitedIntegrator(Node* node);
// Output and state copy := v; under backward Euler also the state vector
// row of the integrator's ID; the stage history is cleared except under
// Bulirsh-Stoer, which keeps its extrapolation table apart.
void setIntegratorState(Node* node, double v);
// Reset-or-apply over integratorList: a resetIntegrator whose input 2 is
// non-zero takes input 3 as its state, its derivative and its kept input;
// every other integrator gets pass. True when one was reset.
bool resetIntegrators(IntegratorPass pass);
// Reset-or-apply of setIntegratorDerivative: every integrator's derivative at t.
void integratorDerivatives();
