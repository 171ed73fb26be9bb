// The control panel. Its dialog template is not built yet, so it cannot be
// opened; a panel that is open (made elsewhere) is closed.
#include "sim/shell/control_panel.h"

#include "platform/window.h"
#include "sim/shell/startup.h"

void toggleControlPanel() {
    if (!controlPanelWindow) return;
    DestroyWindow(controlPanelWindow);
    controlPanelWindow = nullptr;
}
