// A 10th-order transfer-function block's cost per step against a
// hand-written state update of the same order. The block, 1 over the
// product of (s + k) for k = 1 to 10, is fed by a constant and prepared as
// a run prepares it; each step is what the run loop does with it: the
// evaluation that takes its input and the step end that moves its state
// with the discretised model (x := Phi x + Psi u, y := C x). The hand loop
// does the same arithmetic on the block's own Phi, Psi and C in plain
// arrays. The "ratio" counter of TransferFunctionBlockPerStep is its time
// over the hand loop's, measured in the same process.
#include "sim/engine/linear_system.h"
#include "sim/engine/exec_order.h"
#include "sim/engine/run_hooks.h"
#include "sim/engine/signals.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_types.h"
#include "sim/model/cloning.h"
#include "sim/model/compounds.h"
#include "sim/model/heap.h"
#include "sim/model/matrix.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"
#include "sim/model/wart.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr int ORDER = 10;
constexpr double STEP = 0.01;
constexpr long STEPS = 1000000;

Node* make(const char* name, int nIn = -1, int nOut = -1) {
    return makeNode(getNodeGenInfoFromName(name), 0, 0, nIn, nOut);
}

void wire(Node* from, Node* to, int inPort) {
    linkWarts(static_cast<Wart*>(from->outputs.items[0]), static_cast<Wart*>(to->inputs.items[inPort - 1]));
}

// The denominator of the product of (s + k), highest power first.
std::vector<double> denominator() {
    std::vector<double> p{1.0};
    for (int k = 1; k <= ORDER; k++) {
        std::vector<double> next(p.size() + 1, 0.0);
        for (size_t i = 0; i < p.size(); i++) {
            next[i] += p[i];
            next[i + 1] += k * p[i];
        }
        p = next;
    }
    return p;
}

Node* preparedBlock() {
    makeTopCompound();
    clearDiagram();
    simSettings.rangeStart = simSettings.currentTime = 0;
    simSettings.stepSize = simSettings.displayStep = STEP;
    Node* input = make("const");
    setParam(input, 1, 1.0);
    setAuxParam(input, 1, 1.0);
    Node* tf = make("transferFunction");
    auto* s = static_cast<LinearSystemAux*>(tf->aux);
    std::vector<double> den = denominator();
    gfree(s->denominator.coefficients);
    s->denominator.coefficients = static_cast<double*>(galloc(den.size() * sizeof(double)));
    std::copy(den.begin(), den.end(), s->denominator.coefficients);
    s->denominator.count = int(den.size());
    s->numerator.coefficients[0] = 1.0;
    setupTransferFunction(tf);
    wire(input, tf, 1);
    wire(tf, make("display"), 1);
    buildExecutionOrder(false);
    initNodeForSim(input);
    input->nodeGenInfo->func(input);
    initNodeForSim(tf);
    return tf;
}

double blockSteps(Node* tf, long steps) {
    for (long k = 0; k < steps; k++) {
        linearSystemBlockFunc(tf);
        simSettings.currentTime += STEP;
        finishLinearSystemStep(tf);
    }
    return signalToDouble(sharedValueSlot(tf, 1));
}

struct HandModel {
    std::vector<double> phi, psi, c, x;
};

HandModel handModelOf(Node* tf) {
    const auto* s = static_cast<const LinearSystemAux*>(tf->aux);
    HandModel m;
    m.phi.assign(s->matPhi->el, s->matPhi->el + ORDER * ORDER);
    m.psi.assign(s->matPsi->el, s->matPsi->el + ORDER);
    m.c.assign(s->matC->el, s->matC->el + ORDER);
    m.x.assign(ORDER, 0.0);
    return m;
}

// x := Phi x + Psi u and y := C x, Phi column by column as the block keeps it.
double handSteps(HandModel& m, long steps) {
    double y = 0, w[ORDER];
    const double u = 1.0;
    for (long k = 0; k < steps; k++) {
        for (int i = 0; i < ORDER; i++)
            w[i] = m.psi[i] * u;
        for (int j = 0; j < ORDER; j++)
            for (int i = 0; i < ORDER; i++)
                w[i] += m.phi[i + ORDER * j] * m.x[j];
        y = 0;
        for (int i = 0; i < ORDER; i++) {
            m.x[i] = w[i];
            y += m.c[i] * w[i];
        }
        benchmark::DoNotOptimize(y);
    }
    return y;
}

void HandWrittenStateUpdate(benchmark::State& state) {
    Node* tf = preparedBlock();
    HandModel m = handModelOf(tf);
    for (auto _ : state)
        benchmark::DoNotOptimize(handSteps(m, STEPS));
    state.SetItemsProcessed(state.iterations() * STEPS);
    clearPreparedRun();
    clearDiagram();
}
BENCHMARK(HandWrittenStateUpdate)->Unit(benchmark::kMillisecond);

void TransferFunctionBlockPerStep(benchmark::State& state) {
    Node* tf = preparedBlock();
    HandModel m = handModelOf(tf);
    double blockSeconds = 0, y = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        y = blockSteps(tf, STEPS);
        blockSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(y);
    }
    auto start = std::chrono::steady_clock::now();
    double hand = handSteps(m, STEPS);
    double handSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["ratio"] = blockSeconds / double(state.iterations()) / handSeconds;
    state.counters["y_block"] = y;
    state.counters["y_hand"] = hand;
    state.SetItemsProcessed(state.iterations() * STEPS);
    clearPreparedRun();
    clearDiagram();
}
BENCHMARK(TransferFunctionBlockPerStep)->Unit(benchmark::kMillisecond);

} // namespace
