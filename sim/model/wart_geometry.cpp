// Connector placement. A connector's window sits on its block's side by
// slot: the top and bottom sides hold one connector each, centred between
// the side columns; the left and right sides share their height among their
// connectors, the control input first on its side.
#include "sim/model/wart_geometry.h"

#include "platform/window.h"
#include "sim/model/diagram_state.h"
#include "sim/model/host.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/sim_settings.h"
#include "sim/model/wart.h"
#include "sim/model/wiring.h"

namespace {

int connectorWidth = 16;
int connectorHeight = 16;

bool facesLeft(const Wart* w) {
    // A fixed side decides alone. Otherwise the role and the flip combine as an exclusive or: an
    // input faces left on an unflipped block and right on a flipped one, an output the reverse.
    if (w->fixedSide) return w->side == WS_W;
    return actsAsInput(w) != bool(w->ownerFlipped);
}

} // namespace

// Only stores the new size; connector windows already placed keep theirs until moveWart finds
// their position changed.
void updateWartMetrics(int charWidth, int charHeight) {
    connectorWidth = 2 * charWidth;
    connectorHeight = charHeight;
}

int wartWidth() {
    return connectorWidth;
}

int wartHeight() {
    return connectorHeight;
}

int oppositeSide(int side) {
    static const int opposite[4] = {WS_S, WS_W, WS_N, WS_E};
    // The range check keeps a bad side from indexing outside the table; the caller then gets WS_N.
    if (side < WS_N || side > WS_W) {
        assertFail("side <= WS_W && side >= 0", "wire", __LINE__);
        return WS_N;
    }
    return opposite[side];
}

bool isVerticalSide(int side) {
    return side == WS_N || side == WS_S;
}

// Connectors are children of the block's window: a framed window (a
// plot's, a comment's) places them in its client area, inside its border
// and below its caption.
void wartOwnerSize(const Node* node, int* width, int* height) {
    *width = node->rect.right - node->rect.left;
    *height = node->rect.bottom - node->rect.top;
    // WS_CAPTION is itself WS_BORDER plus WS_DLGFRAME, and one matching bit is enough, so a plain
    // border also selects the client area.
    if (node->win && (GetWindowLongPtr(node->win, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME))) {
        RECT client;
        GetClientRect(node->win, &client);
        *width = client.right;
        *height = client.bottom;
    }
    HWND canvas = modelHost().wireCanvas();
    if (node->isExploded && canvas) {
        RECT client;
        GetClientRect(canvas, &client);
        *width = client.right;
        *height = client.bottom;
    }
    if (node->nodeType == BK_SLIDER) *height /= 2;
}

bool calcWartPosition(Wart* wart, int* x, int* y) {
    Node* node = wart->owner;
    int counts[4];
    countWartsPerSide(node, counts);
    int width, height;
    wartOwnerSize(node, &width, &height);
    int cw = connectorWidth, ch = connectorHeight;
    int side = wart->side;
    // The side columns narrow the span only when occupied: width 100, connector width 16 and
    // connectors on the left alone give x = (100 - 16 + 16) / 2 = 50.
    if (isVerticalSide(side)) {
        *x = (width - cw + (counts[WS_W] ? cw : 0) - (counts[WS_E] ? cw : 0)) / 2;
        *y = side == WS_N ? 0 : height - ch;
        return true;
    }
    // Also guards the division below against a zero count.
    if (!counts[side]) return false;
    int h = height / counts[side];
    int slot = wart == node->control ? 0 : wart->port - 1;
    // The control input holds slot 0, so ports sharing its side move down one. With height 100,
    // three connectors there and connector height 16, port 1 gets slot 1 and y = 33 + 16 - 8 = 41;
    // a grid cell of 8 then snaps it up to 40.
    if (wart != node->control && node->control && node->control->side == side) slot++;
    *y = slot * h + h / 2 - ch / 2;
    if (snapToGrid && gridCellHeight() > 0) *y -= *y % gridCellHeight();
    *x = side == WS_E ? width - cw : 0;
    return true;
}

int moveWart(Wart* wart) {
    if (!wart->win) return 0;
    int x, y;
    if (!calcWartPosition(wart, &x, &y)) return 0;
    RECT r;
    GetWindowRect(wart->win, &r);
    // GetWindowRect answers in screen coordinates, while x and y are relative to the parent's
    // client area.
    POINT at{r.left, r.top};
    ScreenToClient(GetParent(wart->win), &at);
    if (at.x == x && at.y == y) return 0;
    // Must come before MoveWindow: wire anchors are read from the window's current position, so
    // the old wires could not be located afterwards.
    modelHost().drawWartWires(wart, nullptr, 1);
    MoveWindow(wart->win, x, y, connectorWidth, connectorHeight, TRUE);
    return 1;
}

int layoutNodeWarts(Node* node) {
    if (!node->win && !node->visited) return 0;
    int moved = 0;
    for (unsigned i = 0; i < node->inputs.curSize; i++)
        moved |= moveWart(static_cast<Wart*>(node->inputs.items[i]));
    for (unsigned i = 0; i < node->outputs.curSize; i++)
        moved |= moveWart(static_cast<Wart*>(node->outputs.items[i]));
    if (moved) invalidateWin(node->win);
    return moved;
}

void getWartAnchor(Wart* wart, POINT* point) {
    // Without a window the anchor is computed as if the connector sat at the canvas origin.
    POINT p{0, 0};
    if (wart->win) MapWindowPoints(wart->win, modelHost().wireCanvas(), &p, 1);
    int cw = connectorWidth, ch = connectorHeight;
    switch (wart->side) {
    case WS_N:
        *point = {p.x + cw / 2, p.y - 1};
        return;
    case WS_S:
        *point = {p.x + cw / 2, p.y + ch};
        return;
    default:
        *point = {facesLeft(wart) ? p.x - 1 : p.x + cw + 1, p.y + ch / 2};
        return;
    }
}
