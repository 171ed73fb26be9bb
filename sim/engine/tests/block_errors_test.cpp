// Error marks: the block and every enclosing compound are marked, a message
// comes once per block, the current block, and the sink list's exclusions.
#include "platform/msgbox.h"
#include "sim/engine/tests/test_diagram.h"
#include "sim/model/block_errors.h"
#include "sim/model/block_types.h"
#include "sim/model/compounds.h"
#include "sim/model/global_table.h"
#include "sim/model/node.h"

#include <gtest/gtest.h>

using testdiagram::resetDiagramState;

using testdiagram::makeBlock;

namespace {

// Keeps the previous mode and puts it back on leaving the scope, even when an ASSERT ends the test
// early. It must be a named local, as a temporary would restore the mode at once.
struct Detached {
    int saved = setDetachedNodeMode(DETACH_INTERNAL);
    ~Detached() { setDetachedNodeMode(saved); }
};

} // namespace

TEST(BlockErrors, MarkReachesEveryEnclosingCompound) {
    resetDiagramState();
    Node* outer = makeNode(&compoundNodeGenInfo, 0, 0, 0, 0);
    Node* inner = makeNode(&compoundNodeGenInfo, 0, 0, 0, 0);
    Node* gain = makeBlock("gain");
    // The null parent ends the chain gain, inner, outer along which the mark climbs.
    outer->parent = nullptr;
    inner->parent = outer;
    gain->parent = inner;
    setNodeErr(gain);
    EXPECT_TRUE(gain->errorMark && inner->errorMark && outer->errorMark);

    // The answer must be queued before the call, because a null node raises an assertion box.
    queueMessageBoxAnswers({IDIGNORE});
    setNodeErr(nullptr);
    ASSERT_EQ(messageBoxLog().size(), 1u);
    // Finding the text at position 0 makes this a prefix test, which leaves the line number at the
    // end open.
    EXPECT_EQ(messageBoxLog()[0].text.rfind("Assert fail(n), file WALKTREE, line ", 0), 0u);
    clearDiagram();
}

TEST(BlockErrors, MessageOncePerBlock) {
    Detached detached;
    clearMessageBoxLog();
    Node* gain = makeBlock("gain");
    gain->parent = nullptr;
    queueMessageBoxAnswers({IDIGNORE});
    // The percent sign shows that the message is displayed as it stands and not used as a format
    // string.
    setNodeErrMsg(gain, "100% wrong");
    setNodeErrMsg(gain, "100% wrong");
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, "100% wrong");
    // The mask drops the icon and default-button bits, leaving the button set.
    EXPECT_EQ(messageBoxLog()[0].type & MB_TYPEMASK, MB_ABORTRETRYIGNORE);
    EXPECT_TRUE(gain->errorMark);
}

TEST(BlockErrors, BlockErrMarksTheCurrentBlock) {
    Detached detached;
    Node* gain = makeBlock("gain");
    gain->parent = nullptr;
    setCurrentNode(nullptr);
    // With no current block the call marks nothing.
    setBlockErr();
    EXPECT_FALSE(gain->errorMark);
    setCurrentNode(gain);
    EXPECT_EQ(getCurrentNode(), gain);
    setBlockErr();
    EXPECT_TRUE(gain->errorMark);
    setCurrentNode(nullptr);
}

TEST(BlockErrors, SinkListSkipsCommentsCompoundsAndLabels) {
    Detached detached;
    // The list is global and may hold nodes from earlier tests.
    clearSinkNodes();
    Node* plot = makeBlock("plot");
    addSinkNode(makeBlock("comment"));
    addSinkNode(makeBlock("label"));
    addSinkNode(makeNode(&compoundNodeGenInfo, 0, 0, 0, 0));
    addSinkNode(plot);
    ASSERT_EQ(sinkNodeList.curSize, 1u);
    EXPECT_EQ(sinkNodeList.items[0], plot);
    removeSinkNode(plot);
    EXPECT_EQ(sinkNodeList.curSize, 0u);
    // Added again so that clearSinkNodes has an entry to remove.
    addSinkNode(plot);
    clearSinkNodes();
    EXPECT_EQ(sinkNodeList.curSize, 0u);
}
