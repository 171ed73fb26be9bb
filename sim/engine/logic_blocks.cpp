// Comparison and logic blocks. Every result is the integer 1 or 0, written
// through setBlockOutput so that the T_INT output these kinds are made with
// holds an integer. Comparisons read both inputs as doubles; the logic
// blocks work on the integer values of their inputs (doubles truncated
// toward zero, unconnected inputs 0) and combine them bitwise.
#include "sim/engine/arith_blocks.h"

#include "sim/engine/block_library.h"
#include "sim/model/block_kinds.h"
#include "sim/model/node.h"

template <typename Compare> static int compareInputs(Node* node, Compare compare) {
    setBlockOutput(node, compare(inputValue(node, 1), inputValue(node, 2)) ? 1 : 0);
    return 0;
}

int greaterBlockFunc(Node* node) {
    return compareInputs(node, [](double x, double y) { return x > y; });
}

int lessBlockFunc(Node* node) {
    return compareInputs(node, [](double x, double y) { return x < y; });
}

int greaterEqualBlockFunc(Node* node) {
    return compareInputs(node, [](double x, double y) { return x >= y; });
}

int lessEqualBlockFunc(Node* node) {
    return compareInputs(node, [](double x, double y) { return x <= y; });
}

int equalBlockFunc(Node* node) {
    return compareInputs(node, [](double x, double y) { return x == y; });
}

int notEqualBlockFunc(Node* node) {
    return compareInputs(node, [](double x, double y) { return x != y; });
}

// An unconnected input after the first clears every bit.
int andBlockFunc(Node* node) {
    int32_t bits = inputInteger(node, 1);
    for (int i = 2; i <= blockInputCount(node); i++)
        bits = blockInput(node, i) ? bits & inputInteger(node, i) : 0;
    setBlockOutput(node, bits);
    return 0;
}

// OR and XOR skip unconnected inputs; with none connected the result is 0.
template <typename Combine> static int combineConnected(Node* node, Combine combine) {
    int32_t bits = 0;
    for (int i = 1; i <= blockInputCount(node); i++)
        if (blockInput(node, i)) bits = combine(bits, inputInteger(node, i));
    setBlockOutput(node, bits);
    return 0;
}

int orBlockFunc(Node* node) {
    return combineConnected(node, [](int32_t a, int32_t b) { return a | b; });
}

int xorBlockFunc(Node* node) {
    return combineConnected(node, [](int32_t a, int32_t b) { return a ^ b; });
}

int notBlockFunc(Node* node) {
    setBlockOutput(node, inputInteger(node, 1) == 0 ? 1 : 0);
    return 0;
}

void registerLogicBlocks() {
    static const BlockFuncRow rows[] = {
        {">", greaterBlockFunc},    {"<", lessBlockFunc},   {">=", greaterEqualBlockFunc},
        {"<=", lessEqualBlockFunc}, {"==", equalBlockFunc}, {"!=", notEqualBlockFunc},
        {"and", andBlockFunc},      {"not", notBlockFunc},  {"or", orBlockFunc},
        {"xor", xorBlockFunc},
    };
    registerBlockFuncs(rows);
}
