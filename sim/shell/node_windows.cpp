// The shell's block services as far as they reach before the canvas exists.
// A block's window handle stays null until the canvas creates windows, so
// layout and repaint have nothing to move or paint; the lists, counters and
// flags here are real and the canvas code keeps them.
#include "sim/shell/node_windows.h"

#include "sim/model/aux_records.h"
#include "sim/model/heap.h"
#include "sim/model/node.h"

bool diagramChanged;
bool soundOption;

List ddeNodeList;

static int clipboardNodeId;

// Stand-in resolution until the canvas measures its screen.
constexpr int DEFAULT_SCREEN_DPI = 96;

void layoutNode(Node* node) {
    repaintNode(node);
}

void createNodeWindow(Node*) {}

void destroyNodeWindow(Node* node) {
    node->win = nullptr;
}

void releaseNodeWindow(Node* node) {
    if (node->nodeType == BK_LINE_DRAW && node->aux) {
        LineRecord* line = static_cast<LineRecord*>(node->aux);
        deleteGdiObject(line->pen);
        line->pen = nullptr;
    }
    if (node->win) destroyNodeWindow(node);
}

void showNode(Node*) {}

void repaintNode(Node* node) {
    if (node->win) invalidateWin(node->win);
}

void invalidateWin(HWND) {}

int screenDpiX() {
    return DEFAULT_SCREEN_DPI;
}

int screenDpiY() {
    return DEFAULT_SCREEN_DPI;
}

int nextNodeId() {
    return ++clipboardNodeId;
}

void resetNodeIdCounter() {
    clipboardNodeId = 0;
}

void addDdeNode(Node* node) {
    addListMember(&ddeNodeList, node);
}

void freeDdeNode(Node* node) {
    removeListMember(&ddeNodeList, node);
    DdeLink* link = static_cast<DdeLink*>(node->aux);
    if (!link) return;
    gfree(link->serverPath);
    gfree(link);
    node->aux = nullptr;
}

void postCanvasCommand(int) {}
