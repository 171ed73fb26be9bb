// Block rectangles. A rectangle is in diagram coordinates; with grid
// snapping on, a block's left and top are multiples of the grid cell. A
// block's window, when it has one, follows its rectangle (the shell's
// canvas moves it); nothing here paints.
#include "sim/model/diagram_file.h"

#include "sim/model/diagram_state.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"

static int snapDown(int v, int cell) {
    if (cell <= 0) return v;
    int q = v / cell;
    if (v < 0 && q * cell != v) q--;
    return q * cell;
}

void setNodeRect(Node* node, int x, int y, int width, int height, bool) {
    if (width == 0) width = node->rect.right - node->rect.left;
    if (height == 0) height = node->rect.bottom - node->rect.top;
    if (snapToGrid) {
        x = snapDown(x, gridCellWidth());
        y = snapDown(y, gridCellHeight());
    }
    node->rect = {x, y, x + width, y + height};
}

int moveNodeRect(Node* node, int x, int y) {
    setNodeRect(node, x, y, 0, 0, false);
    return snapToGrid ? node->rect.top / gridCellHeight() : 0;
}

void sizeNodeRect(Node* node, int width, int height) {
    node->rect.right = node->rect.left + width;
    node->rect.bottom = node->rect.top + height;
}

void blockCountMsg() {
    winMsg("Sorry, %s block count exceeded.", versionText);
}
