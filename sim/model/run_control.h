// What the model asks of the run: a panic ends a run in progress at once,
// a checkpointed diagram has its states taken before it is written, and the
// outside optimizer's settings text goes out with a saved diagram (Pa0) and
// comes back to it when the diagram is read.
// The engine fills the table in at start-up (setRunControl); without it no
// run exists to end and no states are taken.
#pragma once

struct RunControl {
    void (*abortRun)();         // ends a running simulation at once
    void (*checkpointStates)(); // the states into the blocks' checkpoint parameters
    // The optimizer library's event (code, argument, text): its text, or null.
    const char* (*optimizerEvent)(int code, int argument, const char* text);
};

// Entries left null keep their defaults (nothing happens).
void setRunControl(const RunControl& control);
const RunControl& runControl();
