// Reading numbers through the stream layer, as the diagram reader and the
// data-file blocks do: the same text of "%.14g" values from a string stream
// and from a text-mode disk file, in bytes of text per second.
#include "sim/model/streams.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr int VALUES = 20000;

const std::string& numberText() {
    static std::string text = [] {
        std::string t;
        char number[32];
        for (int i = 0; i < VALUES; i++) {
            std::snprintf(number, sizeof number, "%.14g%s", (i - VALUES / 2) * 0.0173 + 1e-7 * i,
                          i % 8 == 7 ? "\r\n" : " ");
            t += number;
        }
        return t;
    }();
    return text;
}

// Readers know how many numbers to take, as the file formats say.
void readAllNumbers(benchmark::State& state) {
    double value = 0, sum = 0;
    for (int i = 0; i < VALUES; i++) {
        tryReadDouble(&value);
        sum += value;
    }
    benchmark::DoNotOptimize(sum);
    if (getNonBlankC() != '\n' || getC() != STREAM_END) state.SkipWithError("stopped before the end");
}

void NumbersFromString(benchmark::State& state) {
    const std::string& text = numberText();
    for (auto _ : state) {
        fileOpen(text.c_str(), STREAM_STRING);
        readAllNumbers(state);
        fileClose();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}

void NumbersFromDisk(benchmark::State& state) {
    const std::string& text = numberText();
    char path[] = "/tmp/dravel-bench-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0 || write(fd, text.data(), text.size()) != (ssize_t)text.size()) state.SkipWithError("no file");
    close(fd);
    for (auto _ : state) {
        fileOpen(path, TEXT_MODE);
        readAllNumbers(state);
        fileClose();
    }
    unlink(path);
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}

BENCHMARK(NumbersFromString);
BENCHMARK(NumbersFromDisk);

} // namespace
