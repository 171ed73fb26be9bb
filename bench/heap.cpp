// The simulator heap against the C library's allocator in the same run:
// one block at a time and batches of live blocks, for the small sizes that
// make up most of a diagram and for large ones. galloc hands out zero-filled
// blocks, so calloc is measured beside malloc.
#include "sim/model/heap.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int BATCH = 1000;

struct Heap {
    static void* get(size_t n) { return galloc(n); }
    static void put(void* p) { gfree(p); }
};
struct Malloc {
    static void* get(size_t n) { return std::malloc(n); }
    static void put(void* p) { std::free(p); }
};
struct Calloc {
    static void* get(size_t n) { return std::calloc(1, n); }
    static void put(void* p) { std::free(p); }
};

template <class A> void OneAtATime(benchmark::State& state) {
    size_t size = (size_t)state.range(0);
    for (auto _ : state) {
        void* p = A::get(size);
        benchmark::DoNotOptimize(p);
        A::put(p);
    }
    state.SetItemsProcessed(state.iterations());
}

// A thousand blocks of mixed small sizes live at once, freed in reverse.
template <class A> void Batch(benchmark::State& state) {
    size_t size = (size_t)state.range(0);
    std::vector<void*> blocks(BATCH);
    for (auto _ : state) {
        for (int i = 0; i < BATCH; i++)
            blocks[i] = A::get(size + (size_t)(i % 4) * 8);
        benchmark::DoNotOptimize(blocks.data());
        for (int i = BATCH - 1; i >= 0; i--)
            A::put(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}

#define SIZES Arg(8)->Arg(24)->Arg(64)->Arg(96)
BENCHMARK_TEMPLATE(OneAtATime, Heap)->SIZES;
BENCHMARK_TEMPLATE(OneAtATime, Malloc)->SIZES;
BENCHMARK_TEMPLATE(OneAtATime, Calloc)->SIZES;
BENCHMARK_TEMPLATE(Batch, Heap)->SIZES;
BENCHMARK_TEMPLATE(Batch, Malloc)->SIZES;
BENCHMARK_TEMPLATE(Batch, Calloc)->SIZES;
BENCHMARK_TEMPLATE(OneAtATime, Heap)->Arg(1024)->Arg(100000);
BENCHMARK_TEMPLATE(OneAtATime, Malloc)->Arg(1024)->Arg(100000);
BENCHMARK_TEMPLATE(OneAtATime, Calloc)->Arg(1024)->Arg(100000);

} // namespace
