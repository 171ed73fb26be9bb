// The global block table. Invariants:
//   1. The block at position i of globalNodes has ID i + 1, except between
//      moveNodeToID and compactGlobalNodes while a file is read, when some
//      positions are empty (null) and no block has their ID.
//   2. Every block of the diagram that is not detached is in the table once.
//   3. The sink list follows the table: a block entered without outputs
//      joins it, a block removed leaves it.
// Removal finds the block itself: after a mismatch between a block's ID and
// its position is reported, whatever sits at the recorded position is never
// taken out in its place.
#include "sim/model/global_table.h"

#include "sim/model/block_errors.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_state.h"
#include "sim/model/heap.h"
#include "sim/model/lists.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"

#include <utility>

namespace {

int detachedMode = DETACH_NONE;

Node* nodeAt(unsigned index) {
    return static_cast<Node*>(globalNodes.items[index]);
}

void renumberFrom(unsigned index) {
    for (unsigned i = index; i < globalNodes.curSize; i++)
        if (nodeAt(i)) nodeAt(i)->id = int(i) + 1;
}

// The position that really holds the block, reporting a block not found at
// its ID's position; -1 when it is not in the table at all.
int locate(Node* node) {
    unsigned index = unsigned(node->id - 1);
    if (node->id > 0 && index < globalNodes.curSize && nodeAt(index) == node) return int(index);
    Node* there = node->id > 0 && index < globalNodes.curSize ? nodeAt(index) : nullptr;
    debMsg("RmGlbNd: RMid=%d POSid=%d", node->id, there ? there->id : 0);
    assertFail("n2 == n", "UTIL", __LINE__);
    return findListMember(&globalNodes, node);
}

} // namespace

void addGlobalNode(Node* node) {
    if (detachedMode != DETACH_NONE) return;
    if (globalNodes.curSize >= MAX_BLOCK_COUNT) {
        winMsg("Sorry, %s block count exceeded.", versionText);
        panic(7);
    }
    node->id = int(addListMember(&globalNodes, node));
    if (List* group = getCurrentGroup()) {
        addListMember(group, node);
        node->groupMember = 1;
    }
    if (node->outputs.curSize == 0) addSinkNode(node);
}

void RmGlbNd(Node* node) {
    int index = locate(node);
    removeSinkNode(node);
    if (index >= 0) {
        removeListMemberAt(&globalNodes, unsigned(index) + 1);
        renumberFrom(unsigned(index));
    }
    if (List* group = getCurrentGroup()) removeListMember(group, node);
}

Node* getNodeFromID(int id) {
    return static_cast<Node*>(getListMember(&globalNodes, unsigned(id) - 1u));
}

int getCurrentNodeCount() {
    return int(globalNodes.curSize);
}

int setDetachedNodeMode(int mode) {
    int previous = detachedMode;
    detachedMode = mode;
    return previous;
}

int getDetachedNodeMode() {
    return detachedMode;
}

void moveNodeToID(Node* node, int id) {
    unsigned index = unsigned(id - 1);
    if (globalNodes.curSize < unsigned(id)) {
        reserveGlobalNodes(unsigned(id));
        for (unsigned i = globalNodes.curSize; i < unsigned(id); i++)
            globalNodes.items[i] = nullptr;
        globalNodes.curSize = unsigned(id);
    }
    unsigned previous = unsigned(node->id - 1);
    if (node->id > 0 && previous < globalNodes.curSize && nodeAt(previous) == node)
        globalNodes.items[previous] = nullptr;
    globalNodes.items[index] = node;
    node->id = id;
}

void compactGlobalNodes(int firstId) {
    unsigned to = firstId > 0 ? unsigned(firstId - 1) : 0;
    if (to > globalNodes.curSize) to = globalNodes.curSize;
    for (unsigned from = to; from < globalNodes.curSize; from++) {
        Node* node = nodeAt(from);
        if (!node) continue;
        globalNodes.items[to] = node;
        node->id = int(to) + 1;
        to++;
    }
    for (unsigned i = to; i < globalNodes.curSize; i++)
        globalNodes.items[i] = nullptr;
    globalNodes.curSize = to;
}

void moveEmbeddedBlocksToEnd() {
    if (globalNodes.curSize == 0) return;
    int front = 0;
    int back = int(globalNodes.curSize) - 1;
    bool swapped = false;
    for (;;) {
        while (front < back && !nodeAt(unsigned(front))->fromEmbedFile)
            front++;
        while (back > front && nodeAt(unsigned(back))->fromEmbedFile)
            back--;
        if (front >= back) break;
        std::swap(globalNodes.items[front], globalNodes.items[back]);
        swapped = true;
    }
    if (swapped) renumberFrom(0);
}
