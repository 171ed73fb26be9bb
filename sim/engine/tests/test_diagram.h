// What the simulator's test binaries share to build their diagrams: one
// reset of the whole diagram state, making a block from the block-type table
// and wiring an output to an input.
#pragma once

#include "platform/msgbox.h"
#include "sim/engine/exec_order.h"
#include "sim/engine/settings_reset.h"
#include "sim/model/block_types.h"
#include "sim/model/cloning.h"
#include "sim/model/compounds.h"
#include "sim/model/connection_types.h"
#include "sim/model/diagram_format.h"
#include "sim/model/diagram_state.h"
#include "sim/model/node.h"
#include "sim/model/selection.h"
#include "sim/model/sim_settings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace testdiagram {

// Everything a diagram leaves behind goes, as before a test's own set-up:
// the last run's preparation, the selection and every block (under a fresh
// top compound), the password and lock, the connection types, the version
// its names were read by, the user blocks' carried data, its settings (the
// new-diagram template again) and the implicit solver's, and the boxes
// logged so far.
inline void resetDiagramState() {
    clearPreparedRun();
    makeTopCompound();
    clearSelection();
    clearDiagram();
    resetDiagramLock();
    resetConnectionTypes();
    resetDiagramTypeVersion();
    forgetAllCarried();
    newDiagramSimSettings();
    resetImplicitSolver();
    clearMessageBoxLog();
}

// A block of the type's row ("Compound": the compound row) at (x, y); an
// input or output count of -1 takes the row's. A type without a row fails
// the test and gives null.
inline Node* makeBlockAt(const char* type, int x, int y, int inputs = -1, int outputs = -1) {
    NodeGenInfo* row =
        std::strcmp(type, "Compound") == 0 ? &compoundNodeGenInfo : getNodeGenInfoFromName(type);
    EXPECT_NE(row, nullptr) << type;
    return row ? makeNode(row, x, y, inputs, outputs) : nullptr;
}

inline Node* makeBlock(const char* type, int inputs = -1, int outputs = -1) {
    return makeBlockAt(type, 0, 0, inputs, outputs);
}

// Output outPort of from feeds input inPort of to (port 0: the control input).
inline void wireBlocks(Node* from, int outPort, Node* to, int inPort) {
    nodeConnect(from, outPort, 0, to, inPort, 1);
}

} // namespace testdiagram
