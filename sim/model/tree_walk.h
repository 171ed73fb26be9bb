// The walks over the diagram: every block of the table, a
// compound's tree, the blocks of the shown level, a block's connectors, and
// the deletion of a list of blocks.
#pragma once

#include "sim/export.h"

struct List;
struct Node;
struct Wart;

using NodeFn = void (*)(Node*);
using NodeDataFn = void (*)(Node*, void*);
using WartDataFn = void (*)(Wart*, void*);

DRAVEL_EXPORT void iterateAllNodes0(NodeFn fn);               // table order
DRAVEL_EXPORT int iterateAllNodes(NodeDataFn fn, void* data); // returns the block count
// Members before their compound, recursively, the root last; the reverse
// form visits each compound before its members.
DRAVEL_EXPORT void operateNodeTree(Node* root, NodeDataFn fn, void* data);
DRAVEL_EXPORT void operateNodeTreeReverse(Node* root, NodeDataFn fn, void* data);
// The current group, or the blocks of the table that are no group member.
void iterateGroupNodes(NodeDataFn fn, void* data);
void iterateNodeWarts(Node* node, WartDataFn fn, void* data); // inputs, outputs, control

void deleteListNodes(List* list);  // from its end; the list is left empty
void discardNodeList(List** list); // deletes the blocks, frees the list, clears the pointer
