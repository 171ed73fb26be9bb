// The delay and state blocks, and the integrators' evaluation, start values
// and adaptive save and restore (their stages are in integrator_stages.h). Invariants:
//   1. A unit delay samples at most once per step (a later sample must be
//      0.49 step after the last), only in the run loop's evaluation at the
//      step's start, never in the stage evaluations of an integration
//      method, whose inputs are not yet the step's values and whose step
//      variable is a fraction of the step. Its new held value is latched
//      only after the whole walk, so every block of a pass reads the old
//      value; two delays in a chain therefore delay by two steps in any
//      order, under every method.
//   2. A time delay's ring holds slotCount values; ringPos is the slot
//      written last, so ringPos + 1 (wrapping) is the oldest. New slots are
//      inserted right after ringPos and so are read out first.
//   3. An integrator's output and its state copy x0 agree after every
//      accepted step; the stages move only the output, from x0.
#include "sim/engine/state_blocks.h"

#include "sim/engine/arith_blocks.h"
#include "sim/engine/block_library.h"
#include "sim/engine/exec_order.h"
#include "sim/engine/integrators.h"
#include "sim/engine/run_state.h"
#include "sim/engine/signals.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_faces.h"
#include "sim/model/block_kinds.h"
#include "sim/model/diagram_font.h"
#include "sim/model/heap.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/numeric_cast.h"
#include "sim/model/sim_settings.h"

#include <algorithm>
#include <cstring>

constexpr unsigned char DELAY_SAMPLED = 0x01; // unit delay: sampled in this pass, latch pending
constexpr unsigned char DELAY_SAVED = 0x02;   // unit delay: saved copy of DELAY_SAMPLED
constexpr unsigned char DELAY_LATCHED = 0x04; // time delay: latched for the current sample
constexpr int MIN_RING_SLOTS = 2;             // bounds of a time delay's "Max Buffer Size"
constexpr int MAX_RING_SLOTS = 8191;
constexpr double NO_SAMPLE_YET = -1e50; // time delay: last sample time at a run start

static double& output(Node* node) {
    return node->value.v.dbl;
}

static double now() {
    return simSettings.currentTime;
}

bool isIntegratorKind(int kind) {
    return kind == BK_INTEGRATOR || kind == BK_LIMITED_INTEGRATOR || kind == BK_RESET_INTEGRATOR;
}

// ---- unitDelay ----

int unitDelayFunc(Node* node) {
    auto* d = static_cast<UnitDelayAux*>(node->aux);
    if (runState.integrating) return 0;
    if (getInputLong(node, 1) == 0) return 0;
    if (d->sampleTime + 0.49 * simSettings.stepSize > now()) return 0;
    d->sampleTime = now();
    d->flags |= DELAY_SAMPLED;
    runState.unitDelayLatch = 1;
    output(node) = d->held;
    return 0;
}

void latchUnitDelays() {
    if (runState.solving) return;
    for (unsigned i = 0; i < unitDelayList.curSize; i++) {
        Node* node = static_cast<Node*>(unitDelayList.items[i]);
        auto* d = static_cast<UnitDelayAux*>(node->aux);
        if (!(d->flags & DELAY_SAMPLED)) continue;
        d->held = getInputDouble(node, 2);
        d->flags &= ~DELAY_SAMPLED;
    }
}

// ---- sampleHold ----

int sampleHoldFunc(Node* node) {
    if (getInputLong(node, 1) != 0) output(node) = getInputDouble(node, 2);
    return 0;
}

// ---- timeDelay ----

static int workingBufferSize(Node* node) {
    return saturatingToInt32(node->param[1]);
}

// Grows the ring from d->slotCount to n slots: the slots after ringPos move
// to the end and the new ones, holding fill, come right after ringPos.
static void growRing(TimeDelayAux* d, int n, int limit, double fill) {
    int old = d->slotCount;
    if (d->allocSlots < n) {
        int slots = std::min(std::max(2 * old, n), limit);
        d->ring = static_cast<double*>(grealloc(d->ring, size_t(slots) * sizeof(double)));
        d->allocSlots = slots;
    }
    if (old == 0) d->ringPos = 0;
    int first = old == 0 ? 0 : d->ringPos + 1;
    int tail = old - first;
    int a = first + (n - old);
    if (a > d->allocSlots) assertFail("a <= td->bufSize", "SIMULATE", __LINE__);
    std::memmove(d->ring + a, d->ring + first, size_t(tail) * sizeof(double));
    std::fill(d->ring + first, d->ring + a, fill);
    if (old == 0) d->ringPos = n - 1;
}

