// The DDE blocks' seam. Their service (conversations, the server, the
// blocks' evaluation and layout) lives in the editor shell, which fills in
// ddeHooks when it starts its DDE instance; the model and the engine call
// only the entry points below, which go through the table and do nothing
// while it is empty. The list of DDE blocks is the model's own.
#pragma once

#include "sim/model/lists.h"

struct Node;

struct DdeHooks {
    int (*evaluate)(Node* node);    // each step of a run
    void (*startRun)(Node* node);   // at the start of a run
    void (*endRun)(Node* node);     // at the end of a run
    void (*layout)(Node* node);     // connector counts and output kind from the items
    void (*disconnect)(Node* node); // ends the block's conversation
    void (*release)(Node* node);    // ends its conversation and frees its string handles
};
extern DdeHooks ddeHooks;

// Every DDE block of the loaded diagrams in creation order; every server
// look-up walks it from the front.
extern List ddeNodeList;

void addDdeNode(Node* node);        // from makeNode
void freeDdeNode(Node* node);       // ends its conversation, leaves the list, frees its link
void disconnectDdeNode(Node* node); // leaves the list and ends its conversation; the link stays
int ddeBlockFunc(Node* node);       // the evaluation of the three DDE rows
void startDdeNode(Node* node);
void endDdeNodeRun(Node* node);
void layoutDdeNode(Node* node);
