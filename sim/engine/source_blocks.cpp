// Source blocks. The noise and gaussian blocks keep the time of their last
// sample in a hidden working parameter (set to -1e38 at each run start, so
// the first step samples); PRBS keeps the time of its last shift in its
// third working parameter and its bits in the one process-wide register.
// Sampled sources compare times with a relative tolerance (0.999 of an
// interval) so that rounding in t never skips or doubles a sample.
#include "sim/engine/source_blocks.h"

#include "platform/window.h"
#include "sim/engine/arith_blocks.h"
#include "sim/engine/block_library.h"
#include "sim/engine/exec_order.h"
#include "sim/engine/run_hooks.h"
#include "sim/engine/run_loop.h"
#include "sim/engine/run_state.h"
#include "sim/engine/signals.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_faces.h"
#include "sim/model/block_kinds.h"
#include "sim/model/node.h"
#include "sim/model/numeric_cast.h"
#include "sim/model/random.h"
#include "sim/model/sim_settings.h"

#include <algorithm>
#include <cmath>

int prbsRegister[PRBS_CELLS] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

void resetPrbsRegister() {
    std::fill(prbsRegister, prbsRegister + PRBS_CELLS, 1);
}

// ---- Time functions ----

int rampBlockFunc(Node* node) {
    setBlockOutput(node, (simSettings.currentTime - node->param[0]) * node->param[1]);
    return 0;
}

int parabolaBlockFunc(Node* node) {
    double e = simSettings.currentTime - node->param[0];
    setBlockOutput(node, node->param[1] * e * e);
    return 0;
}

// The delay counts from the range start, not from t = 0.
int stepBlockFunc(Node* node) {
    double since = simSettings.currentTime - simSettings.rangeStart;
    setBlockOutput(node, since - 0.999999999 * node->param[0] >= 0 ? node->param[1] : 0.0);
    return 0;
}

int sinusoidBlockFunc(Node* node) {
    if (blockInputCount(node) >= 1) {
        double x = inputValue(node, 1);
        if (std::fabs(x) > 2.14713e9) {
            reportBlockFault(node, "Domain error in sin");
            return 0;
        }
        clearMathError();
        double r = std::sin(x);
        setBlockOutput(node, mathResult(node, "sin", x, r));
        return 0;
    }
    double e = simSettings.currentTime - node->param[0];
    setBlockOutput(node, node->param[2] * std::sin(e * node->param[1]));
    return 0;
}

// Distance from x to the nearest multiple of the period, and the signed
// phase: negative when the nearest pulse still lies ahead.
struct PulsePhase {
    double dist;
    double phase;
};

static PulsePhase pulsePhase(double x, double period) {
    double m = std::fmod(x, period);
    double ahead = std::fabs(std::fabs(m) - std::fabs(period));
    if (std::fabs(m) <= ahead) return {std::fabs(m), m};
    return {ahead, std::fabs(m) - std::fabs(period)};
}

// An adaptive method lands on the pulse edges: a pulse beyond the next
// display time waits as a pending crossing (the earliest offered is kept);
// one inside the step makes the method shorten its trial step to reach it.
// The edges are measured from the step start with the same delay as the
// train itself, so both reckonings agree.
static void locatePulse(Node* node, double pulseTime, double delay, double period) {
    if (pulseTime > runState.nextDisplayTime) {
        if (!runState.pendingCrossing || pulseTime < runState.crossingTime) runState.crossingTime = pulseTime;
        runState.pendingCrossing = true;
        return;
    }
    double v = -pulsePhase(runState.stepStartTime - delay, period).phase;
    if (v < 1e-7) v = 0;
    if (!runState.inStepEvent || v < runState.timeToEvent) runState.timeToEvent = v;
    runState.inStepEvent = true;
    setBlockOutput(node, v <= 0 ? 1 : 0);
}

// Only the adaptive methods locate events; every other method, backward
// Euler among them, keeps a fixed step and fires on the closest sample.
static bool locatesEvents() {
    int method = simSettings.integrationMethod;
    return (method == INTEG_ADAPTIVE_RK5 || method == INTEG_BULIRSH_STOER) && integratorList.curSize != 0;
}

