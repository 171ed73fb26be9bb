// Canvas and block window procedures. Block windows are made by the canvas,
// which is not built yet, so these windows exist only when a test makes
// them; they take the default handling, and no block is ever zoomed. A
// block's layout sizes its record and then its window.
#include "sim/shell/block_windows.h"

#include "platform/window.h"
#include "sim/model/block_geometry.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/shell/wire_drawing.h"

LRESULT CanvasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT NodeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

Node* zoomedBlock() {
    return nullptr;
}

void layoutBlockWindow(Node* node) {
    if (node == zoomedBlock()) return;
    if (sizeNode(node) && node->win)
        SetWindowPos(node->win, nullptr, 0, 0, node->rect.right - node->rect.left,
                     node->rect.bottom - node->rect.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    layoutNodeWarts(node);
    repaintNode(node);
}
