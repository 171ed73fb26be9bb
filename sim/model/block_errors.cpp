// Error marks, the current block and the sink list. The walk up the
// enclosing compounds is bounded by the table size, so a parent chain that
// loops (possible from a crafted file) still ends.
#include "sim/model/block_errors.h"

#include "sim/model/compounds.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"

List sinkNodeList;
Node* currentNode;

void setNodeErr(Node* node) {
    if (!node) {
        assertFail("n", "WALKTREE", __LINE__);
        return;
    }
    size_t steps = parentWalkLimit();
    for (Node* n = node; n && steps; n = n->parent, steps--) {
        if (n->errorMark) continue;
        n->errorMark = 1;
        repaintNode(n);
    }
}

void setBlockErr() {
    if (currentNode) setNodeErr(currentNode);
}

Node* getCurrentNode() {
    return currentNode;
}

void setNodeErrMsg(Node* node, const char* message) {
    if (!node || node->errorMark) return;
    setNodeErr(node);
    debMsg("%s", message);
}

void addSinkNode(Node* node) {
    if (node->nodeType == BK_COMMENT || node->nodeType == BK_COMPOUND || node->nodeType == BK_LABEL) return;
    addListMember(&sinkNodeList, node);
}

void removeSinkNode(Node* node) {
    removeListMember(&sinkNodeList, node);
}

void clearSinkNodes() {
    sinkNodeList.curSize = 0;
}
