// Reading and writing diagrams of 1,000, 10,000 and 100,000 blocks: a chain
// of wired gain blocks, and the same count packed into compounds of ten
// (one compound and nine members each), and compounds nested 1,000 to
// 100,000 deep. Opening a file of 2,000 and 20,000
// variable blocks, each name written by one and read by another, binds every
// variable to its partner by name. The counters report time per block,
// which must stay flat. Clearing the diagram between reads is not timed.
#include "sim/model/compounds.h"
#include "sim/model/diagram_file.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/streams.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

static std::string chainText(int blocks) {
    std::string text = "Pc=" + std::to_string(blocks) + "\n";
    for (int i = 1; i <= blocks; i++)
        text += "N." + std::to_string(i) + "=\"gain\"(2)@" + std::to_string(i % 900) + "x10\n";
    for (int i = 2; i <= blocks; i++)
        text += "I." + std::to_string(i) + ".i1=" + std::to_string(i - 1) + ".o1\n";
    return text;
}

static std::string compoundText(int blocks) {
    std::string text = "Pc=" + std::to_string(blocks) + "\n";
    for (int i = 1; i <= blocks; i++) {
        bool compound = i % 10 == 1;
        text += "N." + std::to_string(i) + (compound ? "=\"Compound\"@0x0<C>\n" : "=\"gain\"(2)@0x0<M>\n");
    }
    for (int c = 1; c <= blocks; c += 10) {
        text += "G." + std::to_string(c) + "=";
        for (int m = c + 1; m < c + 10 && m <= blocks; m++)
            text += std::to_string(m) + ",";
        text += "\n";
    }
    return text;
}

// Pairs of variables "v<k>": the reader of one pair feeds the writer of the next.
static std::string variableText(int blocks) {
    std::string text = "Pc=" + std::to_string(blocks) + "\n";
    for (int i = 1; i <= blocks; i++)
        text += "N." + std::to_string(i) + "=\"variable\"@" + std::to_string(i % 900) + "x10\nn=\"v" +
                std::to_string((i - 1) / 2) + "\"\n";
    for (int i = 3; i <= blocks; i += 2)
        text += "I." + std::to_string(i) + ".i1=" + std::to_string(i - 1) + ".o1\n";
    return text;
}

// Compounds nested as deep as the count, each holding the next and the
// innermost a gain block; the group lines come outermost first, as the
// writer gives them.
static std::string nestedText(int levels) {
    std::string text = "Pc=" + std::to_string(levels + 1) + "\n";
    for (int i = 1; i <= levels; i++)
        text += "N." + std::to_string(i) + (i == 1 ? "=\"Compound\"@0x0<C>\n" : "=\"Compound\"@0x0<CM>\n");
    text += "N." + std::to_string(levels + 1) + "=\"gain\"(2)@0x0<M>\n";
    for (int i = 1; i <= levels; i++)
        text += "G." + std::to_string(i) + "=" + std::to_string(i + 1) + ",\n";
    return text;
}

static void readText(const std::string& text) {
    fileOpen(text.c_str(), STREAM_STRING);
    readDiagramFile(nullptr, READ_FULL, nullptr, nullptr);
    fileClose();
}

static void perBlock(benchmark::State& state) {
    state.counters["per_block"] =
        benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

static void readBench(benchmark::State& state, std::string (*make)(int)) {
    makeTopCompound();
    std::string text = make(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        clearDiagram();
        state.ResumeTiming();
        readText(text);
    }
    clearDiagram();
    perBlock(state);
}

// Opened from a file, as a person opens one: the variables bind on reading.
static void openBench(benchmark::State& state, std::string (*make)(int)) {
    makeTopCompound();
    std::string path = "/tmp/bench_diagram_open_" + std::to_string(getpid()) + ".dxm";
    std::ofstream(path) << make(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        clearDiagram();
        state.ResumeTiming();
        readDiagramFile(path.c_str(), READ_FULL, nullptr, nullptr);
    }
    clearDiagram();
    unlink(path.c_str());
    perBlock(state);
}

static void writeBench(benchmark::State& state, std::string (*make)(int)) {
    makeTopCompound();
    clearDiagram();
    readText(make(int(state.range(0))));
    for (auto _ : state) {
        fileCreate("/tmp/bench_diagram_files.dxm");
        writeDiagramFile("/tmp/bench_diagram_files.dxm");
        fileClose();
    }
    clearDiagram();
    perBlock(state);
}

static void BM_ReadChain(benchmark::State& state) {
    readBench(state, chainText);
}
static void BM_WriteChain(benchmark::State& state) {
    writeBench(state, chainText);
}
static void BM_ReadCompounds(benchmark::State& state) {
    readBench(state, compoundText);
}
static void BM_WriteCompounds(benchmark::State& state) {
    writeBench(state, compoundText);
}

static void BM_OpenVariables(benchmark::State& state) {
    openBench(state, variableText);
}

// Heap taken per block by a read of a chain into an empty diagram: the bytes
// in use and the arenas the heap had to take. Both must stay flat as the
// count grows toward the block limit.
static double residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

static void BM_ReadChainMemory(benchmark::State& state) {
    makeTopCompound();
    clearDiagram();
    std::string text = chainText(int(state.range(0)));
    HeapUsage before{}, after{};
    double residentBefore = 0, residentAfter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearDiagram();
        before = heapUsage();
        residentBefore = residentBytes();
        state.ResumeTiming();
        readText(text);
        after = heapUsage();
        residentAfter = residentBytes();
    }
    clearDiagram();
    double blocks = double(state.range(0));
    state.counters["in_use_per_block"] = double(after.bytesInUse - before.bytesInUse) / blocks;
    state.counters["arenas"] = double(after.arenaCount);
    state.counters["resident_per_block"] = (residentAfter - residentBefore) / blocks;
    perBlock(state);
}

static void BM_ReadNestedCompounds(benchmark::State& state) {
    readBench(state, nestedText);
}

BENCHMARK(BM_ReadChain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteChain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCompounds)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCompounds)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenVariables)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadChainMemory)
    ->Arg(20000)
    ->Arg(100000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ReadNestedCompounds)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
