// The state of a simulation run, shared by the run loop, the run commands,
// the integration methods and the blocks that read or steer a run. The
// current time, the step size, the display step and the first-pass flag are
// fields of SimSettings (sim_settings.h); the stop code beside them is
// simStopCode. Everything else lives in runState.
//
// Stop requests and stop codes: 0 none, 1 end this run (Auto Restart goes
// on), 2 or more stop and end an Auto Restart sequence; a stop block's code
// is kept whole, so that $lastPass shows the code it was given. Writers of a request (Stop,
// the stop block, the loop boxes, the Bulirsh-Stoer underflow, an abort)
// only write it; the run loop takes it over into the stop code at its next
// step, so nothing stops in the middle of an evaluation.
#pragma once

#include "sim/dravel.h"

#include <cstdint>

struct RunState {
    int32_t stopRequest;      // 0 none, else the stop code asked for; taken over by the next step
    uint8_t singleStep;       // Step: the run stops after its first display pass
    int32_t lastPass;         // 1 when the next step would pass the end time, or the stop code
    uint8_t solving;          // an implicit solver is iterating (unit delays do not latch)
    uint8_t unitDelayLatch;   // a unit delay sampled during the walk; latch after it
    uint8_t integrating;      // a step routine runs: its stage evaluations sample no delay
    uint8_t integrationStage; // 0 at entry of a step routine, advanced by its stages
    uint8_t midpointStage;    // Bulirsh-Stoer modified midpoint: 0 first, 1 inner, 2 final
    int extrapolationIndex;   // Bulirsh-Stoer: index of the current estimate, 0 to 10
    double endTime;           // range end x 1.00000000000001
    double nextDisplayTime;   // t0 + k x display step
    double stepStartTime;     // start of the current adaptive step
    double nextStep;          // step size the next adaptive step starts with
    double runCount;          // value of $runCount: 1 at Go, + 1 for each Auto Restart run
    bool inStepEvent;         // an event lies inside the current trial step
    double timeToEvent;       // its distance from stepStartTime, the smallest offered
    bool pendingCrossing;     // an event beyond the next display time was offered
    double crossingTime;      // its time
    bool postCrossing;        // the next adaptive step starts at the display step
    uint8_t startRefused;     // a block found at the run start that the run cannot go on
};
extern RunState runState;

bool isSimRunning();
void setSimRunning(bool running);
void abortSimulation(); // ends a running simulation at once (panic, fatal errors)
// A block's run hook found a model that cannot run: the run ends after its
// start, before any step, as stopped.
void refuseRunStart();

// The analysis mode of the linear-system blocks: set by getStateDerivList,
// cleared by the run loop before the first step of every run.
bool isAnalyzeMode();

// The "$" system values the run writes, in systemVariableNames order.
enum SystemValue {
    SYS_FIRST_PASS,
    SYS_LAST_PASS,
    SYS_RUN_COUNT,
    SYS_TIME_STEP,
    SYS_TIME_START,
    SYS_TIME_END
};
void setSystemValue(SystemValue which, double value);
void setRunCount(double count); // runState.runCount and $runCount together
