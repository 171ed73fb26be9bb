// Making and freeing blocks: n gain blocks are made into the global table
// and freed again from the end, as clearing a diagram does. The cost per
// block must not grow with n.
#include "sim/model/block_types.h"
#include "sim/model/global_table.h"
#include "sim/model/lists.h"
#include "sim/model/node.h"

#include <benchmark/benchmark.h>

#include <vector>

static void MakeAndFreeBlocks(benchmark::State& state) {
    NodeGenInfo* row = getNodeGenInfoFromName("gain");
    std::vector<Node*> nodes(state.range(0));
    for (auto _ : state) {
        for (Node*& node : nodes)
            node = makeNode(row, 0, 0, -1, -1);
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            RmGlbNd(*it);
            freeNode(*it);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(MakeAndFreeBlocks)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