// The samples are the steps of the run: their spacing is the step as it
// stood when the run began (the display step), not the fraction of it that
// the run loop's half-step evaluation or a method's stages put in h. A
// fixed-step method samples the train once a step, at the run loop's own
// evaluation; its stages see the step's value.
int pulseTrainBlockFunc(Node* node) {
    bool locating = locatesEvents();
    if (runState.integrating && !locating) return 0;
    double t = simSettings.currentTime;
    double h = simSettings.displayStep;
    int inputs = blockInputCount(node);
    double delay = inputs >= 1 ? inputValue(node, 1) : node->param[0];
    double period = inputs >= 2 ? inputValue(node, 2) : node->param[1];
    setBlockOutput(node, 0);
    double e = t - delay;
    if (e < simSettings.rangeStart - 0.999999999999999 * h) return 0;
    if (period < 0.999999999999999 * h) {
        reportBlockFault(node, "PulseTrain interval smaller than simulation step size");
        setBlockOutput(node, 1);
        return 0;
    }
    double w = period <= 1.00000000000001 * h ? 0.99999 * h : 0.999999999999999 * h;
    PulsePhase here = pulsePhase(e, period);
    bool closest = here.dist < pulsePhase(e - w, period).dist && here.dist <= pulsePhase(e + w, period).dist;
    if (!closest) return 0;
    if (!locating)
        setBlockOutput(node, 1);
    else
        locatePulse(node, t - here.phase, delay, period);
    return 0;
}

// ---- Random generators ----

static double uniformSample() {
    return double(dravelRand()) / DRAVEL_RAND_MAX;
}

// A display step that is due: the last sample lies at least 0.999 of one
// display step back.
static bool sampleDue(double last) {
    return last + 0.999 * simSettings.displayStep <= simSettings.currentTime;
}

int noiseBlockFunc(Node* node) {
    double t = simSettings.currentTime;
    if (t - node->param[0] < simSettings.rangeStart || !sampleDue(node->param[1])) return 0;
    node->param[1] = t;
    setBlockOutput(node, uniformSample());
    return 0;
}

int gaussianBlockFunc(Node* node) {
    if (!sampleDue(node->param[2])) return 0;
    node->param[2] = simSettings.currentTime;
    double sum = 0;
    for (int i = 0; i < 12; i++)
        sum += uniformSample();
    setBlockOutput(node, (sum - 6) * node->param[1] + node->param[0]);
    return 0;
}

// The feedback tap of each register length; 8 feeds back from four cells.
static int prbsTap(int length) {
    switch (length) {
    case 3:
        return 1;
    case 5:
        return 3;
    case 7:
        return 4;
    case 9:
        return 5;
    case 10:
        return 7;
    case 11:
        return 9;
    default:
        return length - 1;
    }
}

// The register length comes from the stored bank and is held to 1..11, the
// cells the register has; the amplitude is the working one.
int prbsBlockFunc(Node* node) {
    double interval = getAuxParam(node, 3);
    if (node->param[2] + 0.999 * interval > simSettings.currentTime) return 0;
    int g = std::clamp(saturatingToInt32(getAuxParam(node, 1)), 1, PRBS_MAX_LENGTH);
    int* cell = prbsRegister;
    int f = g == 8 ? -(cell[5] * cell[2] * cell[3] * cell[8]) : -(cell[g] * cell[prbsTap(g)]);
    for (int j = g; j >= 2; j--)
        cell[j] = cell[j - 1];
    cell[1] = f;
    setBlockOutput(node, f * node->param[1]);
    node->param[2] = simSettings.currentTime;
    return 0;
}

// ---- Value sources ----

int constBlockFunc(Node* node) {
    setBlockOutput(node, node->param[0]);
    return 0;
}

int buttonBlockFunc(Node* node) {
    setBlockOutput(node, node->curState);
    return 0;
}

// The tick and the run's start tick are both 32-bit milliseconds: their
// difference is taken modulo 2^32, so it stays right when the counter has
// passed 2^31 or wrapped during the run.
int realTimeBlockFunc(Node* node) {
    auto elapsed = int32_t(uint32_t(GetTickCount()) - uint32_t(getRunStartTick()));
    setBlockOutput(node, double(elapsed));
    return 0;
}

// ---- Run start ----

constexpr double NEVER_SAMPLED = -1e38; // last-sample time of a random source before its first sample

// A diagram file fills only the stored bank, and the amplitude is read from
// the working one; the third working value is the time of the last shift.
static void startPrbsRun(Node* node) {
    resetPrbsRegister();
    reloadWorkingParams(node);
    node->param[2] = simSettings.rangeStart - 1;
}

static void startNoiseRun(Node* node) {
    setAuxParam(node, 2, NEVER_SAMPLED);
    reloadWorkingParams(node);
}

static void startGaussianRun(Node* node) {
    setAuxParam(node, 3, NEVER_SAMPLED);
    reloadWorkingParams(node);
}

static void startPulseTrainRun(Node* node) {
    if (auto* rec = static_cast<SampleAux*>(node->aux))
        rec->time = simSettings.rangeStart - simSettings.stepSize;
    resetBlockForRun(node);
}

// ---- Faces: a picture of the signal inside the rectangle ----

static void paintRamp(Node*, const BlockFace& f) {
    drawFaceRectangle(f);
    const POINT line[] = {{f.inset, faceBottom(f)}, {f.width / 2, faceBottom(f)}, {faceRight(f), f.inset}};
    drawGlyph(f, line, 3);
}

