// The implicit solvers that take the place of a step's evaluation when a
// diagram holds algebraic loops or constraint blocks: fixed-point iteration
// with relaxation, Newton-Raphson over the unknown blocks, or the solver
// function of an outside library. Their settings are the diagram's
// (implicitSolver, sim_settings.h); what a run changes lives here.
#pragma once

#include "sim/dravel.h"

// Whether a step evaluates through a solver: one is chosen, its iteration
// limit is above 0, and a chosen user solver was found.
bool implicitSolverActive();
// One step's evaluation through the chosen solver, then the unit-delay
// latch and the time-delay evaluation the solver's walks left out.
void solveImplicitStep();

void solveFixedPoint();        // state 1
void solveConstraintsNewton(); // state 2
double fixedPointUpdate();     // one relaxed update; the sum of the absolute changes

// The iteration counter the unknown blocks and the solver requests consult:
// 0 before the first iteration of a solve.
unsigned implicitSolverIteration();
void advanceImplicitSolverIteration();
// The relaxation in use this run; fixed point flips its sign when the error
// grows, never the diagram's setting.
double implicitSolverRelaxation();
// Input 1 of each constraint block read into the Newton-Raphson error
// vector, up to the first that cannot be read; then as many values of it as
// there are constraint blocks into out (0 where the vector has no room).
void copyConstraintErrors(double* out);
