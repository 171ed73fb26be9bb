// Reading and writing diagrams of 1,000, 10,000 and 100,000 wired gain
// blocks; the counters report time per block, which must stay flat.
#include "sim/model/compounds.h"
#include "sim/model/diagram_file.h"
#include "sim/model/global_table.h"
#include "sim/model/streams.h"

#include <benchmark/benchmark.h>

#include <string>

static std::string diagramText(int blocks) {
    std::string text = "Pc=" + std::to_string(blocks) + "\n";
    for (int i = 1; i <= blocks; i++) text += "N." + std::to_string(i) + "=\"gain\"(2)@" + std::to_string(i % 900) + "x10\n";
    for (int i = 2; i <= blocks; i++) text += "I." + std::to_string(i) + ".i1=" + std::to_string(i - 1) + ".o1\n";
    return text;
}

static void BM_ReadDiagram(benchmark::State& state) {
    makeTopCompound();
    std::string text = diagramText(int(state.range(0)));
    for (auto _ : state) {
        clearDiagram();
        fileOpen(text.c_str(), STREAM_STRING);
        readDiagramFile(nullptr, READ_FULL, nullptr, nullptr);
        fileClose();
    }
    clearDiagram();
    state.counters["per_block"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

static void BM_WriteDiagram(benchmark::State& state) {
    makeTopCompound();
    clearDiagram();
    std::string text = diagramText(int(state.range(0)));
    fileOpen(text.c_str(), STREAM_STRING);
    readDiagramFile(nullptr, READ_FULL, nullptr, nullptr);
    fileClose();
    for (auto _ : state) {
        fileCreate("/tmp/bench_diagram_files.dxm");
        writeDiagramFile("/tmp/bench_diagram_files.dxm");
        fileClose();
    }
    clearDiagram();
    state.counters["per_block"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ReadDiagram)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDiagram)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
