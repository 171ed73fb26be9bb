// The simulation settings of the open diagram: one SimSettings record that
// every part of the simulator reads, the template each new diagram copies,
// the simulation profile, and the two separate setting records that travel
// in the diagram file beside it (implicit solvers and optimizer). The diagram
// reader fills them from the header keys, the writer saves them; only the
// run loop changes the run-time fields while a run is in progress.
#pragma once

#include <cstdint>

struct Node;

// Integration method codes; they are also the ids of the setup dialog's radio buttons.
enum IntegrationMethod : int16_t {
    INTEG_EULER = 170,
    INTEG_TRAPEZOIDAL = 171,
    INTEG_RK2 = 172,
    INTEG_RK4 = 173,
    INTEG_ADAPTIVE_RK5 = 174,
    INTEG_BULIRSH_STOER = 175,
    INTEG_BACKWARD_EULER = 176,
};

// The status-bar text of a method ("RK2", "Adaptive RK5", ...); null for an unknown code.
const char* integrationMethodName(int code);
// The setup dialog's radio-button text ("Eu&ler", ...); null for an unknown code.
const char* integrationMethodLabel(int code);

constexpr int SIM_TITLE_SIZE = 180; // characters of the title, without the terminator
constexpr int SIM_AUTHOR_SIZE = 80; // characters of the author text

// View flag bits kept with the diagram.
constexpr uint8_t VIEW_COMPOUND_READ_ONLY = 0x01; // the shown compound is read only
constexpr uint8_t VIEW_DISPLAY_MODE = 0x02;       // display (presentation) mode
constexpr uint8_t VIEW_READ_ONLY = 0x04;          // the diagram is read only

struct SimSettings {
    double rangeStart;                // t at which Go starts
    double stepSize;                  // integration step h
    double rangeEnd;                  // end of the range
    double currentTime;               // t of the run or of the last stop
    double minStepSize;               // smallest step of adaptive RK5
    double maxStepSize;               // largest step of the adaptive methods
    double displayStep;               // display interval; h returns to it after a run
    double maxTruncationError;        // error tolerance of the adaptive methods
    int32_t maxIterations;            // trials per adaptive RK5 step
    int16_t integrationMethod;        // INTEG_* code
    double randomSeed;                // seed at the first run (truncated to an integer)
    float version;                    // settings version, 2.0
    char* comment;                    // diagram comment (heap), null when none
    char title[SIM_TITLE_SIZE + 1];   // diagram title
    char author[SIM_AUTHOR_SIZE + 1]; // third text of the diagram information
    uint8_t retainState;              // Auto Restart keeps the block states between runs
    uint8_t realTime;                 // pace the run to the wall clock
    uint8_t checkpointState;          // save the current time and block states with the diagram
    uint8_t resumingCheckpoint;       // read with a checkpoint not yet resumed or restarted
    uint8_t viewFlags;                // VIEW_* bits
    uint8_t autoRestart;              // start the next run when a run ends
    uint8_t checkConnections;         // report unconnected inputs while sorting
    uint8_t frequencyUnits;           // Hertz instead of rad/s in the filter and analysis dialogs
    uint8_t notifySimEnd;             // beep and show the end-of-run message
    Node* topCompound;                // the top-level compound of the diagram
    uint8_t firstPass;                // run state of the run loop
    uint8_t cTypeConversions;         // choose const block types from their values while sorting
    uint8_t overflowChecking;         // the convert blocks also check overflow
    uint8_t editorState[2];           // kept for the client window
};

extern SimSettings simSettings;         // the open diagram's settings
extern SimSettings simSettingsTemplate; // what a new diagram copies before resetSimSettings

// The four values of the simulation profile kept in the settings file.
struct SimProfile {
    double start;   // range start
    double step;    // step size
    double end;     // range end
    int16_t method; // INTEG_* code
};
extern SimProfile simProfile;

// The run loop's stop code beside the settings: 0 the last run reached its
// end, else it was stopped (Continue resumes a stopped run). A stop block
// may ask for any positive code: 1 ends only the current run of an Auto
// Restart sequence, 2 or more ends the sequence, and the code is kept whole.
extern int32_t simStopCode;

// Settings of the implicit solvers, saved under PC and Pf.
struct ImplicitSolverSettings {
    uint8_t state;           // 0 none, 1 fixed point, 2 Newton-Raphson, 3 user solver
    unsigned iterationLimit; // iterations per step; 0 disables the solvers
    double tolerance;        // error below which the iteration stops
    double relaxation;       // factor of each update
    double perturbation;     // relative size of the Newton-Raphson finite difference
    uint8_t flags;           // bit 0: suppress the converge warnings
};
extern ImplicitSolverSettings implicitSolver;
void resetImplicitSolver(); // state 0, limit 10, tolerance 1e-4 (the rest kept)

// Settings of the optimizer, saved under Po; not reset with a new diagram.
struct OptimizerSettings {
    double errorTolerance;       // ftol of the convergence tests
    int maxIterations;           // iteration limit of the methods
    int method;                  // 663 Newton-Raphson, 664 Powell, 665, 666 conjugate gradients, 667 user
    uint8_t performOptimization; // Go runs the optimizer
    int optimizerRunCount;       // simulation runs of the current optimization (not saved)
};
extern OptimizerSettings optimizerSettings;

// The optimizer's mode flag is Perform Optimization itself, one byte under
// two names: set, Go runs the optimizer, Auto Restart and the end-of-run
// message are suppressed, and the parameterUnknown blocks keep the values
// the optimizer gives them. The diagram's Po line sets it, the settings
// reset of a new or newly read diagram clears it (before the Po line is
// read), and the -o option sets it after the command line's diagram is read.
extern uint8_t& optimizeMode;

// At start-up, after the profile is read: the template from the profile,
// then copied whole into simSettings. A new or newly read diagram resets them
// with the engine's resetSimSettings (sim/engine/settings_reset.h), which
// also drops the last run's preparation.
void initSimSettings();
