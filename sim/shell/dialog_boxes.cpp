// The clock seconds advance only when the timer message is dispatched, so
// every reader on the user-interface thread sees the same second until the
// loop runs again. No dialog template exists yet: the dialogs end as
// cancelled, and the about box is a message box.
#include "sim/shell/dialog_boxes.h"

#include "platform/window.h"
#include "sim/engine/display_blocks.h"
#include "sim/model/diagram_state.h"
#include "sim/model/messages.h"

namespace {
UINT_PTR timerId;
int clockSeconds;
} // namespace

void startClockTimer() {
    clockSeconds = int(GetTickCount() / 1000);
    timerId = SetTimer(nullptr, 0, 1000, dxmTimerProc);
}

void stopClockTimer() {
    if (timerId) KillTimer(nullptr, timerId);
    timerId = 0;
}

int getClockSeconds(int* out) {
    if (out) *out = clockSeconds;
    return clockSeconds;
}

// Each second also asks the next display pass of a run to refresh the
// display blocks.
void dxmTimerProc(HWND, UINT, UINT_PTR, DWORD time) {
    clockSeconds = int(time / 1000);
    requestDisplayRefresh();
}

void simDefaultsCommand() {}

void aboutCommand() {
    winMsg("%s", versionText);
}
