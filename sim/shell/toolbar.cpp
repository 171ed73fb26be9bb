// The toolbar's window. Its buttons belong to the toolbar module, which is
// not built yet; the window takes its strip of the frame and shows its
// background, and the customizing dialog has no template.
#include "sim/shell/toolbar.h"

#include "platform/window.h"

LRESULT ToolbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

void customizeToolbarCommand() {}