// Shrinks the ring to its newest n values, oldest first, ringPos on the newest.
static void shrinkRing(TimeDelayAux* d, int n) {
    int old = d->slotCount;
    if (n > 0) {
        std::rotate(d->ring, d->ring + (d->ringPos + 1) % old, d->ring + old);
        int b = old - n;
        if (unsigned(b) > unsigned(d->allocSlots))
            assertFail("(unsigned)b <= td->bufSize", "SIMULATE", __LINE__);
        std::memmove(d->ring, d->ring + b, size_t(n) * sizeof(double));
    }
    d->ringPos = n > 0 ? n - 1 : 0;
}

static void rebuildRing(Node* node, TimeDelayAux* d, double delay, double input) {
    int limit = workingBufferSize(node);
    double hd = simSettings.displayStep;
    int steps = saturatingToInt32(delay / hd + 0.4999999);
    int perSlot = steps / limit + 1;
    int n = saturatingToInt32(delay / (hd * perSlot) + 0.49);
    if (n > 0) n--;
    n = std::min(n, limit);
    if (n > d->slotCount)
        growRing(d, n, limit, simSettings.firstPass ? node->param[0] : input);
    else if (n < d->slotCount)
        shrinkRing(d, n);
    d->sampleInterval = hd * perSlot;
    d->slotCount = n;
    d->lastDelay = delay;
}

// Like a unit delay, a time delay samples only what the run loop evaluates
// at a step's start, never a stage's estimate inside the step.
int timeDelayFunc(Node* node) {
    if (runState.solving || runState.integrating) return 0;
    auto* d = static_cast<TimeDelayAux*>(node->aux);
    double delay = std::max(getInputDouble(node, 1), 0.0);
    double input = getInputDouble(node, 2);
    if (delay != d->lastDelay) rebuildRing(node, d, delay, input);
    if (d->lastSampleTime + 0.9999 * d->sampleInterval <= now()) {
        d->lastSampleTime = now();
        d->pending = input;
        d->flags &= ~DELAY_LATCHED;
    }
    return 0;
}

void advanceTimeDelays() {
    for (unsigned i = 0; i < timeDelayList.curSize; i++) {
        Node* node = static_cast<Node*>(timeDelayList.items[i]);
        auto* d = static_cast<TimeDelayAux*>(node->aux);
        if (d->flags & DELAY_LATCHED) continue;
        d->flags |= DELAY_LATCHED;
        if (d->slotCount == 0) {
            output(node) = d->pending;
            continue;
        }
        int next = d->ringPos + 1 == d->slotCount ? 0 : d->ringPos + 1;
        output(node) = d->ring[next];
        d->ring[next] = d->pending;
        d->ringPos = next;
    }
}

// ---- Integrator stages ----

int integratorFunc(Node*) {
    return 0;
}

int saveIntegratorInput(Node* node) {
    int method = simSettings.integrationMethod;
    if (method == INTEG_BULIRSH_STOER) return 0;
    double input = getInputDouble(node, 1);
    integratorRecord(node)->k[0] = method >= INTEG_RK4 ? simSettings.stepSize * input : input;
    return 0;
}

// ---- Save and restore for adaptive retries ----

template <class F> static void forEachNode(const List& list, F f) {
    for (unsigned i = 0; i < list.curSize; i++)
        f(static_cast<Node*>(list.items[i]));
}

void saveAdaptiveStates() {
    forEachNode(crossDetectList, [](Node* node) {
        auto* c = static_cast<CrossingAux*>(node->aux);
        c->saved[0] = c->lastInput;
        c->saved[1] = c->previousInput;
        c->saved[2] = c->lastTime;
        c->savedOutput = output(node);
    });
    forEachNode(sampleHoldList, [](Node* node) { static_cast<SampleAux*>(node->aux)->saved = output(node); });
    forEachNode(unitDelayList, [](Node* node) {
        auto* d = static_cast<UnitDelayAux*>(node->aux);
        d->flags = (d->flags & ~DELAY_SAVED) | ((d->flags & DELAY_SAMPLED) ? DELAY_SAVED : 0);
        d->savedHeld = d->held;
        d->savedSampleTime = d->sampleTime;
    });
}

