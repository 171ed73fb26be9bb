// Connector placement and wire drawing. A connector's window sits on its
// block's side by slot (calcWartPosition); a wire is drawn from its source
// (the end that does not act as an input) to its destination by one routing
// rule (wireRoute) that gives every wire of a block its own offset, so that
// parallel wires stand apart. Invariants:
//   1. Wires are drawn only between visible connector windows, never in
//      display mode, and never between two connectors of one block unless
//      that block is the opened compound.
//   2. Drawing a wire twice with the XOR pen leaves the canvas as it was;
//      the dragged wire and the wires of a moved block rely on it.
//   3. A pen made for a connection type's colour is deleted after its wire.
#include "sim/shell/wire_drawing.h"

#include "platform/window.h"
#include "sim/model/compounds.h"
#include "sim/model/connection_types.h"
#include "sim/model/diagram_state.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/sim_settings.h"
#include "sim/model/wart.h"
#include "sim/model/wiring.h"
#include "sim/shell/connector_window.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Pens of one line width. The set owns them: makePenSet deletes the old ones before it makes new
// ones.
struct PenSet {
    HPEN draw = nullptr;
    HPEN erase = nullptr;
    HPEN xorPen = nullptr;
};

// State shared by the functions below. The window, DC, block and connector pointers are borrowed,
// so whoever destroys one of them must clear it here first.
struct DrawState {
    PenSet thin, thick;
    HPEN control = nullptr;
    // Both current pens are borrowed from thin or thick and are not deleted through these fields.
    // During drawWire the draw pen may briefly be one made for a connection type.
    HPEN currentDraw = nullptr;
    HPEN currentXor = nullptr;
    int vectorWidth = 3;
    bool erasing = false;
    HWND canvas = nullptr;
    HDC dc = nullptr;
    bool paper = false;
    Node* moving = nullptr;
    Wart* dragFrom = nullptr; // connector a wire is dragged out of
    POINT dragStart{};
    POINT dragPointer{};
} st;

Wart* wartAt(const List& warts, unsigned i) {
    return static_cast<Wart*>(warts.items[i]);
}

// A pass-through of the opened compound faces the other way.
int effectiveSide(const Wart* w) {
    return w->isIndirectConnect && w->owner->isExploded ? oppositeSide(w->side) : w->side;
}

// IsWindowVisible also looks at the parents, so a connector in a hidden block counts as hidden and
// its wires are left out.
bool visible(const Wart* w) {
    return w->win && IsWindowVisible(w->win);
}

int lineUnit() {
    // Whole hundreds of dots per inch: 96 gives 0 and is raised to 1, 300 gives 3. Without a DC
    // the unit is 1 as well.
    int unit = st.dc ? GetDeviceCaps(st.dc, LOGPIXELSX) / 100 : 0;
    return unit < 1 ? 1 : unit;
}

// Offset of parallel wires: k counted from the end the wire leaves towards.
int wireOffset(Wart* s, POINT from, POINT to, int flipped) {
    int outputs = int(s->owner->outputs.curSize);
    int k = s->port;
    // For wires going down the port order is reversed, so the top output bends farthest out and
    // parallel wires don't cross. With three outputs going down to the right, ports 1, 2 and 3
    // give k = 3, 2, 1; less 3 / 2 = 1 that is 2, 1, 0, so the offsets are 6, 3 and 0 at a line
    // unit of 1.
    if (to.y > from.y) k = outputs - k + 1;
    bool right = to.x > from.x;
    if ((flipped == 0 && right) || (flipped == 2 && !right)) k -= outputs / 2;
    return 3 * lineUnit() * k;
}

int routeFlags(Wart* s, Wart* d, int* offset) {
    int sSide = effectiveSide(s), dSide = effectiveSide(d);
    int flags = 0;
    if (!isVerticalSide(sSide) || !isVerticalSide(dSide)) {
        if (s->ownerFlipped) flags |= ROUTE_START_FLIPPED;
        if (d->ownerFlipped) flags |= ROUTE_END_FLIPPED;
    }
    // A vertical end cancels the offset the caller has already worked out, so this function must
    // run after wireOffset.
    if (isVerticalSide(sSide)) flags |= ROUTE_START_VERTICAL, *offset = 0;
    if (isVerticalSide(dSide)) flags |= ROUTE_END_VERTICAL, *offset = 0;
    if (s->owner->straightWires || d->owner->straightWires) flags |= ROUTE_STRAIGHT;
    return flags;
}

void deletePen(HPEN* pen) {
    if (*pen) DeleteObject(*pen);
    *pen = nullptr;
}

