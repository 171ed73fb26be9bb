// The model's side of the DDE blocks: their list and the entry points that
// reach the shell's DDE service through ddeHooks.
#include "sim/model/dde_hooks.h"

#include "sim/model/aux_records.h"
#include "sim/model/heap.h"
#include "sim/model/node.h"

DdeHooks ddeHooks;
List ddeNodeList;

void addDdeNode(Node* node) {
    addListMember(&ddeNodeList, node);
}

void freeDdeNode(Node* node) {
    removeListMember(&ddeNodeList, node);
    DdeLink* link = static_cast<DdeLink*>(node->aux);
    if (!link) return;
    if (ddeHooks.release) ddeHooks.release(node);
    gfree(link->serverPath);
    gfree(link);
    node->aux = nullptr;
}

void disconnectDdeNode(Node* node) {
    removeListMember(&ddeNodeList, node);
    if (node->aux && ddeHooks.disconnect) ddeHooks.disconnect(node);
}

int ddeBlockFunc(Node* node) {
    return ddeHooks.evaluate ? ddeHooks.evaluate(node) : 0;
}

void startDdeNode(Node* node) {
    if (ddeHooks.startRun) ddeHooks.startRun(node);
}

void endDdeNodeRun(Node* node) {
    if (ddeHooks.endRun) ddeHooks.endRun(node);
}

void layoutDdeNode(Node* node) {
    if (node->aux && ddeHooks.layout) ddeHooks.layout(node);
}
