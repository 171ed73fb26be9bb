// The execution list compiled for the inner loop of a run. Most blocks of a
// diagram evaluated every stage are scalar gains, sums and constants, or
// blocks whose evaluation does nothing (the integrators, which the method
// moves). The compiled list gives the first kind a step that reads the
// bound input doubles in place, leaves the second out, and evaluates every
// other block by its evaluation function, as executeNodeList does.
//
// A compiled list holds what one preparation bound: input signals, their
// types, the signs of a sum's connectors. Each preparation and each run
// start discards it, and it is made again at the next evaluation; a list
// changed under it (by an evaluation function that prepares again) is
// walked from there by executeNodeList's rule. Parameters are read from the
// block at each evaluation, so a gain changed during a run takes effect at
// once, as it does without the compiled list.
#pragma once

struct List;

void evaluateCompiledList(List* list); // one walk, the same results as executeNodeList(list)
void discardCompiledList();            // the next evaluation compiles again