void makePenSet(PenSet* set, int width, COLORREF wire, COLORREF background) {
    deletePen(&set->draw);
    deletePen(&set->erase);
    deletePen(&set->xorPen);
    set->draw = CreatePen(PS_SOLID, width, wire);
    set->erase = CreatePen(PS_SOLID, width, background);
    // XOR with this colour turns background into wire and wire back into background: background ^
    // (wire ^ background) = wire. Over other colours the line looks different but still cancels
    // when drawn again.
    set->xorPen = CreatePen(PS_SOLID, width, wire ^ background);
}

void ensurePens() {
    // The thin draw pen stands for all of them, since createWirePens makes the whole lot together.
    if (!st.thin.draw) createWirePens(RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 255), 3);
}

} // namespace

void flipWart(Wart* wart, void*, int horizontal) {
    // A horizontal flip concerns only connectors on the left or right, a vertical one only those
    // at the top or bottom; other connectors stay as they are.
    if (isVerticalSide(wart->side) == bool(horizontal)) return;
    if (wart->win) {
        // The old wires must be erased before the side and the flipped flag change, because both
        // feed into the route and the erase has to retrace it.
        drawWartWires(wart, nullptr, 1);
        drawWartLabel(wart, 0);
    }
    wart->ownerFlipped = !wart->ownerFlipped;
    wart->side = static_cast<unsigned char>(oppositeSide(wart->side));
    if (!wart->win) return;
    RECT r;
    GetWindowRect(wart->win, &r);
    // GetWindowRect gives screen coordinates, but MoveWindow wants those of the parent's client
    // area.
    POINT at{r.left, r.top};
    ScreenToClient(GetParent(wart->win), &at);
    int width, height;
    wartOwnerSize(wart->owner, &width, &height);
    // A connector at 0 goes to the far edge and one anywhere else goes to 0. In a block 48 wide
    // with connectors 16 wide it changes between 0 and 32.
    if (horizontal)
        at.x = at.x != 0 ? 0 : width - wartWidth();
    else
        at.y = at.y != 0 ? 0 : height - wartHeight();
    MoveWindow(wart->win, at.x, at.y, wartWidth(), wartHeight(), TRUE);
    drawWartWires(wart, nullptr, 0);
}

// Fills pts and returns the number of points. k is the number of flipped ends, 0 to 2. The longest
// routes have 6 points: the start, three bends, the end and the tail. A new bend in those branches
// needs a larger WIRE_ROUTE_MAX_POINTS.
int wireRoute(POINT s, POINT e, int f, int k, int offset, POINT pts[WIRE_ROUTE_MAX_POINTS]) {
    int n = 0;
    if (f & ROUTE_STRAIGHT) {
        pts[n++] = s;
        pts[n++] = e;
        return n;
    }
    if (f & ROUTE_SWAP) std::swap(s, e);
    // The first point lies one pixel back from the anchor, towards the connector, so the wire
    // touches it. A flipped start mirrors this and the offset.
    int dir = f & ROUTE_START_FLIPPED ? 1 : -1;
    if (f & ROUTE_START_FLIPPED) offset = -offset;
    int dx = e.x - s.x, dy = e.y - s.y;
    bool startV = f & ROUTE_START_VERTICAL, endV = f & ROUTE_END_VERTICAL;
    pts[n++] = startV && endV ? POINT{s.x, s.y + dir} : POINT{s.x + dir, s.y};
    int correction = 0;
    if (startV && endV) {
        if (dy < 0) {
            pts[n++] = {s.x + offset + dx / 2, s.y};
            pts[n++] = {s.x + offset + dx / 2, e.y};
        } else {
            pts[n++] = {s.x + offset, s.y + dy / 2};
            pts[n++] = {e.x + offset, s.y + dy / 2};
        }
        pts[n++] = {e.x + offset, e.y};
    } else if (startV || endV) {
        pts[n++] = dx > 0 && dy > 0 ? POINT{e.x + offset, s.y} : POINT{s.x + offset, e.y};
        pts[n++] = {e.x + offset, e.y};
    } else if (k == 1) {
        // With one end flipped both ends face the same way, so the vertical part goes past
        // whichever end lies farther out. From x 100 to 200 with offset 3 it stands at 203, and
        // the correction keeps it upright down to the end's height.
        if ((f & ROUTE_START_FLIPPED ? -dx : dx) < 0) {
            if (offset) pts[n++] = {s.x + offset, s.y};
            pts[n++] = {s.x + offset, e.y};
        } else {
            pts[n++] = {e.x + offset, s.y};
            correction = offset;
        }
    } else if ((k == 0 && dx < 0) || (k == 2 && dx > 0)) {
        // The wire has to run back past its start, so it leaves by the offset, crosses at half
        // height and comes in from beyond the end. With both ends on one level there is no height
        // to cross at, and it goes straight back.
        if (s.y != e.y) {
            pts[n++] = {s.x + offset, s.y};
            pts[n++] = {s.x + offset, s.y + dy / 2};
            pts[n++] = {e.x - offset, s.y + dy / 2};
            correction = -offset;
        }
    } else {
        // The offset is held to half the run, so the vertical part can't pass either end when the
        // blocks stand close together.
        int limit = std::abs(dx / 2);
        if (offset > limit) offset = limit;
        if (offset < -limit) offset = -limit;
        int x = s.x + dx / 2 + offset;
        pts[n++] = {x, s.y};
        pts[n++] = {x, e.y};
    }
    pts[n++] = {e.x + correction, e.y};
    pts[n++] = {f & ROUTE_END_FLIPPED ? e.x - 2 : e.x + 2, e.y};
    return n;
}

