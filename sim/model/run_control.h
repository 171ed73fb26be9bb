// What the model asks of the run: a panic ends a run in progress at once,
// and a checkpointed diagram has its states taken before it is written.
// The engine fills the table in at start-up (setRunControl); without it no
// run exists to end and no states are taken.
#pragma once

struct RunControl {
    void (*abortRun)();         // ends a running simulation at once
    void (*checkpointStates)(); // the states into the blocks' checkpoint parameters
};

// Entries left null keep their defaults (nothing happens).
void setRunControl(const RunControl& control);
const RunControl& runControl();
