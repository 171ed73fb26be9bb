// The headless engine host: no control panel, no menu, no debugging.
#include "sim/engine/engine_host.h"

namespace {

HWND noPanel() {
    return nullptr;
}
void noMenu(bool) {}
bool notDebugging() {
    return false;
}

constexpr EngineHost HEADLESS = {
    .controlPanel = noPanel,
    .setRunMenuState = noMenu,
    .debugging = notDebugging,
};

EngineHost current = HEADLESS;

} // namespace

void setEngineHost(const EngineHost& host) {
    current.controlPanel = host.controlPanel ? host.controlPanel : HEADLESS.controlPanel;
    current.setRunMenuState = host.setRunMenuState ? host.setRunMenuState : HEADLESS.setRunMenuState;
    current.debugging = host.debugging ? host.debugging : HEADLESS.debugging;
}

const EngineHost& engineHost() {
    return current;
}
