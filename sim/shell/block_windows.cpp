// Canvas and block window procedures. Block windows are made by the canvas,
// which is not built yet, so these windows exist only when a test makes
// them; they take the default handling, and no block is ever zoomed.
#include "sim/shell/block_windows.h"

#include "platform/window.h"

LRESULT CanvasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT NodeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

Node* zoomedBlock() {
    return nullptr;
}
