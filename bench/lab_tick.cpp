// One exchange tick of the cluster tool as the lab runs it, headless: the
// lab's forms with the cluster tool's setup, a run marked going, the real
// exchange library, and this process standing in for the model (its
// output blocks publish a fresh value set before each tick: pressures
// drifting through their decades, the gates' and valves' state word
// changing, the wafer moving, the film growing). A tick is the link's
// exchange: SendInputs (the cluster's controls into the input buffer),
// PassToDravel and PassFromDravel, DisplayOutputs (gauges, wafer, state
// bits, thickness, clock, and the CVD state window when it is shown); then
// what it invalidated is painted. Target: under 1 ms, and no allocation in
// the exchange itself.
#include "lab/CVDStateForm.h"
#include "lab/ClockForm.h"
#include "lab/DLLConnect.h"
#include "lab/LabProgram.h"
#include "lab/MainForm.h"
#include "lab/SimEngine.h"
#include "lab/Utils.h"
#include "platform/forms/Application.h"
#include "platform/forms/FormsTest.h"
#include "platform/library.h"
#include "sim/userblock.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <unistd.h>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

} // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p); // NOLINT: operator new above takes its memory from malloc
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

static void ClusterToolExchangeTick(benchmark::State& state) {
    // A section and a DDE directory of this run alone.
    std::string runtime =
        std::filesystem::temp_directory_path() / ("bench_lab_tick_" + std::to_string(getpid()));
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("DRAVEL_GENERAL_TAG", ("bench" + std::to_string(getpid())).c_str(), 1);
    SetProgramPath(std::string(DRAVEL_BIN_DIR) + "/kestrova3");
    resetWindowSystem();
    auto app = std::make_unique<TApplication>();
    TMainForm* form = CreateLabForms(*app);
    form->Show();
    // Argument 2: the CVD state window is shown too (three bar charts to fill).
    if (state.range(1)) CVDStateForm->Show();
    ClockForm->Show();
    PumpMessages();
    TDLLConnect* link = form->DLLConnect;
    // The model's side of the same library: its output blocks and the
    // display step after which a value set is published.
    HMODULE general = LoadLibrary((std::string(DRAVEL_BIN_DIR) + "/libgeneral.so").c_str());
    auto dxout = reinterpret_cast<UserBlockFunc>(GetProcAddress(general, "DXout"));
    auto event = reinterpret_cast<void (*)(int, int, int)>(GetProcAddress(general, "dxmEvent"));
    if (!form->CurrentEngine || !link->LibraryBound() || !dxout || !event) {
        state.SkipWithError("the lab's setup or the exchange library is missing");
        return;
    }
    auto publish = [&](int slot, double value) {
        double param[1] = {double(slot)}, input[1] = {value}, own[1] = {0};
        dxout(param, input, own);
    };
    // A run is going: the veil is gone.
    SimRunning = true;
    form->UpdateSimControls();
    // Argument 1: the model's values change every tick; 0: they stand, so
    // the controls have nothing to redraw and what is counted is the link's
    // and the map's own work.
    bool changing = state.range(0) != 0;
    long tick = 0, exchangeAllocations = 0;
    double exchangeSeconds = 0;
    for (auto _ : state) {
        if (changing || tick == 0) ++tick;
        for (int g = 1; g <= 6; g++)
            publish(g, (1 + (tick + g) % 90 / 10.0) * (tick % 50 == 0 ? 1e-3 : 1e-6));
        publish(0, double((tick / 20) % 1024));
        publish(8, double(1 << (tick / 30 % 4)));
        publish(9, double(tick % 700));
        publish(10, 0.01 * double(tick % 100));
        publish(11, 0.1 * double(tick));
        publish(30, 0.1 * double(tick));
        event(4025, 0, 0);
        auto start = std::chrono::steady_clock::now();
        allocations = 0;
        counting = true;
        link->Exchange();
        counting = false;
        exchangeAllocations += allocations;
        exchangeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        PumpMessages();
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["allocations_per_exchange"] =
        benchmark::Counter(double(exchangeAllocations), benchmark::Counter::kAvgIterations);
    state.counters["exchange_us"] =
        benchmark::Counter(exchangeSeconds * 1e6, benchmark::Counter::kAvgIterations);
    SimRunning = false;
    app.reset();
    resetWindowSystem();
    std::filesystem::remove_all(runtime);
}
BENCHMARK(ClusterToolExchangeTick)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
