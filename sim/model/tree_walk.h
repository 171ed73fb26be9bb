// The walks over the diagram: every block of the table, a
// compound's tree, the blocks of the shown level, a block's connectors, and
// the deletion of a list of blocks.
#pragma once

#include "sim/dravel.h"

struct List;
struct Node;
struct Wart;

using WartDataFn = void (*)(Wart*, void*);

// The current group, or the blocks of the table that are no group member.
void iterateGroupNodes(NodeDataFn fn, void* data);
void iterateNodeWarts(Node* node, WartDataFn fn, void* data); // inputs, outputs, control

void deleteListNodes(List* list);  // from its end; the list is left empty
void discardNodeList(List** list); // deletes the blocks, frees the list, clears the pointer
