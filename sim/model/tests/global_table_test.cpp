// The global block table: IDs as positions, renumbering, detached modes,
// file placement and compaction, the block-count limit, and removal of a
// block whose ID does not match its position.
#include "tree_diagram.h"

#include "sim/model/block_errors.h"

namespace {

using GlobalTable = TreeTest;

// The tests below take nodes[i] to have ID i + 1, which holds only when the table is empty at the
// call. Each block is also entered in the current group.
std::vector<Node*> makeGains(int n) {
    std::vector<Node*> nodes;
    for (int i = 0; i < n; i++)
        nodes.push_back(makeNode(getNodeGenInfoFromName("gain"), 0, 0, -1, -1));
    return nodes;
}

// Position i must hold ID i + 1. Every entry is dereferenced, so call this only once the table has
// no holes, for instance after compactGlobalNodes.
void expectIdsArePositions() {
    for (unsigned i = 0; i < globalNodes.curSize; i++)
        EXPECT_EQ(static_cast<Node*>(globalNodes.items[i])->id, int(i) + 1) << "position " << i;
}

TEST_F(GlobalTable, RemovalRenumbersTheBlocksAfter) {
    std::vector<Node*> nodes = makeGains(5);
    EXPECT_EQ(getCurrentNodeCount(), 5);
    EXPECT_EQ(getNodeFromID(3), nodes[2]);
    // Removing ID 3 of 5 closes position 2: the blocks with IDs 4 and 5 move down one and become 3
    // and 4, while IDs 1 and 2 stay as they are.
    deleteNode(nodes[2], 1);
    EXPECT_EQ(nodes[3]->id, 3);
    EXPECT_EQ(nodes[4]->id, 4);
    EXPECT_EQ(getNodeFromID(4), nodes[4]);
    EXPECT_TRUE(messageBoxLog().empty());

    // ID 5 stands for position 4, one past the four entries left. The message names the position,
    // not the ID, and after Ignore the lookup returns null.
    queueMessageBoxAnswers({IDIGNORE});
    EXPECT_EQ(getNodeFromID(5), nullptr);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"requested element 4 from list globalNodes w/len 4"});
}

TEST_F(GlobalTable, DetachedBlocksAreNotEntered) {
    makeGains(2);
    // The setter returns the mode it replaces. Restoring that value matters, because blocks made
    // later would otherwise stay out of the table too.
    int previous = setDetachedNodeMode(DETACH_INTERNAL);
    EXPECT_EQ(previous, DETACH_NONE);
    Node* internal = makeNode(getNodeGenInfoFromName("gain"), 0, 0, -1, -1);
    EXPECT_EQ(setDetachedNodeMode(previous), DETACH_INTERNAL);
    // Table IDs start at 1, so 0 marks a block that has no position. Being in neither the table
    // nor the group, it has to be freed here directly.
    EXPECT_EQ(internal->id, 0);
    EXPECT_EQ(getCurrentNodeCount(), 2);
    EXPECT_EQ(findListMember(getCurrentGroup(), internal), -1);
    freeNode(internal);
}

TEST_F(GlobalTable, FilePlacementLeavesHolesUntilCompacted) {
    std::vector<Node*> nodes = makeGains(4);
    // ID 10 is position 9, so the count rises from 4 to 10. Positions 3 to 8 are left null, the
    // first of them being the one the block came from.
    moveNodeToID(nodes[3], 10);
    EXPECT_EQ(getCurrentNodeCount(), 10);
    EXPECT_EQ(nodes[3]->id, 10);
    for (unsigned i = 3; i < 9; i++)
        EXPECT_EQ(globalNodes.items[i], nullptr) << "position " << i;
    compactGlobalNodes(0);
    EXPECT_EQ(getCurrentNodeCount(), 4);
    EXPECT_EQ(nodes[3]->id, 4);
    expectIdsArePositions();
}

TEST_F(GlobalTable, CompactionFromAFirstIdLeavesTheBlocksBefore) {
    std::vector<Node*> nodes = makeGains(3);
    // The IDs are now 1, 6 and 8. Compacting from ID 2 closes the gaps from there on, giving 1, 2
    // and 3.
    moveNodeToID(nodes[1], 6);
    moveNodeToID(nodes[2], 8);
    compactGlobalNodes(2);
    EXPECT_EQ(getCurrentNodeCount(), 3);
    EXPECT_EQ(nodes[0]->id, 1);
    EXPECT_EQ(nodes[1]->id, 2);
    EXPECT_EQ(nodes[2]->id, 3);
    // A first ID beyond the table has no holes to close.
    compactGlobalNodes(10);
    EXPECT_EQ(getCurrentNodeCount(), 3);
    expectIdsArePositions();
}

