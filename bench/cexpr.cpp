// Evaluation of a typical real-valued dialog field, one million times: the
// text is scanned and evaluated from scratch at every call, as the dialogs
// do. x is an interpreter global so that the figure is the interpreter's own
// cost, without a diagram search.
#include "sim/cexpr/cexpr.h"

#include <benchmark/benchmark.h>

static void fieldExpression(benchmark::State& state) {
    C_expressionInit();
    C_defineDouble("x", 1.5);
    for (auto _ : state)
        benchmark::DoNotOptimize(C_expression("2*pi*sin(x/3)+1e-3"));
}
BENCHMARK(fieldExpression)->Iterations(1000000);
