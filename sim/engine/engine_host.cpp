// The headless engine host: no control panel, no menus, no debugging.
#include "sim/engine/engine_host.h"

#include "sim/engine/run_commands.h"

namespace {

// Holds one table of host callbacks, headless at first; setEngineHost replaces its entries and
// engineHost lends it out, so callers need no null test.
HWND noPanel() {
    return nullptr;
}
void noMenu(bool) {}
bool notDebugging() {
    return false;
}
int noMenuItem(const char*) {
    return 0;
}

constexpr EngineHost HEADLESS = {
    .controlPanel = noPanel,
    .setRunMenuState = noMenu,
    .debugging = notDebugging,
    .removeBlockMenuItem = noMenuItem,
    .stepCommand = simStep,
};

EngineHost current = HEADLESS;

} // namespace

// A null entry returns to its HEADLESS default, not to the one set before: a second call giving
// only debugging resets the other four.
void setEngineHost(const EngineHost& host) {
    current.controlPanel = host.controlPanel ? host.controlPanel : HEADLESS.controlPanel;
    current.setRunMenuState = host.setRunMenuState ? host.setRunMenuState : HEADLESS.setRunMenuState;
    current.debugging = host.debugging ? host.debugging : HEADLESS.debugging;
    current.removeBlockMenuItem =
        host.removeBlockMenuItem ? host.removeBlockMenuItem : HEADLESS.removeBlockMenuItem;
    current.stepCommand = host.stepCommand ? host.stepCommand : HEADLESS.stepCommand;
}

// The reference sees later setEngineHost calls; a copy does not.
const EngineHost& engineHost() {
    return current;
}
