// Tracing a source through a chain of nested compounds and variables. Level
// i is a compound inside level i - 1: its input pass-through, fed by the
// reader of the variable of the level above, writes the variable "v<i>",
// whose reader feeds the next level. The walk from the last reader's user
// back to the constant at the top takes one step per level, so its cost
// must grow linearly with the depth.
#include "sim/model/tracing.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_types.h"
#include "sim/model/cloning.h"
#include "sim/model/compounds.h"
#include "sim/model/lists.h"
#include "sim/model/names.h"
#include "sim/model/node.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

Node* make(const char* type, int in = -1, int out = -1) {
    return makeNode(getNodeGenInfoFromName(type), 0, 0, in, out);
}

void join(Node* compound, Node* member) {
    setParent(member, compound);
    addListMemberAlloc(&compoundRecord(compound)->members, member);
}

// Builds the chain and returns the block whose input 1 the walk resolves.
Node* buildChain(int depth) {
    makeTopCompound();
    clearDiagram();
    Node* source = make("const");
    Node* feed = source;
    Node* level = nullptr;
    for (int i = 0; i < depth; i++) {
        Node* compound = makeNode(&compoundNodeGenInfo, 0, 0, 1, 0);
        if (level) join(level, compound);
        std::string name = "v" + std::to_string(i);
        Node* writer = make("variable");
        Node* reader = make("variable");
        setNodeName(writer, name.c_str());
        setNodeName(reader, name.c_str());
        join(compound, writer);
        join(compound, reader);
        nodeConnect(feed, 1, 0, compound, 1, 1);
        linkWarts(getInputWart(compound, 1), getInputWart(writer, 1));
        bindVariableNode(writer);
        bindVariableNode(reader);
        feed = reader;
        level = compound;
    }
    Node* user = make("gain");
    join(level, user);
    nodeConnect(feed, 1, 0, user, 1, 1);
    return user;
}

void BM_TraceThroughCompoundsAndVariables(benchmark::State& state) {
    int depth = int(state.range(0));
    Node* user = buildChain(depth);
    Wart* expected = getOutputWart(static_cast<Node*>(globalNodes.items[0]), 1);
    for (auto _ : state) {
        Wart* source = getIndirectInputWart(user, 1);
        if (source != expected) state.SkipWithError("the walk did not reach the constant");
        benchmark::DoNotOptimize(source);
    }
    state.SetComplexityN(depth);
    clearDiagram();
}

BENCHMARK(BM_TraceThroughCompoundsAndVariables)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Complexity(benchmark::oN);

} // namespace
