// The headless host: no window ever exists, so window services keep what the
// records hold and show nothing, connectors stay where they are and no box
// or prompt has an owner.
#include "sim/model/host.h"

#include "sim/model/block_geometry.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"

namespace {

// Stand-in resolution until a screen is measured.
constexpr int DEFAULT_SCREEN_DPI = 96;

// Serves both createNodeWindow and showNode, so creating a window here leaves node->win exactly as
// it was.
void noNode(Node*) {}
void noWindow(HWND) {}
void noAction() {}
// Shared by postCanvasCommand and stepStatusProgress; a posted command is dropped, not queued for
// a later host.
void noCommand(int) {}
// Only clears the handle and destroys nothing. The user-block broadcasts pass node->win on, so
// after this they hand a null window to the event function.
void forgetNodeWindow(Node* node) {
    node->win = nullptr;
}
// Without a window a block still has the size of the geometry rules.
void layoutHeadless(Node* node) {
    sizeNode(node);
    repaintNode(node);
}
void noLabel(Node*, int) {}
// Fills both the X and the Y slot, so headless geometry sees 96 dpi in each direction.
int defaultDpi() {
    return DEFAULT_SCREEN_DPI;
}
HWND noWartWindow(Wart*, HWND) {
    return nullptr;
}
void noWart(Wart*) {}
void noDrag(Wart*, POINT, POINT) {}
void noWires(Wart*, void*, int) {}
bool noLabels() {
    return false;
}
void noWartLabel(Wart*, int) {}
// Fills wireCanvas, boxOwner and promptOwner alike, so code using those slots has to cope with a
// null window.
HWND noOwner() {
    return nullptr;
}
void noStatus(const char*, bool) {}
void noProgress(int, const char*) {}
void noFlag(bool) {}
void noTitle(const char*) {}

// The designators must keep the declaration order of ModelHost. This table is also the fallback
// for setModelHost, so a function pointer left out here would be null and could stay null in the
// installed host.
constexpr ModelHost HEADLESS = {
    .createNodeWindow = noNode,
    .layoutNode = layoutHeadless,
    .destroyNodeWindow = forgetNodeWindow,
    .showNode = noNode,
    .invalidateWindow = noWindow,
    .freezeNodeWindows = noAction,
    .eraseNodeLabel = noLabel,
    .screenDpiX = defaultDpi,
    .screenDpiY = defaultDpi,
    .postCanvasCommand = noCommand,
    .displayMetricsChanged = noAction,
    .createWartWindow = noWartWindow,
    .destroyWartWindow = noWart,
    .beginWireDrag = noDrag,
    .drawWartWires = noWires,
    .repaintWart = noWart,
    .connectorLabelsShown = noLabels,
    .drawWartLabel = noWartLabel,
    .eraseWartLabel = noWart,
    .wireCanvas = noOwner,
    .showStatusMessage = noStatus,
    .beginStatusProgress = noProgress,
    .stepStatusProgress = noCommand,
    .enableControlPanel = noFlag,
    .setHourglass = noFlag,
    .boxOwner = noOwner,
    .promptOwner = noOwner,
    .showFrameTitle = noTitle,
    .updateEditMenu = noAction,
    .discardUndoState = noAction,
};

// Starts as a copy of a constexpr table, so the slots are already filled when other files' static
// constructors run.
ModelHost current = HEADLESS;

// All three arguments must deduce the same F, so pairing slots of different signatures does not
// compile; mixing up two slots of the same signature does.
template <typename F> void take(F& slot, F given, F fallback) {
    slot = given ? given : fallback;
}

} // namespace

// Replaces the whole table and does not merge with the previous host: if one host sets showNode
// and the next leaves it null, showNode goes back to noNode. An all-null ModelHost therefore
// restores headless behaviour. A new member needs its own line here, or the given function is
// ignored.
void setModelHost(const ModelHost& host) {
    const ModelHost& d = HEADLESS;
    ModelHost& c = current;
    take(c.createNodeWindow, host.createNodeWindow, d.createNodeWindow);
    take(c.layoutNode, host.layoutNode, d.layoutNode);
    take(c.destroyNodeWindow, host.destroyNodeWindow, d.destroyNodeWindow);
    take(c.showNode, host.showNode, d.showNode);
    take(c.invalidateWindow, host.invalidateWindow, d.invalidateWindow);
    take(c.freezeNodeWindows, host.freezeNodeWindows, d.freezeNodeWindows);
    take(c.eraseNodeLabel, host.eraseNodeLabel, d.eraseNodeLabel);
    take(c.screenDpiX, host.screenDpiX, d.screenDpiX);
    take(c.screenDpiY, host.screenDpiY, d.screenDpiY);
    take(c.postCanvasCommand, host.postCanvasCommand, d.postCanvasCommand);
    take(c.displayMetricsChanged, host.displayMetricsChanged, d.displayMetricsChanged);
    take(c.createWartWindow, host.createWartWindow, d.createWartWindow);
    take(c.destroyWartWindow, host.destroyWartWindow, d.destroyWartWindow);
    take(c.beginWireDrag, host.beginWireDrag, d.beginWireDrag);
    take(c.drawWartWires, host.drawWartWires, d.drawWartWires);
    take(c.repaintWart, host.repaintWart, d.repaintWart);
    take(c.connectorLabelsShown, host.connectorLabelsShown, d.connectorLabelsShown);
    take(c.drawWartLabel, host.drawWartLabel, d.drawWartLabel);
    take(c.eraseWartLabel, host.eraseWartLabel, d.eraseWartLabel);
    take(c.wireCanvas, host.wireCanvas, d.wireCanvas);
    take(c.showStatusMessage, host.showStatusMessage, d.showStatusMessage);
    take(c.beginStatusProgress, host.beginStatusProgress, d.beginStatusProgress);
    take(c.stepStatusProgress, host.stepStatusProgress, d.stepStatusProgress);
    take(c.enableControlPanel, host.enableControlPanel, d.enableControlPanel);
    take(c.setHourglass, host.setHourglass, d.setHourglass);
    take(c.boxOwner, host.boxOwner, d.boxOwner);
    take(c.promptOwner, host.promptOwner, d.promptOwner);
    take(c.showFrameTitle, host.showFrameTitle, d.showFrameTitle);
    take(c.updateEditMenu, host.updateEditMenu, d.updateEditMenu);
    take(c.discardUndoState, host.discardUndoState, d.discardUndoState);
}

// The reference is to the live table, so a kept reference sees a later setModelHost, while a
// function pointer copied out of it does not.
const ModelHost& modelHost() {
    return current;
}
