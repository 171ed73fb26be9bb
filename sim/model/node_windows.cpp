// The model's block services. The windows are the host's; the lists,
// counters and flags here are the model's own.
#include "sim/model/node_windows.h"

#include "sim/model/aux_records.h"
#include "sim/model/heap.h"
#include "sim/model/host.h"
#include "sim/model/node.h"

bool diagramChanged;
bool soundOption;

static int clipboardNodeId;

void layoutNode(Node* node) {
    modelHost().layoutNode(node);
}

void createNodeWindow(Node* node) {
    modelHost().createNodeWindow(node);
}

void destroyNodeWindow(Node* node) {
    modelHost().destroyNodeWindow(node);
}

void releaseNodeWindow(Node* node) {
    if (node->nodeType == BK_LINE_DRAW && node->aux) {
        LineRecord* line = static_cast<LineRecord*>(node->aux);
        deleteGdiObject(line->pen);
        line->pen = nullptr;
    }
    if (node->win) destroyNodeWindow(node);
}

void showNode(Node* node) {
    modelHost().showNode(node);
}

void repaintNode(Node* node) {
    if (node->win) invalidateWin(node->win);
}

void invalidateWin(HWND win) {
    modelHost().invalidateWindow(win);
}

int screenDpiX() {
    return modelHost().screenDpiX();
}

int screenDpiY() {
    return modelHost().screenDpiY();
}

int nextNodeId() {
    return ++clipboardNodeId;
}

void resetNodeIdCounter() {
    clipboardNodeId = 0;
}

void postCanvasCommand(int commandId) {
    modelHost().postCanvasCommand(commandId);
}
