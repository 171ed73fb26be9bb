// Clear and Cut. Clear: the selected blocks go with their wires, and a vector they fed
// leaves the blocks downstream scalar again, so those can be wired to
// scalars at once.
#include "platform/msgbox.h"
#include "platform/window_test.h"
#include "sim/engine/tests/test_diagram.h"
#include "sim/model/block_types.h"
#include "sim/model/compounds.h"
#include "sim/model/global_table.h"
#include "sim/model/node.h"
#include "sim/model/selection.h"
#include "sim/model/wart.h"
#include "sim/model/wiring.h"
#include "sim/shell/commands.h"
#include "sim/shell/edit_commands.h"

#include <gtest/gtest.h>

using testdiagram::resetDiagramState;

using testdiagram::makeBlock;

namespace {

Wart* in(Node* node, int port) {
    return static_cast<Wart*>(node->inputs.items[port - 1]);
}

Wart* out(Node* node, int port) {
    return static_cast<Wart*>(node->outputs.items[port - 1]);
}

} // namespace

TEST(Clear, ABundleClearedLeavesTheBlocksItFedScalar) {
    resetWindowSystem();
    resetDiagramState();
    Node* bundle = makeBlock("scalarToVec");
    Node* gain = makeBlock("gain");
    Node* abs = makeBlock("abs");
    ASSERT_EQ(connectWarts(out(bundle, 1), in(gain, 1)), 1);
    ASSERT_EQ(connectWarts(out(gain, 1), in(abs, 1)), 1);
    ASSERT_EQ(gain->signalType, T_MAT_DOUBLE);

    toggleNodeSelection(bundle);
    removeSelection(204);
    EXPECT_EQ(gain->signalType, T_DOUBLE);
    EXPECT_EQ(abs->signalType, T_DOUBLE);
    EXPECT_FALSE(in(gain, 1)->source);
    EXPECT_EQ(connectWarts(out(makeBlock("const"), 1), in(gain, 1)), 1);
    EXPECT_TRUE(messageBoxLog().empty());
    clearDiagram();
}

// Cut copies before it clears: while there is no clipboard to copy to, it
// keeps the selected blocks and their wires, as Copy does.
TEST(Cut, KeepsTheBlocksWhileThereIsNoClipboard) {
    resetWindowSystem();
    resetDiagramState();
    Node* source = makeBlock("const");
    Node* gain = makeBlock("gain");
    ASSERT_EQ(connectWarts(out(source, 1), in(gain, 1)), 1);
    toggleNodeSelection(gain);
    removeSelection(CMD_CUT);
    EXPECT_EQ(getCurrentNodeCount(), 2);
    EXPECT_EQ(in(gain, 1)->source, out(source, 1));
    EXPECT_TRUE(hasSelection());
    EXPECT_TRUE(messageBoxLog().empty());
    clearDiagram();
}