void drawWirePath(POINT start, POINT end, int mode, int flags, int flippedEnds, int, int, int offset) {
    // A paper bitmap can't be restored with a plain background pen, so the area is invalidated and
    // comes back with the next paint. This path needs no DC.
    if ((mode & WIRE_ERASE) && st.paper) {
        RECT r{std::min(start.x, end.x), std::min(start.y, end.y), std::max(start.x, end.x),
               std::max(start.y, end.y)};
        InflateRect(&r, 1, 1);
        InvalidateRect(st.canvas, &r, TRUE);
        return;
    }
    if (!st.dc) return;
    ensurePens();
    bool xorMode = mode & WIRE_XOR;
    // The control pen wins over XOR, but the raster operation still follows the mode, so a control
    // wire drawn twice in XOR mode cancels too.
    HPEN pen = mode & WIRE_CONTROL ? st.control : xorMode ? st.currentXor : st.currentDraw;
    int oldRop = SetROP2(st.dc, xorMode ? R2_XORPEN : R2_COPYPEN);
    HGDIOBJ oldPen = SelectObject(st.dc, pen);
    POINT pts[WIRE_ROUTE_MAX_POINTS];
    int n = wireRoute(start, end, flags, flippedEnds, offset, pts);
    MoveToEx(st.dc, pts[0].x, pts[0].y, nullptr);
    // LineTo leaves out its end pixel, so with a thin XOR pen a joint between two segments isn't
    // drawn twice and blanked.
    for (int i = 1; i < n; i++)
        LineTo(st.dc, pts[i].x, pts[i].y);
    // The old pen goes back before returning, because drawWire may delete the pen used here right
    // afterwards.
    SelectObject(st.dc, oldPen);
    SetROP2(st.dc, oldRop);
}

void drawWire(Wart* a, Wart* b, int mode) {
    if ((simSettings.viewFlags & VIEW_DISPLAY_MODE) || !visible(a) || !visible(b)) return;
    if (a->owner == b->owner && !a->owner->isExploded) return;
    // The ends are sorted by role and not by argument order, so a wire drawn from one end can be
    // erased from the other along the same route.
    Wart* s = actsAsInput(a) ? b : a;
    Wart* d = s == a ? b : a;
    POINT from, to;
    getWartAnchor(s, &from);
    getWartAnchor(d, &to);
    int flipped = int(s->ownerFlipped) + int(d->ownerFlipped);
    bool erase = mode & WIRE_ERASE;
    ensurePens();
    // The erase flag matters only while the pens are selected, so it is raised just for that call.
    setWireEraseFlag(erase);
    selectConnectionPens(a, b);
    setWireEraseFlag(false);
    int offset = wireOffset(s, from, to, flipped);
    int flags = routeFlags(s, d, &offset);
    HPEN typePen = nullptr;
    HPEN saved = st.currentDraw;
    COLORREF colour = getConnectionType(s->typeIndex)->colour;
    // Erasing keeps the background pen whatever the type's colour. In XOR mode the type's pen
    // isn't used either, as drawWirePath then takes currentXor.
    if (!erase && colour != DEFAULT_WIRE_COLOUR) {
        typePen = CreatePen(PS_SOLID, s->isVector ? st.vectorWidth : 1, colour);
        st.currentDraw = typePen;
    }
    drawWirePath(from, to, mode, flags, flipped, effectiveSide(s), effectiveSide(d), offset);
    // The shared pen is restored before the type's pen is deleted, so the state never keeps a dead
    // handle.
    st.currentDraw = saved;
    if (typePen) DeleteObject(typePen);
}