static void paintStep(Node*, const BlockFace& f) {
    drawFaceRectangle(f);
    const int i = f.inset, b = faceBottom(f), third = f.width / 3;
    const POINT line[] = {{i, b}, {third, b}, {third, i}, {faceRight(f), i}};
    drawGlyph(f, line, 4);
}

// One period: the upper half of an ellipse, then the lower half of the next.
static void paintSinusoid(Node*, const BlockFace& f) {
    drawFaceRectangle(f);
    const int i = f.inset, b = faceBottom(f), half = f.width / 2, mid = (i + b) / 2;
    HGDIOBJ old = SelectObject(f.dc, f.glyphPen ? f.glyphPen : GetStockObject(BLACK_PEN));
    Arc(f.dc, i, i, half, b, half, mid, i, mid);
    Arc(f.dc, half - 1, i, faceRight(f), b, half - 1, mid, faceRight(f), mid);
    SelectObject(f.dc, old);
}

static void paintParabola(Node*, const BlockFace& f) {
    drawFaceRectangle(f);
    const int i = f.inset;
    HGDIOBJ old = SelectObject(f.dc, f.glyphPen ? f.glyphPen : GetStockObject(BLACK_PEN));
    Arc(f.dc, i, -2 * f.height, faceRight(f), f.height - i, i, i, faceRight(f), i);
    SelectObject(f.dc, old);
}

// Eleven samples across the face, x = i + k (W - 2i) / 10.
static void paintSamples(const BlockFace& f, const double (&y)[11]) {
    POINT line[11];
    for (int k = 0; k < 11; k++)
        line[k] = {f.inset + k * (f.width - 2 * f.inset) / 10, int(y[k])};
    drawGlyph(f, line, 11);
}

static void paintNoise(Node*, const BlockFace& f) {
    static const double level[11] = {0.5, 0.11, 0.93, 0.8, 0.05, 0.6, 0.3, 0.8, 0.6, 0.75, 0.2};
    drawFaceRectangle(f);
    double y[11];
    for (int k = 0; k < 11; k++)
        y[k] = f.height * level[k];
    paintSamples(f, y);
}

static void paintGaussian(Node*, const BlockFace& f) {
    static const double bell[11] = {0.02, 0.04, 0.07, 0.17, 0.38, 0.43, 0.37, 0.18, 0.08, 0.04, 0.03};
    drawFaceRectangle(f);
    double y[11];
    for (int k = 0; k < 11; k++)
        y[k] = (1 - bell[k]) * faceBottom(f);
    paintSamples(f, y);
}

static void paintPulseTrain(Node*, const BlockFace& f) {
    drawFaceRectangle(f);
    const int i = f.inset, b = faceBottom(f);
    POINT line[11];
    int n = 0;
    line[n++] = {i, b};
    for (int x : {f.width / 4 - 2, f.width / 2 - 2, 3 * f.width / 4 - 2}) {
        line[n++] = {x, b};
        line[n++] = {x + 2, i};
        line[n++] = {x + 4, b};
    }
    line[n++] = {faceRight(f), b};
    drawGlyph(f, line, n);
}

void registerSourceBlocks() {
    static const BlockFuncRow rows[] = {
        {"gaussian", gaussianBlockFunc},     {"noise", noiseBlockFunc},  {"PRBS", prbsBlockFunc},
        {"button", buttonBlockFunc},         {"const", constBlockFunc},  {"parabola", parabolaBlockFunc},
        {"pulseTrain", pulseTrainBlockFunc}, {"ramp", rampBlockFunc},    {"realTime", realTimeBlockFunc},
        {"sinusoid", sinusoidBlockFunc},     {"slider", constBlockFunc}, {"step", stepBlockFunc},
        {"sin", sinusoidBlockFunc},
    };
    registerBlockFuncs(rows);
    static const BlockRunStartRow starts[] = {
        {BK_PRBS, startPrbsRun},
        {BK_NOISE, startNoiseRun},
        {BK_GAUSSIAN, startGaussianRun},
        {BK_PULSE_TRAIN, startPulseTrainRun},
    };
    registerRunStarts(starts);
    // The noise sources start afresh on every run of a sequence.
    BlockKindHooks noise{};
    noise.continueRun = initNodeForSim;
    for (int kind : {BK_NOISE, BK_GAUSSIAN})
        registerBlockKind(kind, noise);
    static const BlockFaceRow faces[] = {
        {BK_RAMP, paintRamp},
        {BK_STEP, paintStep},
        {BK_SINUSOID, paintSinusoid},
        {BK_PARABOLA, paintParabola},
        {BK_NOISE, paintNoise},
        {BK_GAUSSIAN, paintGaussian},
        {BK_PULSE_TRAIN, paintPulseTrain},
    };
    registerBlockFaces(faces);
}
