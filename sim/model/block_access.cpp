// Blocks and connectors as the libraries the program loads see them. The
// records are the program's own and change with it, so a library reads and
// marks them only through these routines (declared in sim/dravel.h); none of
// them takes a null block or connector.
#include "sim/dravel.h"
#include "sim/model/host.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/wart.h"

int getNodeKind(Node* node) {
    return node->nodeType;
}

int getNodeSignalType(Node* node) {
    return node->signalType;
}

int isNodeInSort(Node* node) {
    return node->visited;
}

void setNodeInSort(Node* node, int on) {
    node->visited = on ? 1 : 0;
}

// A block with shared values keeps one per output port; any other block
// has the one output value, whatever the port.
double* getNodeOutputSlot(Node* node, int port) {
    if (!node->sharedValue) return &node->value.v.dbl;
    Signal* slot = sharedValueSlot(node, port);
    return slot ? &slot->v.dbl : nullptr;
}

Node* getWartNode(Wart* wart) {
    return wart->owner;
}

int getWartFlags(Wart* wart) {
    return wart->flags;
}

int getWartPort(Wart* wart) {
    return wart->port;
}

void setWartHighlight(Wart* wart, int on) {
    wart->highlighted = on ? 1 : 0;
    modelHost().repaintWart(wart);
}
