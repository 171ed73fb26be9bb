// What the block-library tests share: detached blocks made from the table's
// rows, input Signals bound by hand as a run preparation would bind them,
// and settings put back to a known run state before each test.
#pragma once

#include "platform/msgbox.h"
#include "sim/engine/tests/test_diagram.h"
#include "sim/model/block_errors.h"
#include "sim/model/block_types.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/lists.h"
#include "sim/model/matrix.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace blocktest {

using testdiagram::makeBlock;

inline Signal dbl(double x) {
    Signal s{};
    s.type = T_DOUBLE;
    s.v.dbl = x;
    return s;
}

inline Signal integer(int32_t x) {
    Signal s{};
    s.type = T_INT;
    s.v.raw = 0xDEADBEEF00000000ull; // the high half is never read
    s.v.i32 = x;
    return s;
}

inline Signal matrixSignal(MATRIX* m) {
    Signal s{};
    s.type = T_MAT_DOUBLE;
    s.v.mat = m;
    return s;
}

// A column-major matrix from its elements.
inline MATRIX* matrixOf(int rows, int columns, std::initializer_list<double> elements) {
    MATRIX* m = matDecl(rows, columns);
    int i = 0;
    for (double x : elements)
        m->el[i++] = x;
    return m;
}

// Binds the given Signals (null: unconnected) to inputs 1, 2, ...
inline void feed(Node* node, std::initializer_list<Signal*> signals) {
    reserveList(&node->inputSignals, sizeof(void*), unsigned(signals.size()));
    node->inputSignals.curSize = unsigned(signals.size());
    unsigned i = 0;
    for (Signal* s : signals)
        node->inputSignals.items[i++] = s;
}

// Turns a block into a matrix block writing into out.
inline void makeMatrixBlock(Node* node, MATRIX* out) {
    node->signalType = T_MAT_DOUBLE;
    node->value.type = T_MAT_DOUBLE;
    node->value.v.mat = out;
}

inline double output(const Node* node) {
    if (node->value.type == T_INT) return node->value.v.i32;
    return node->value.v.dbl;
}

inline int evaluate(Node* node) {
    setCurrentNode(node);
    return node->nodeGenInfo->func(node);
}

inline std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : messageBoxLog())
        texts.push_back(box.text);
    return texts;
}

struct BlockTest : ::testing::Test {
    int savedDetach = setDetachedNodeMode(DETACH_INTERNAL);
    SimSettings savedSettings = simSettings;

    void SetUp() override {
        clearMessageBoxLog();
        simSettings.rangeStart = 0;
        simSettings.currentTime = 0;
        simSettings.stepSize = 0.01;
        simSettings.displayStep = 0.01;
        simSettings.firstPass = 0;
        simSettings.integrationMethod = INTEG_EULER;
        simSettings.viewFlags = 0;
    }
    void TearDown() override {
        setCurrentNode(nullptr);
        simSettings = savedSettings;
        setDetachedNodeMode(savedDetach);
    }
};

} // namespace blocktest
