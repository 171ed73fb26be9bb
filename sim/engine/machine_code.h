// The run's machine code: the compiled execution list, and under the
// fixed-step methods a whole step (the integrators' derivatives and every
// stage of the method, with the states and block values in registers),
// written as programs (machine_program.h) and compiled by a generator
// loaded on a worker thread. A run starts on the compiled list and takes the
// machine code at a step boundary once it is ready; a run shorter than a
// few thousand steps never waits for it nor loads the generator. Blocks the
// programs do not compute in place are called through their evaluation
// functions, so errors, boxes and messages are those of the compiled list.
//
// Which way a run evaluates its list is chosen at each run start: the
// setting compileRuns=0 (dravel.ini) keeps the compiled list; the
// environment variable DRAVEL_EVALUATION chooses for tests and diagnosis:
// "walk" the plain walk, "list" the compiled list, "machine" the machine
// code with every run waiting for it from its first step. When the
// generator cannot be loaded or initialised, or refuses a program, the run
// goes on on the compiled list and one line on standard error says why.
#pragma once

#include "sim/engine/compiled_list.h"

#include <string>

enum class EvaluationPath { machineCode, compiledList, plainWalk };

// At each run start, before the first step.
void chooseEvaluationPath();
EvaluationPath evaluationPath();

// What the run loop looks at every step, kept by machine_code.cpp.
struct MachineCodeInUse {
    bool settled;        // nothing to do at a boundary while the generation stands
    unsigned generation; // of the plan the installed code stands for
    int (*step)();       // the step program, null when there is none
};
extern MachineCodeInUse machineCodeInUse;
void machineCodeBoundaryWork();
bool machineCodeStepWork();

// At the top of each step: takes the machine code when it is ready, asks
// for it when the run wants it.
inline void machineCodeAtStepBoundary() {
    if (machineCodeInUse.settled && machineCodeInUse.generation == *compiledListGeneration()) return;
    machineCodeBoundaryWork();
}
// The integrators' derivatives and the method's step routine, when machine
// code stands for them; false leaves both to the caller.
inline bool machineCodeStep() {
    if (!machineCodeInUse.step || machineCodeInUse.generation != *compiledListGeneration()) return false;
    return machineCodeStepWork();
}

// For tests: steps done by machine code since the process began,
// the generator library to load in place of the built one (a missing file
// forces the failure to initialise; "" restores the built one), programs
// refused on purpose, and the state of a fresh process.
long machineCodeSteps();
void setMachineCodeLibraryForTest(const std::string& path);
void refuseMachineCodeForTest(bool refuse);
void resetMachineCodeForTest();
