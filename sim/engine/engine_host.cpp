// The headless engine host: no control panel, no menu.
#include "sim/engine/engine_host.h"

namespace {

HWND noPanel() {
    return nullptr;
}
void noMenu(bool) {}

constexpr EngineHost HEADLESS = {
    .controlPanel = noPanel,
    .setRunMenuState = noMenu,
};

EngineHost current = HEADLESS;

} // namespace

void setEngineHost(const EngineHost& host) {
    current.controlPanel = host.controlPanel ? host.controlPanel : HEADLESS.controlPanel;
    current.setRunMenuState = host.setRunMenuState ? host.setRunMenuState : HEADLESS.setRunMenuState;
}

const EngineHost& engineHost() {
    return current;
}
