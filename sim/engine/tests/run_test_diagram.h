// What the run tests share: small diagrams made in code from the block-type
// table, with the delay and state blocks' evaluation installed in copies of
// their rows, a recording sink that keeps what each display pass showed,
// and the settings of a plain run put back before each test.
#pragma once

#include "platform/msgbox.h"
#include "platform/window_test.h"
#include "sim/engine/exec_order.h"
#include "sim/engine/run_commands.h"
#include "sim/engine/run_loop.h"
#include "sim/engine/run_state.h"
#include "sim/engine/signals.h"
#include "sim/engine/state_blocks.h"
#include "sim/engine/tests/test_diagram.h"
#include "sim/model/block_types.h"
#include "sim/model/cloning.h"
#include "sim/model/compounds.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"
#include "sim/model/wart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace runtest {

using testdiagram::makeBlock;
using testdiagram::resetDiagramState;
using testdiagram::wireBlocks;

// A row of the table with its evaluation replaced; rows live for the process.
inline NodeGenInfo* rowWith(const char* name, BlockFunc func) {
    auto* row = new NodeGenInfo(*getNodeGenInfoFromName(name));
    row->func = func;
    return row;
}

inline Node* makeFrom(NodeGenInfo* row) {
    return makeNode(row, 0, 0, -1, -1);
}

inline Node* makeUnitDelay() {
    static NodeGenInfo* row = rowWith("unitDelay", unitDelayFunc);
    return makeFrom(row);
}

inline Node* makeTimeDelay() {
    static NodeGenInfo* row = rowWith("timeDelay", timeDelayFunc);
    return makeFrom(row);
}

inline Node* makeSampleHold() {
    static NodeGenInfo* row = rowWith("sampleHold", sampleHoldFunc);
    return makeFrom(row);
}

// Both banks of parameter n.
inline void setBoth(Node* node, int n, double v) {
    setParam(node, n, v);
    setAuxParam(node, n, v);
}

inline Node* makeConst(double v) {
    Node* c = makeBlock("const");
    setBoth(c, 1, v);
    return c;
}

inline Node* makeGain(double k) {
    Node* g = makeBlock("gain");
    setBoth(g, 1, k);
    return g;
}

// What the recording sinks saw at each display pass: the time and the first
// input, of all sinks in turn and of each sink apart.
struct Trace {
    std::vector<double> times;
    std::vector<double> values;
    std::map<const Node*, std::vector<double>> bySink;
};
inline Trace trace;

inline int recordPass(Node* node) {
    double v = getInputDouble(node, 1);
    trace.times.push_back(simSettings.currentTime);
    trace.values.push_back(v);
    trace.bySink[node].push_back(v);
    return 0;
}

inline Node* makeRecorder(Node* source) {
    static NodeGenInfo* row = rowWith("plot", recordPass);
    Node* sink = makeNode(row, 0, 0, 1, 0);
    wireBlocks(source, 1, sink, 1);
    return sink;
}

// At the evaluation at t = 0.5 of the first run of a Go, act is done once.
inline void (*act)();
inline int actAtHalf(Node* node) {
    if (act && getRunCount() <= 1 && std::fabs(simSettings.currentTime - 0.5) < 1e-9) act();
    node->value.v.dbl = getInputDouble(node, 1);
    return 0;
}

// A ramp x = t, passed through a block that acts at t = 0.5, into a sink.
inline Node* makeActingRamp() {
    static NodeGenInfo* row = rowWith("gain", actAtHalf);
    Node* integ = makeBlock("integrator");
    wireBlocks(makeConst(1), 1, integ, 1);
    Node* actor = makeNode(row, 0, 0, -1, -1);
    wireBlocks(integ, 1, actor, 1);
    makeRecorder(actor);
    return integ;
}

inline std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const MessageBoxEntry& e : messageBoxLog())
        texts.push_back(e.text);
    return texts;
}

// x' = -x from x(0) = 1: an integrator fed back through a gain of -1.
struct Decay {
    Node* integ;
    Node* gain;
    Node* sink;
};

inline Decay makeDecay() {
    Decay d{};
    d.integ = makeBlock("integrator");
    d.gain = makeGain(-1);
    wireBlocks(d.integ, 1, d.gain, 1);
    wireBlocks(d.gain, 1, d.integ, 1);
    setBoth(d.integ, 1, 1.0);
    d.sink = makeRecorder(d.integ);
    return d;
}

// x1' = x2, x2' = -x1 from (1, 0): x1 = cos t.
struct Oscillator {
    Node* x1;
    Node* x2;
};

inline Oscillator makeOscillator() {
    Oscillator o{makeBlock("integrator"), makeBlock("integrator")};
    Node* gain = makeGain(-1);
    wireBlocks(o.x2, 1, o.x1, 1);
    wireBlocks(o.x1, 1, gain, 1);
    wireBlocks(gain, 1, o.x2, 1);
    setBoth(o.x1, 1, 1.0);
    makeRecorder(o.x1);
    return o;
}

inline double outputOf(const Node* node) {
    return node->value.v.dbl;
}

// A plain run: 0 to 1 with step 0.1, the given method, no boxes at the end.
inline void plainSettings(int method = INTEG_EULER, double step = 0.1, double end = 1.0) {
    simSettings.rangeStart = 0;
    simSettings.rangeEnd = end;
    simSettings.stepSize = step;
    simSettings.displayStep = step;
    simSettings.currentTime = 0;
    simSettings.integrationMethod = int16_t(method);
    simSettings.minStepSize = 1e-6;
    simSettings.maxStepSize = 1.0;
    simSettings.maxTruncationError = 1e-5;
    simSettings.maxIterations = 5;
    simSettings.randomSeed = 0;
    simSettings.retainState = 0;
    simSettings.realTime = 0;
    simSettings.checkpointState = 0;
    simSettings.resumingCheckpoint = 0;
    simSettings.autoRestart = 0;
    simSettings.checkConnections = 0;
    simSettings.notifySimEnd = 0;
    simSettings.cTypeConversions = 0;
    simSettings.firstPass = 0;
    implicitSolver.state = 0;
    optimizeMode = 0;
    simStopCode = 0;
    runState = RunState{};
}

struct RunFixture : ::testing::Test {
    void SetUp() override {
        resetWindowSystem();
        resetDiagramState();
        plainSettings();
        trace = Trace{};
        act = nullptr;
    }
    void TearDown() override {
        clearPreparedRun();
        clearDiagram();
        resetWindowSystem();
    }
};

} // namespace runtest
