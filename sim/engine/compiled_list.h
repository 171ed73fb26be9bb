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
//
// The compiled list is also what the run's machine code is written from
// (machine_code.h): it reads the plan below, and installs a function that
// stands for the walk of the plan it was written from.
#pragma once

#include <cstddef>

struct List;
struct Node;

void evaluateCompiledList(List* list); // one walk, the same results as executeNodeList(list)
void discardCompiledList();            // the next evaluation compiles again

// The plain walk in place of the compiled list (a setting, for diagnosis).
void setPlainWalk(bool on);

enum class CompiledOp : unsigned char {
    gain,     // out := k * term
    sum,      // out := the terms added in connector order, a '-' term negated
    constant, // out := k
    call,     // the block's evaluation function
};

struct CompiledTerm {
    const double* source; // the bound input Signal's double
    bool negated;         // on a '-' connector
};

struct CompiledStep {
    CompiledOp op;
    unsigned listIndex; // the block's position in the list
    unsigned firstTerm; // index into the plan's terms
    unsigned termCount;
    Node* node;
    double* out; // the block's output double (unused by a call)
};

struct CompiledPlan {
    List* list;
    const CompiledStep* steps;
    size_t stepCount;
    const CompiledTerm* terms;
    unsigned generation; // changes whenever the plan is made or discarded
};

// The plan of list, compiled now when none is current; false while a walk
// is in progress and the list has changed under it.
bool compiledPlanOf(List* list, CompiledPlan* plan);
extern unsigned compiledListGenerationWord; // the plans' generation, read only through the line below
inline const unsigned* compiledListGeneration() {
    return &compiledListGenerationWord;
}

// A function that evaluates the plan of that generation as a walk would;
// null removes it. It stands for the walk of list until the plan changes.
using CompiledWalk = int (*)();
void setCompiledWalk(CompiledWalk walk, unsigned generation);
// The rest of a walk after the block at index listIndex, by the list as it
// is now, up to the size the plan had: what a walk does after a block that
// prepared the run again.
void finishCompiledWalk(List* list, unsigned listIndex);
