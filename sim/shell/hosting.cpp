// What the shell lends the model: its connector windows and wires, the
// frame that owns prompts and shows the title, and the diagram window that
// owns boxes; and the engine: its control panel and Run menu. The entries it
// has no window for yet keep the headless defaults.
#include "sim/shell/hosting.h"

#include "platform/window.h"
#include "sim/engine/block_library.h"
#include "sim/engine/engine_host.h"
#include "sim/model/host.h"
#include "sim/shell/app_init.h"
#include "sim/shell/block_painting.h"
#include "sim/shell/block_windows.h"
#include "sim/shell/canvas.h"
#include "sim/shell/commands.h"
#include "sim/shell/connector_window.h"
#include "sim/shell/frame.h"
#include "sim/shell/startup.h"
#include "sim/shell/status_bar.h"
#include "sim/shell/wire_drawing.h"

namespace {

HWND openControlPanel() {
    return controlPanelWindow;
}

void showTitleOnFrame(const char* text) {
    if (frameWindow) SetWindowText(frameWindow, text);
}

// Posted, so a command a DDE peer asked for runs after its answer went.
void postToClientWindow(int commandId) {
    if (clientWindow) PostMessage(clientWindow, WM_COMMAND, WPARAM(commandId), 0);
}

// Invalidated and painted at once, so the face shows what the block holds.
void invalidateAndUpdate(HWND window) {
    if (!window) return;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

} // namespace

void installShellHost() {
    registerBlockLibrary();

    registerEditorFaces();

    ModelHost host{};
    host.createNodeWindow = createBlockWindow;
    host.destroyNodeWindow = destroyBlockWindow;
    host.showNode = showBlockWindow;
    host.freezeNodeWindows = freezeBlockWindows;
    host.eraseNodeLabel = eraseBlockLabel;
    host.layoutNode = layoutBlockWindow;
    host.invalidateWindow = invalidateAndUpdate;
    host.createWartWindow = createWartWindowIn;
    host.destroyWartWindow = destroyWartWindow;
    host.beginWireDrag = beginWireDrag;
    host.drawWartWires = drawWartWires;
    host.repaintWart = repaintWart;
    host.connectorLabelsShown = connectorLabelsShown;
    host.drawWartLabel = drawWartLabel;
    host.eraseWartLabel = eraseWartLabel;
    host.wireCanvas = getWireCanvas;
    host.boxOwner = getClientWindow;
    host.promptOwner = getFrameWindow;
    host.showFrameTitle = showTitleOnFrame;
    host.postCanvasCommand = postToClientWindow;
    host.displayMetricsChanged = [] {
        rebuildPenTables();
        updateConnectorMetrics();
        // The status bar is as high as a line of the diagram font.
        if (statusBarOutOfDate()) {
            RECT client{};
            GetClientRect(frameWindow, &client);
            layoutFrame(client.right, client.bottom);
        }
    };
    setModelHost(host);

    EngineHost engine{};
    engine.controlPanel = openControlPanel;
    engine.setRunMenuState = setRunMenuState;
    engine.debugging = [] { return debugMode != 0; };
    engine.stepCommand = stepCommand;
    setEngineHost(engine);
}
