// The engine's cost per step against a hand-written loop of the same
// equations. The reference diagram is a damped second-order system, x'' =
// k u - 2 zeta w x' - w^2 x, driven by a unit step: step, a three-input
// sum, three gains, two integrators and a sink whose evaluation does
// nothing, run for 1,000,000 RK4 steps with no display. The "ratio" counter
// of EngineSecondOrderRK4 is its time over the hand-written loop's, measured
// in the same process; the run starts on the compiled list and takes the
// machine code when it is ready, as every run does. ProgramSecondOrderRK4
// starts the program (dravel32 -re) on the same system for 10^7 steps, and
// its ratio is over this binary's hand-written loop of 10^7 steps;
// ProgramEmptyDiagram starts it on an empty diagram. Chains of 10,000 and
// 100,000 gains show the cost of one block evaluation when the list is
// long, and MachineCodeOfAThousandBlocks what compiling a 1,000-block list
// costs.
#include "sim/engine/exec_order.h"
#include "sim/engine/machine_code.h"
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

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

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
BENCHMARK(ChainOfGains)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// const -> 1,000 gains -> integrator -> sink: the time from the first step
// of a run to its machine code, each time compiled afresh.
void MachineCodeOfAThousandBlocks(benchmark::State& state) {
    makeTopCompound();
    clearDiagram();
    Node* previous = make("const");
    for (int i = 0; i < 1000; i++) {
        Node* g = gain(1.0);
        wire(previous, g, 1);
        previous = g;
    }
    Node* integ = make("integrator");
    wire(previous, integ, 1);
    wire(integ, quietSink(), 1);
    setenv("DRAVEL_EVALUATION", "list", 1);
    settings(INTEG_RK4, STEP / 2);
    simGo(); // the generator loaded and initialised before the timing
    setenv("DRAVEL_EVALUATION", "machine", 1);
    simGo();
    double listSeconds = 0, machineSeconds = 0;
    for (auto _ : state) {
        resetMachineCodeForTest();
        setenv("DRAVEL_EVALUATION", "list", 1);
        settings(INTEG_RK4, STEP / 2);
        auto start = std::chrono::steady_clock::now();
        simGo();
        auto middle = std::chrono::steady_clock::now();
        setenv("DRAVEL_EVALUATION", "machine", 1);
        settings(INTEG_RK4, STEP / 2);
        simGo();
        auto end = std::chrono::steady_clock::now();
        listSeconds += std::chrono::duration<double>(middle - start).count();
        machineSeconds += std::chrono::duration<double>(end - middle).count();
    }
    unsetenv("DRAVEL_EVALUATION");
    state.counters["compile_ms"] = (machineSeconds - listSeconds) * 1000 / double(state.iterations());
    clearPreparedRun();
    clearDiagram();
}
BENCHMARK(MachineCodeOfAThousandBlocks)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- The program ----

namespace fs = std::filesystem;

struct ProgramDir {
    fs::path dir = fs::temp_directory_path() / ("bench_engine." + std::to_string(getpid()));
    ProgramDir() { fs::create_directories(dir / "config"); }
    ~ProgramDir() { fs::remove_all(dir); }
};

const char* const SECOND_ORDER_FILE = "; Dravel Block Diagram Format (DBDF)\r\n"
                                      "PV=2.000\r\nPS=0\r\nPE=99999.995\r\nPP=0.01\r\nPI=173\r\n"
                                      "N.1=\"step\"(0,1)@20x40\r\n"
                                      "N.2=\"gain\"(4)@80x40\r\n"
                                      "N.3=\"summingJunction\"@140x40#3,1\r\n"
                                      "N.4=\"integrator\"(0,0,0)@200x40\r\n"
                                      "N.5=\"integrator\"(0,0,0)@260x40\r\n"
                                      "N.6=\"gain\"(-1.2)@200x120\r\n"
                                      "N.7=\"gain\"(-4)@260x120\r\n"
                                      "N.8=\"plot\"@320x40#1,0\r\n"
                                      "I.2.i1=1.o1\r\nI.3.i1=2.o1\r\nI.3.i2=6.o1\r\nI.3.i3=7.o1\r\n"
                                      "I.4.i1=3.o1\r\nI.5.i1=4.o1\r\nI.6.i1=4.o1\r\nI.7.i1=5.o1\r\n"
                                      "I.8.i1=5.o1\r\n";

// Seconds of one `dravel32 -re file` from the start to the exit.
double programSeconds(const fs::path& settings, const fs::path& file) {
    std::string program = (fs::read_symlink("/proc/self/exe").parent_path() / "../bin/dravel32").string();
    std::string config = "XDG_CONFIG_HOME=" + settings.string();
    std::vector<char*> env;
    for (char** e = environ; *e; e++)
        if (std::string(*e).rfind("XDG_CONFIG_HOME=", 0) != 0 && std::string(*e).rfind("DISPLAY=", 0) != 0)
            env.push_back(*e);
    env.push_back(config.data());
    env.push_back(nullptr);
    std::string path = file.string();
    char re[] = "-re";
    char* argv[] = {program.data(), re, path.data(), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, env.data()) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void ProgramSecondOrderRK4(benchmark::State& state) {
    ProgramDir place;
    fs::path file = place.dir / "second.dxm";
    std::ofstream(file, std::ios::binary) << SECOND_ORDER_FILE;
    double seconds = 0;
    for (auto _ : state) {
        double s = programSeconds(place.dir / "config", file);
        if (s < 0) {
            state.SkipWithError("dravel32 -re failed");
            return;
        }
        seconds += s;
    }
    double hand = secondsOf(handWrittenRK4, 10 * STEPS);
    state.counters["ratio"] = seconds / double(state.iterations()) / hand;
    state.SetItemsProcessed(state.iterations() * 10 * STEPS);
}
BENCHMARK(ProgramSecondOrderRK4)->Unit(benchmark::kMillisecond)->Iterations(3);

void ProgramEmptyDiagram(benchmark::State& state) {
    ProgramDir place;
    fs::path file = place.dir / "empty.dxm";
    std::ofstream(file, std::ios::binary) << "; Dravel Block Diagram Format (DBDF)\r\nPV=2.000\r\n";
    for (auto _ : state) {
        double s = programSeconds(place.dir / "config", file);
        if (s < 0) {
            state.SkipWithError("dravel32 -re failed");
            return;
        }
        state.SetIterationTime(s);
    }
}
BENCHMARK(ProgramEmptyDiagram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
