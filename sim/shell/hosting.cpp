// What the shell lends the model: its connector windows and wires, the
// frame that owns prompts and shows the title, and the diagram window that
// owns boxes. The entries it has no window for yet keep the model's
// headless defaults.
#include "sim/shell/hosting.h"

#include "platform/window.h"
#include "sim/model/host.h"
#include "sim/shell/connector_window.h"
#include "sim/shell/startup.h"
#include "sim/shell/wire_drawing.h"

namespace {

void showTitleOnFrame(const char* text) {
    if (frameWindow) SetWindowText(frameWindow, text);
}

} // namespace

void installShellHost() {
    ModelHost host{};
    host.createWartWindow = createWartWindowIn;
    host.destroyWartWindow = destroyWartWindow;
    host.layoutNodeWarts = layoutNodeWarts;
    host.moveWart = moveWart;
    host.getWartAnchor = getWartAnchor;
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
    setModelHost(host);
}