void drawWartWires(Wart* wart, void*, int erase) {
    bool moving = st.moving && wart->owner == st.moving;
    // Erasing ignores the moving and control modes, since one background pen covers them all.
    int mode = erase ? WIRE_ERASE : (wart->fixedSide ? WIRE_CONTROL : WIRE_NORMAL) | (moving ? WIRE_XOR : 0);
    for (unsigned i = 0; i < wart->fedInputs.curSize; i++) {
        Wart* fed = wartAt(wart->fedInputs, i);
        // While a block moves, its wires are drawn only from its own connectors. Drawing them from
        // the other end as well would cancel them in XOR mode.
        if (!st.moving || fed->owner != st.moving) drawWire(wart, fed, mode);
    }
    if (wart->source && (!st.moving || wart->source->owner != st.moving)) drawWire(wart, wart->source, mode);
    // Erasing on paper only invalidated the areas, so the repaint is forced now, before the caller
    // draws again.
    if (erase && st.paper) UpdateWindow(st.canvas);
}

void redrawNodeWires(Wart* wart) {
    drawWartWires(wart, nullptr, 1);
    if (connectorLabelsShown()) drawWartLabel(wart, 0);
}

void drawNodeWarts(Node* node) {
    repaintNode(node);
    if (!connectorLabelsShown()) return;
    const List& warts = node->fixedSides ? node->outputs : node->inputs;
    for (unsigned i = 0; i < warts.curSize; i++)
        drawWartLabel(wartAt(warts, i), 0);
}

void drawDragWire() {
    Wart* w = st.dragFrom;
    if (!w) return;
    // A route runs from source to destination. For a drag out of an input the pointer is the
    // source end, so the ends are swapped.
    int flags = actsAsInput(w) ? ROUTE_SWAP : 0;
    if (w->owner->straightWires) flags |= ROUTE_STRAIGHT;
    int side = effectiveSide(w);
    if (isVerticalSide(w->side)) flags |= ROUTE_START_VERTICAL | ROUTE_END_VERTICAL;
    ensurePens();
    selectConnectionPens(w, w);
    drawWirePath(st.dragStart, st.dragPointer, WIRE_XOR, flags, 0, side, oppositeSide(side), 0);
}

void repaintWart(Wart* wart) {
    if (!wart->win) return;
    Node* saved = st.moving;
    // The owner counts as moving only during this call; the block that was moving before is put
    // back afterwards.
    st.moving = wart->owner;
    invalidateWin(wart->win);
    st.moving = saved;
}

void beginWireDrag(Wart* from, POINT start, POINT pointer) {
    // The drag state must be complete before the first drawing, since each later wipe repeats that
    // line from the same fields.
    st.dragFrom = from;
    st.dragStart = start;
    st.dragPointer = pointer;
    drawDragWire();
}

void moveWireDrag(POINT pointer) {
    // The first call wipes the line at the old pointer position, so it must come before the
    // pointer changes.
    drawDragWire();
    st.dragPointer = pointer;
    drawDragWire();
}

void endWireDrag() {
    // The line is wiped while the connector is still known; once dragFrom is null, drawDragWire
    // does nothing.
    drawDragWire();
    st.dragFrom = nullptr;
}

Wart* getDragWart() {
    return st.dragFrom;
}

void setMovingNode(Node* node) {
    st.moving = node;
}

Node* getMovingNode() {
    return st.moving;
}

// Neither handle is owned. With a null DC drawWirePath draws nothing.
void setWireCanvas(HWND canvas, HDC dc) {
    st.canvas = canvas;
    st.dc = dc;
}

HWND getWireCanvas() {
    return st.canvas;
}

void setPaperBitmap(bool loaded) {
    st.paper = loaded;
}

void createWirePens(COLORREF wire, COLORREF background, COLORREF control, int vectorWidth) {
    st.vectorWidth = vectorWidth;
    makePenSet(&st.thin, 1, wire, background);
    makePenSet(&st.thick, vectorWidth, wire, background);
    deletePen(&st.control);
    st.control = CreatePen(PS_SOLID, 1, control);
    // The old pens were deleted above, so the current ones must be chosen anew or they would name
    // dead handles.
    selectWirePens(false);
}

void selectWirePens(bool vector) {
    const PenSet& set = vector ? st.thick : st.thin;
    // Only the draw pen depends on the erase flag. The XOR pen serves both, because drawing again
    // is what erases it.
    st.currentDraw = st.erasing ? set.erase : set.draw;
    st.currentXor = set.xorPen;
}

void selectConnectionPens(Wart* a, Wart* b) {
    selectWirePens(a->isVector || b->isVector);
}

void setWireEraseFlag(bool on) {
    st.erasing = on;
}