TEST_F(GlobalTable, TheBlockBeyondTheLimitIsRefused) {
    // Fill the table with one block standing in every position.
    Node* filler = makeNode(getNodeGenInfoFromName("gain"), 0, 0, -1, -1);
    // The entries are written directly below, without the growth that adding a block brings, so
    // the array must have its full room first.
    reserveGlobalNodes(MAX_BLOCK_COUNT);
    for (unsigned i = 0; i < MAX_BLOCK_COUNT; i++)
        globalNodes.items[i] = filler;
    globalNodes.curSize = MAX_BLOCK_COUNT;
    HeapUsage before = heapUsage();
    queueMessageBoxAnswers({IDOK});
    try {
        makeNode(getNodeGenInfoFromName("abs"), 0, 0, -1, -1);
        ADD_FAILURE() << "the block was entered";
    } catch (const PanicError& error) {
        EXPECT_EQ(error.code, 7);
    }
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Sorry, Dravel/Tamsel32  Version 2.0k block count exceeded."});
    EXPECT_EQ(getCurrentNodeCount(), int(MAX_BLOCK_COUNT));
    // The refused block must leave nothing allocated, even though the exception cuts its creation
    // short.
    EXPECT_EQ(heapUsage().blocksInUse, before.blocksInUse);
    // Only one real block exists. With the count back at 1 it stands in the table once, and later
    // walks do not meet it again in every position.
    globalNodes.curSize = 1;
}

TEST_F(GlobalTable, RemovalFindsTheBlockItselfAfterAMismatch) {
    std::vector<Node*> nodes = makeGains(3);
    nodes[2]->id = 1; // a stale ID: position 0 holds another block
    queueMessageBoxAnswers({IDRETRY, IDIGNORE});
    RmGlbNd(nodes[2]);
    ASSERT_EQ(messageBoxLog().size(), 2u);
    EXPECT_EQ(messageBoxLog().at(0).text, "RmGlbNd: RMid=1 POSid=1");
    EXPECT_EQ(messageBoxLog().at(1).text.rfind("Assert fail(n2 == n), file UTIL, line ", 0), 0u);
    // The removal goes by the pointer when the ID misleads: nodes[2] leaves the table, and the
    // block at position 0 keeps its place.
    EXPECT_EQ(getCurrentNodeCount(), 2);
    EXPECT_EQ(getNodeFromID(1), nodes[0]);
    EXPECT_EQ(getNodeFromID(2), nodes[1]);
    EXPECT_EQ(findListMember(getCurrentGroup(), nodes[2]), -1);
    freeNode(nodes[2]);
}

TEST_F(GlobalTable, RemovalOfABlockNotInTheTableTouchesOnlyTheGroupAndSinkLists) {
    std::vector<Node*> nodes = makeGains(2);
    // The stray block is made detached, then given the ID of nodes[1] and put in the sink list and
    // group by hand.
    int mode = setDetachedNodeMode(DETACH_INTERNAL);
    Node* stray = makeNode(getNodeGenInfoFromName("display"), 0, 0, -1, -1);
    setDetachedNodeMode(mode);
    stray->id = 2;
    addSinkNode(stray);
    addListMember(getCurrentGroup(), stray);
    queueMessageBoxAnswers({IDRETRY, IDIGNORE});
    RmGlbNd(stray);
    EXPECT_EQ(messageBoxLog().at(0).text, "RmGlbNd: RMid=2 POSid=2");
    EXPECT_EQ(getCurrentNodeCount(), 2);
    EXPECT_EQ(getNodeFromID(2), nodes[1]);
    EXPECT_EQ(findListMember(&sinkNodeList, stray), -1);
    EXPECT_EQ(findListMember(getCurrentGroup(), stray), -1);
    freeNode(stray);
}

TEST_F(GlobalTable, BlocksWithoutOutputsFollowTheSinkList) {
    Node* display = makeNode(getNodeGenInfoFromName("display"), 0, 0, -1, -1);
    Node* gain = makeNode(getNodeGenInfoFromName("gain"), 0, 0, -1, -1);
    EXPECT_NE(findListMember(&sinkNodeList, display), -1);
    EXPECT_EQ(findListMember(&sinkNodeList, gain), -1);
    deleteNode(display, 1);
    EXPECT_EQ(findListMember(&sinkNodeList, display), -1);
}

TEST_F(GlobalTable, EmbeddedBlocksMoveBehindTheOthers) {
    std::vector<Node*> nodes = makeGains(6);
    // Blocks 1, 3 and 4 are marked, so the unmarked 2, 5 and 6 must fill positions 0 to 2. The
    // order within each half is not checked.
    for (int i : {0, 2, 3})
        nodes[i]->fromEmbedFile = 1;
    moveEmbeddedBlocksToEnd();
    expectIdsArePositions();
    for (unsigned i = 0; i < 3; i++)
        EXPECT_FALSE(static_cast<Node*>(globalNodes.items[i])->fromEmbedFile);
    for (unsigned i = 3; i < 6; i++)
        EXPECT_TRUE(static_cast<Node*>(globalNodes.items[i])->fromEmbedFile);
}

} // namespace
