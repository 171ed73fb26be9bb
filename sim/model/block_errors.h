// Error marks of blocks, the block being evaluated, and the sink list kept
// while a diagram is edited. A block's error mark (flag byte A bit 7) is set
// on it and on every compound enclosing it; a message given with the mark is
// shown only once per block, because a marked block is not reported again
// until the editor or a request clears its mark. The sink list holds the
// blocks without outputs, the roots of the execution order.
#pragma once

#include "sim/dravel.h"
#include "sim/model/lists.h"

struct Node;

void setNodeErrMsg(Node* node, const char* message); // mark and debMsg; nothing when already marked

// The block being evaluated, set by the list walks; null outside them. The
// setter is inline because the walks set it once per block evaluation.
extern Node* currentNode;
inline void setCurrentNode(Node* node) {
    currentNode = node;
}
Node* getCurrentNode();

extern List sinkNodeList;
void addSinkNode(Node* node); // not for comments, compounds and labels
void removeSinkNode(Node* node);
void clearSinkNodes();
