// Source blocks: time functions of the simulation clock, the random
// generators and the value sources. Time functions read t, the range start
// t0 and the step h from the simulation settings; noise and gaussian sample
// once per display step, so an adaptive method's shorter steps do not change
// their rate; PRBS shifts at its own sampling interval.
#pragma once

struct Node;

// ---- Time functions ----

int rampBlockFunc(Node* node);     // (t - delay) x slope
int parabolaBlockFunc(Node* node); // rate x (t - delay)^2
int stepBlockFunc(Node* node);     // amplitude from t0 + delay on
// The sinusoid without inputs; with an input it is the sin block.
int sinusoidBlockFunc(Node* node);
int pulseTrainBlockFunc(Node* node); // T_INT 1 on the step nearest each pulse time

// ---- Random generators (the shared generator of sim/model/random.h) ----

int noiseBlockFunc(Node* node);    // uniform on [0, 1]
int gaussianBlockFunc(Node* node); // sum of 12 uniforms, centred and scaled
int prbsBlockFunc(Node* node);     // +-amplitude, period 2^length - 1 shifts

// The one shift register every PRBS block of the diagram advances: cells 1
// to 11 hold the bits as +1 or -1, cell 0 is a constant 1.
constexpr int PRBS_CELLS = 12;
constexpr int PRBS_MAX_LENGTH = PRBS_CELLS - 1;
extern int prbsRegister[PRBS_CELLS];
void resetPrbsRegister(); // every cell +1, at each run start

// ---- Value sources ----

int constBlockFunc(Node* node);    // const and slider: working parameter 1
int buttonBlockFunc(Node* node);   // the button's state index
int realTimeBlockFunc(Node* node); // milliseconds since the steps of the run began
