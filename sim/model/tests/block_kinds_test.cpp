// The per-kind table: a kind's dialog is reached through its row, and a
// kind without one counts as declined.
#include "sim/engine/tests/test_diagram.h"
#include "sim/model/block_kinds.h"

#include <gtest/gtest.h>

using testdiagram::makeBlock;
using testdiagram::resetDiagramState;

namespace {

Node* dialogOpenedFor;

int confirmingDialog(Node* node) {
    dialogOpenedFor = node;
    return 1;
}

} // namespace

TEST(BlockKinds, ABlocksDialogIsItsKinds) {
    resetDiagramState();
    Node* comment = makeBlock("comment");
    Node* gain = makeBlock("gain");
    BlockKindHooks hooks{};
    hooks.dialog = confirmingDialog;
    registerBlockKind(comment->nodeType, hooks);
    EXPECT_EQ(openBlockDialog(comment), 1);
    EXPECT_EQ(dialogOpenedFor, comment);
    dialogOpenedFor = nullptr;
    EXPECT_EQ(openBlockDialog(gain), 0);
    EXPECT_EQ(openBlockDialog(nullptr), 0);
    EXPECT_EQ(dialogOpenedFor, nullptr);
    // A later registration without a dialog keeps it.
    registerBlockKind(comment->nodeType, BlockKindHooks{});
    EXPECT_EQ(openBlockDialog(comment), 1);
    resetDiagramState();
}

TEST(BlockKinds, KindsOutOfRangeHaveNoHooks) {
    BlockKindHooks hooks{};
    hooks.dialog = confirmingDialog;
    registerBlockKind(-1, hooks);
    registerBlockKind(BLOCK_KIND_COUNT, hooks);
    EXPECT_EQ(blockKindHooks(-1).dialog, nullptr);
    EXPECT_EQ(blockKindHooks(BLOCK_KIND_COUNT).dialog, nullptr);
    EXPECT_EQ(blockKindHooks(static_cast<const NodeGenInfo*>(nullptr)).dialog, nullptr);
}
