// The engine's cost per step against a hand-written loop of the same
// equations. The reference diagram is a damped second-order system, x'' =
// k u - 2 zeta w x' - w^2 x, driven by a unit step: step, a three-input
// sum, three gains, two integrators and a sink whose evaluation does
// nothing, run for 1,000,000 RK4 steps with no display. The "ratio" counter
// of EngineSecondOrderRK4 is its time over the hand-written loop's, measured
// in the same process. A chain of 10,000 gains shows the cost of one block
// evaluation when the list is long.
#include "sim/engine/exec_order.h"
#include "sim/engine/run_commands.h"
#include "sim/engine/run_state.h"
#include "sim/engine/signals.h"
#include "sim/model/block_types.h"
#include "sim/model/cloning.h"
#include "sim/model/compounds.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"
#include "sim/model/wart.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

constexpr double OMEGA = 2.0;
constexpr double ZETA = 0.3;
constexpr double STEP = 0.01;
constexpr long STEPS = 1000000;

Node* make(const char* name, int nIn = -1) {
    return makeNode(getNodeGenInfoFromName(name), 0, 0, nIn, -1);
}

void wire(Node* from, Node* to, int inPort) {
    linkWarts(static_cast<Wart*>(from->outputs.items[0]), static_cast<Wart*>(to->inputs.items[inPort - 1]));
}

Node* gain(double k) {
    Node* g = make("gain");
    setParam(g, 1, k);
    setAuxParam(g, 1, k);
    return g;
}

// A sink that is evaluated at each display pass and does nothing there.
Node* quietSink() {
    static NodeGenInfo row = [] {
        NodeGenInfo r = *getNodeGenInfoFromName("plot");
        r.func = nullBlockFunc;
        return r;
    }();
    return makeNode(&row, 0, 0, 1, 0);
}

void settings(int method, double end) {
    simSettings.rangeStart = simSettings.currentTime = 0;
    simSettings.rangeEnd = end;
    simSettings.stepSize = simSettings.displayStep = STEP;
    simSettings.integrationMethod = int16_t(method);
    simSettings.notifySimEnd = 0;
    simSettings.realTime = 0;
    simSettings.autoRestart = 0;
    simSettings.checkConnections = 0;
    simSettings.resumingCheckpoint = 0;
}

Node* buildSecondOrder() {
    makeTopCompound();
    clearDiagram();
    Node* u = make("step");
    Node* sum = make("summingJunction", 3);
    Node* v = make("integrator");
    Node* x = make("integrator");
    Node* input = gain(OMEGA * OMEGA);
    wire(u, input, 1);
    wire(input, sum, 1);
    Node* damping = gain(-2 * ZETA * OMEGA);
    Node* spring = gain(-OMEGA * OMEGA);
    wire(sum, v, 1);
    wire(v, x, 1);
    wire(v, damping, 1);
    wire(x, spring, 1);
    wire(damping, sum, 2);
    wire(spring, sum, 3);
    wire(x, quietSink(), 1);
    return x;
}

// The same equations, the same RK4 weights, written out by hand.
double handWrittenRK4(long steps) {
    double x = 0, v = 0;
    const double h = STEP;
    auto a = [](double px, double pv) {
        return OMEGA * OMEGA * 1.0 - 2 * ZETA * OMEGA * pv - OMEGA * OMEGA * px;
    };
    for (long k = 0; k < steps; k++) {
        double k1x = v, k1v = a(x, v);
        double k2x = v + h / 2 * k1v, k2v = a(x + h / 2 * k1x, v + h / 2 * k1v);
        double k3x = v + h / 2 * k2v, k3v = a(x + h / 2 * k2x, v + h / 2 * k2v);
        double k4x = v + h * k3v, k4v = a(x + h * k3x, v + h * k3v);
        x += h / 6 * (k1x + 2 * k2x + 2 * k3x + k4x);
        v += h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
        benchmark::DoNotOptimize(x);
    }
    return x;
}

double secondsOf(double (*loop)(long), long steps) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(loop(steps));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void HandWrittenSecondOrderRK4(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(handWrittenRK4(STEPS));
    state.SetItemsProcessed(state.iterations() * STEPS);
}
BENCHMARK(HandWrittenSecondOrderRK4)->Unit(benchmark::kMillisecond);

void EngineSecondOrderRK4(benchmark::State& state) {
    Node* x = buildSecondOrder();
    double engineSeconds = 0;
    for (auto _ : state) {
        settings(INTEG_RK4, STEP * (STEPS - 1) + STEP / 2);
        auto start = std::chrono::steady_clock::now();
        simGo();
        engineSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(x->value.v.dbl);
    }
    double hand = secondsOf(handWrittenRK4, STEPS);
    state.counters["ratio"] = engineSeconds / double(state.iterations()) / hand;
    state.counters["x_end"] = x->value.v.dbl;
    state.SetItemsProcessed(state.iterations() * STEPS);
    clearPreparedRun();
    clearDiagram();
}
BENCHMARK(EngineSecondOrderRK4)->Unit(benchmark::kMillisecond);

// const -> 10,000 gains -> sink, 100 Euler steps: no integrators, so each
// step is one walk of the 10,000-block execution list.
void ChainOfGains(benchmark::State& state) {
    makeTopCompound();
    clearDiagram();
    const int length = int(state.range(0));
    Node* previous = make("const");
    for (int i = 0; i < length; i++) {
        Node* g = gain(1.0);
        wire(previous, g, 1);
        previous = g;
    }
    wire(previous, quietSink(), 1);
    const long steps = 100;
    for (auto _ : state) {
        settings(INTEG_EULER, STEP * (steps - 1) + STEP / 2);
        simGo();
    }
    state.SetItemsProcessed(state.iterations() * steps * length);
    clearPreparedRun();
    clearDiagram();
}
BENCHMARK(ChainOfGains)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
