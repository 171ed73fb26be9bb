// Matrix product and Gauss-Jordan inversion at orders 8, 64 and 256, each
// beside a plain loop doing the same arithmetic on std::vector storage (a
// double-precision product, and elimination without pivoting on the same
// diagonally dominant matrix), so one run shows what the library's extended
// precision sums, pivot search and bounds discipline cost.
#include "sim/model/matrix.h"
#include "sim/model/heap.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A diagonally dominant n x n matrix with varied entries.
void fillDominant(double* el, int n) {
    unsigned state = 12345;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            state = state * 214013 + 2531011;
            el[i + n * j] = ((state >> 16) & 0x7FFF) / 32768.0 - 0.5 + (i == j ? n : 0);
        }
}

void libraryProduct(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    MATRIX *a = matDecl(n, n), *b = matDecl(n, n), *c = matDecl(n, n);
    fillDominant(a->el, n);
    fillDominant(b->el, n);
    for (auto _ : state) {
        matMul(c, a, b);
        benchmark::DoNotOptimize(c->el[0]);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n) * n * n);
    gfree(a), gfree(b), gfree(c);
}

void plainProduct(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> a(n * n), b(n * n), c(n * n);
    fillDominant(a.data(), n);
    fillDominant(b.data(), n);
    for (auto _ : state) {
        for (int j = 0; j < n; j++)
            for (int i = 0; i < n; i++) {
                double sum = 0;
                for (int k = 0; k < n; k++)
                    sum += a[i + n * k] * b[k + n * j];
                c[i + n * j] = sum;
            }
        benchmark::DoNotOptimize(c[0]);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n) * n * n);
}

void libraryInverse(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    MATRIX *source = matDecl(n, n), *a = matDecl(n, n);
    fillDominant(source->el, n);
    for (auto _ : state) {
        matCopy(a, source);
        benchmark::DoNotOptimize(gaussJordan(a, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n) * n * n);
    gfree(source), gfree(a);
}

void plainInverse(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> source(n * n), a(n * n);
    fillDominant(source.data(), n);
    for (auto _ : state) {
        a = source;
        for (int p = 0; p < n; p++) {
            const double inv = 1 / a[p + n * p];
            a[p + n * p] = 1;
            for (int l = 0; l < n; l++)
                a[p + n * l] *= inv;
            for (int l = 0; l < n; l++) {
                const double pivotRow = a[p + n * l];
                for (int r = 0; r < n; r++)
                    if (r != p && l != p) a[r + n * l] -= pivotRow * a[r + n * p];
            }
            for (int r = 0; r < n; r++)
                if (r != p) a[r + n * p] *= -inv;
        }
        benchmark::DoNotOptimize(a[0]);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n) * n * n);
}

} // namespace

BENCHMARK(libraryProduct)->Arg(8)->Arg(64)->Arg(256);
BENCHMARK(plainProduct)->Arg(8)->Arg(64)->Arg(256);
BENCHMARK(libraryInverse)->Arg(8)->Arg(64)->Arg(256);
BENCHMARK(plainInverse)->Arg(8)->Arg(64)->Arg(256);