void restoreAdaptiveStates() {
    forEachNode(crossDetectList, [](Node* node) {
        auto* c = static_cast<CrossingAux*>(node->aux);
        c->lastInput = c->saved[0];
        c->previousInput = c->saved[1];
        c->lastTime = c->saved[2];
        output(node) = c->savedOutput;
    });
    forEachNode(sampleHoldList, [](Node* node) { output(node) = static_cast<SampleAux*>(node->aux)->saved; });
    forEachNode(unitDelayList, [](Node* node) {
        auto* d = static_cast<UnitDelayAux*>(node->aux);
        d->flags = (d->flags & ~DELAY_SAMPLED) | ((d->flags & DELAY_SAVED) ? DELAY_SAMPLED : 0);
        d->held = d->savedHeld;
        d->sampleTime = d->savedSampleTime;
    });
}

// ---- Run start ----

// "Initial Condition", or "Checkpoint State" while a checkpoint is resumed.
static double startValue(Node* node) {
    return getAuxParam(node, simSettings.resumingCheckpoint ? 3 : 1);
}

static void startTimeDelay(Node* node) {
    if (simSettings.resumingCheckpoint) return;
    auto* d = static_cast<TimeDelayAux*>(node->aux);
    int limit = saturatingToInt32(getAuxParam(node, 2));
    node->param[1] = std::clamp(limit, MIN_RING_SLOTS, MAX_RING_SLOTS);
    d->ringPos = 0;
    d->slotCount = 0;
    d->lastDelay = 0;
    d->lastSampleTime = NO_SAMPLE_YET;
    d->sampleInterval = 0; // a delay of 0 does not rebuild the ring: it samples as a new block does
    node->param[0] = getAuxParam(node, 1);
    output(node) = node->param[0];
}

int initStateBlockForRun(Node* node) {
    switch (node->nodeType) {
    case BK_INTEGRATOR:
    case BK_LIMITED_INTEGRATOR:
    case BK_RESET_INTEGRATOR: {
        IntegratorAux* r = integratorRecord(node);
        std::memset(r, 0, sizeof *r);
        r->x0 = output(node) = startValue(node);
        break;
    }
    case BK_UNIT_DELAY: {
        auto* d = static_cast<UnitDelayAux*>(node->aux);
        d->held = node->derivative = output(node) = startValue(node);
        d->sampleTime = now() - simSettings.stepSize;
        d->flags &= ~DELAY_SAMPLED;
        break;
    }
    case BK_TIME_DELAY:
        startTimeDelay(node);
        break;
    case BK_SAMPLE_HOLD:
        output(node) = getAuxParam(node, 1);
        break;
    default:
        break;
    }
    return 0;
}

void resetStateBlockForContinue(Node* node) {
    if (node->nodeType == BK_UNIT_DELAY) {
        auto* d = static_cast<UnitDelayAux*>(node->aux);
        d->sampleTime = now() - simSettings.stepSize;
        d->flags &= ~DELAY_SAMPLED;
    } else if (node->nodeType == BK_TIME_DELAY) {
        static_cast<TimeDelayAux*>(node->aux)->lastSampleTime = NO_SAMPLE_YET;
    }
}

// "e" raised to "-sTd", a character width from the left.
static void paintTimeDelay(Node*, const BlockFace& f) {
    drawFaceRectangle(f);
    drawTextSuperscript(f.dc, f.charWidth, (f.height - f.lineHeight) / 2, "e", "-sTd", 0);
}

void registerStateBlocks() {
    static const BlockFuncRow rows[] = {
        {"integrator", integratorFunc},      {"limitedIntegrator", integratorFunc},
        {"resetIntegrator", integratorFunc}, {"sampleHold", sampleHoldFunc},
        {"timeDelay", timeDelayFunc},        {"unitDelay", unitDelayFunc},
    };
    registerBlockFuncs(rows);
    BlockKindHooks hooks{};
    hooks.runStart = [](Node* node) { initStateBlockForRun(node); };
    for (int kind : {BK_INTEGRATOR, BK_LIMITED_INTEGRATOR, BK_RESET_INTEGRATOR, BK_UNIT_DELAY, BK_TIME_DELAY,
                     BK_SAMPLE_HOLD})
        registerBlockKind(kind, hooks);
    BlockKindHooks delays{};
    delays.continueRun = resetStateBlockForContinue;
    for (int kind : {BK_UNIT_DELAY, BK_TIME_DELAY})
        registerBlockKind(kind, delays);
    static const BlockFaceRow faces[] = {{BK_TIME_DELAY, paintTimeDelay}};
    registerBlockFaces(faces);
}
