// The status bar's window. Its fields are painted by the status-bar module,
// which is not built yet; the window already takes its strip of the frame,
// one line of the default font and its borders high.
#include "sim/shell/status_bar.h"

#include "platform/window.h"
#include "sim/model/diagram_state.h"

namespace {
HWND statusBar;
constexpr int BORDER = 3; // pixels above and below the line of text
} // namespace

HWND createStatusBar(HWND frame) {
    statusBar = CreateWindow("DravelStatus", "", WS_CHILD | WS_VISIBLE, 0, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                             frame, nullptr, nullptr, nullptr);
    return statusBar;
}

LRESULT StatusProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY && window == statusBar) statusBar = nullptr;
    return DefWindowProc(window, message, wParam, lParam);
}

int statusBarHeight() {
    return currentFontLineHeight() + 2 * BORDER;
}

bool statusBarOutOfDate() {
    RECT r{};
    if (!statusBar || !IsWindowVisible(statusBar) || !GetWindowRect(statusBar, &r)) return false;
    return r.bottom - r.top != statusBarHeight();
}

void updateStatusBar() {
    if (!statusBar) return;
    InvalidateRect(statusBar, nullptr, TRUE);
    UpdateWindow(statusBar);
}
