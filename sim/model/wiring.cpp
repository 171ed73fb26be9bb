// The wiring rules: which connector pairs may be wired, in a fixed order of
// refusals, and the operations that take wires off, splice a block into a
// wire and add or remove connectors with their wires. Invariants:
//   1. A refusal changes nothing but the message-box log; only "Variable
//      connected to self" also marks the two blocks in error.
//   2. Every wire made or taken off leaves both ends' kinds consistent:
//      connectWarts types both ends with their common kind, and taking a
//      wire off lets the blocks on either side take their kind again.
//   3. Ports stay 1, 2, ... in list order after any removal.
#include "sim/model/wiring.h"

#include "sim/model/block_errors.h"
#include "sim/model/cloning.h"
#include "sim/model/compound_view.h"
#include "sim/model/diagram_state.h"
#include "sim/model/host.h"
#include "sim/model/lists.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/tracing.h"
#include "sim/model/wart.h"
#include "sim/model/wart_geometry.h"

#include <cstring>

namespace {

Wart* wartAt(const List& warts, int index) {
    return index >= 1 && unsigned(index) <= warts.curSize ? static_cast<Wart*>(warts.items[index - 1])
                                                          : nullptr;
}

int refuse(const char* text) {
    winMsg("%s", text);
    return 0;
}

bool isVariableBlock(const Node* node) {
    return node && node->nodeType == BK_VARIABLE;
}

bool sameVariable(const Node* a, const Node* b) {
    return isVariableBlock(a) && isVariableBlock(b) && a->name && b->name &&
           std::strcmp(a->name, b->name) == 0;
}

// Gives every inner input the pass-through fed its source back; the
// pass-through forgets them.
void unfeedAll(Wart* wart, bool revert) {
    for (unsigned i = 0; i < wart->fedInputs.curSize; i++) {
        Wart* fed = static_cast<Wart*>(wart->fedInputs.items[i]);
        if (revert) revertWartVectorOnDisconnect(fed);
        clearWartSource(fed);
    }
    wart->fedInputs.curSize = 0;
}

void eraseWart(Wart* wart) {
    modelHost().eraseWartLabel(wart);
    eraseNodeLabel(wart->owner, 0);
    modelHost().drawWartWires(wart, nullptr, 1);
}

// Places every connector with a window again; a moved output's wires are drawn anew.
void placeWarts(const List& warts) {
    for (unsigned i = 0; i < warts.curSize; i++) {
        Wart* w = static_cast<Wart*>(warts.items[i]);
        if (w->win && moveWart(w) && !w->isInput) modelHost().drawWartWires(w, nullptr, 0);
    }
}

void remakeSharedValue(Node* node) {
    if (!node->sharedValue) return;
    if (outputsSizedByWiring(node)) freeOutputMatrices(node);
    releaseSharedValue(node);
    allocSharedValue(node);
}

void relayout(Node* node) {
    layoutNode(node);
    invalidateWin(node->win);
}

// Takes the control-flow connectors off a compound's list.
void removeFixedWarts(List* warts) {
    for (unsigned i = warts->curSize; i-- > 0;) {
        Wart* w = static_cast<Wart*>(warts->items[i]);
        if (!w->fixedSide) continue;
        eraseWart(w);
        removeListMemberAt(warts, i + 1);
        modelHost().destroyWartWindow(w);
        freeWart(w);
    }
    renumberPorts(warts);
}

Wart* addFixedWart(Node* node, bool isInput, int side) {
    Wart* w = makeWart(node, isInput);
    w->fixedSide = 1;
    w->side = static_cast<unsigned char>(side);
    if (node->win) modelHost().createWartWindow(w, node->win);
    return w;
}

} // namespace

bool actsAsInput(const Wart* wart) {
    return bool(wart->isInput) != bool(wart->owner->isExploded);
}

int wartKindMask(const Wart* wart) {
    int mask = (wart->isVector ? 2 : 0) | (wart->scalarOnly ? 1 : 0);
    return mask ? mask : 3;
}

int connectWarts(Wart* a, Wart* b) {
    bool aIn = actsAsInput(a);
    if (aIn == actsAsInput(b)) return refuse("You must attach an input to an output.");
    Wart* in = aIn ? a : b;
    Wart* out = aIn ? b : a;
    if (in->source) return refuse("Input already connected");
    if (isVariableBlock(in->owner) && variableHasWriter(in->owner))
        return refuse("Variable already has input");
    if (bool(a->fixedSide) != bool(b->fixedSide)) return refuse("Can't connect control flow to data flow");
    Wart* inEnd = getOutWart(in);
    Wart* outEnd = resolveSourceWart(out);
    if (!outEnd) return 0;
    if (inEnd && sameVariable(inEnd->owner, outEnd->owner)) {
        setNodeErrMsg(inEnd->owner, "Variable connected to self");
        setNodeErr(outEnd->owner);
        return 0;
    }
    int m1 = inEnd ? wartKindMask(inEnd) : 0;
    int m2 = wartKindMask(outEnd);
    if (!(m1 & m2)) return refuse("Can't connect a vector to a scalar");
    linkWarts(out, in);
    bool vector = (m1 & m2) == 2;
    for (Wart* end : {in, out})
        if (!(vector && end->isVector)) setWartVectorFlag(end, vector ? 2 : 1);
    return 1;
}

int disconnectWart(Wart* wart) {
    if (!actsAsInput(wart) || !wart->source) return 0;
    Wart* source = wart->source;
    modelHost().drawWartWires(wart, nullptr, 1);
    invalidateWin(modelHost().wireCanvas());
    if (modelHost().connectorLabelsShown()) modelHost().drawWartLabel(wart, 0);
    Node* node = wart->owner;
    if (isVectorPassNode(node)) {
        setWartVectorType(wart, 1);
        resetNodeScalarOutput(node);
    }
    revertWartVectorOnDisconnect(wart);
    clearWartSource(wart);
    if (wart->win && source->win) {
        POINT start, end;
        getWartAnchor(source, &start);
        getWartAnchor(wart, &end);
        modelHost().beginWireDrag(source, start, end);
    }
    removeListMember(&source->fedInputs, wart);
    Node* from = source->owner;
    if (isVectorPassNode(from)) {
        setWartVectorType(source, 1);
        if (!resetNodeScalarOutput(from)) propagateVectorType(from);
    }
    rederiveDownstream(wart);
    return 1;
}

void disconnectAllWires(Wart* wart, int erase) {
    unfeedAll(wart, erase);
    if (!wart->source) return;
    removeListMember(&wart->source->fedInputs, wart);
    clearWartSource(wart);
}

void insertNodeOnInputPort(Node* node, Node* target, int port) {
    Wart* p = wartAt(target->inputs, port);
    Wart* out = wartAt(node->outputs, 1);
    // A block cannot be spliced into its own input.
    if (!p || !out || node == target) return;
    Wart* q = p->source;
    unfeedAll(p, true);
    if (q) removeListMember(&q->fedInputs, p);
    clearWartSource(p);
    linkWarts(out, p);
    Wart* in = wartAt(node->inputs, 1);
    if (q && in) {
        // An input has one source: a wire already into the spliced block comes off.
        if (in->source) removeListMember(&in->source->fedInputs, in);
        clearWartSource(in);
        linkWarts(q, in);
    }
    // The spliced block goes left of the target, six characters clear of it,
    // one line lower for each port below the first.
    int width = node->rect.right - node->rect.left;
    int x = target->rect.left - 6 * getFontCharWidth() - width;
    int y = target->rect.top + (port - 1) * getFontLineHeight();
    moveNode(node, x, y);
}

void removeWartAt(Node* node, int index, int isInput) {
    List* warts = isInput ? &node->inputs : &node->outputs;
    Wart* w = wartAt(*warts, index);
    DRAVEL_ASSERT(w, "wire");
    if (!w) return;
    eraseWart(w);
    removeListMemberAt(warts, unsigned(index));
    if (!isInput) remakeSharedValue(node);
    modelHost().destroyWartWindow(w);
    freeWart(w);
    renumberPorts(warts);
    placeWarts(node->inputs);
    placeWarts(node->outputs);
    relayout(node);
    diagramChanged = true;
}

void removeLastWart(Node* node, int isInput) {
    removeWartAt(node, int(isInput ? node->inputs.curSize : node->outputs.curSize), isInput);
}

void toggleCompoundControlPorts(Node* node) {
    if (node->nodeType != BK_COMPOUND) return;
    if (node->fixedSides) {
        removeFixedWarts(&node->inputs);
        removeFixedWarts(&node->outputs);
        remakeSharedValue(node);
        relayout(node);
        node->fixedSides = 0;
        return;
    }
    // Ports are signed bytes: a pair past the last port would wrap negative
    // (and lose its wires on reload), so a full side refuses the pair as it
    // refuses any other connector, and the block stays as it was.
    if (node->inputs.curSize >= MAX_WART_PORT) {
        beep(0);
        winMsg("Cannot add input connector to %s", getNodeTypeNameStr(node));
        return;
    }
    if (node->outputs.curSize >= MAX_WART_PORT) {
        beep(0);
        winMsg("Cannot add output connector to %s", getNodeTypeNameStr(node));
        return;
    }
    addFixedWart(node, true, WS_N);
    addFixedWart(node, false, WS_S);
    node->fixedSides = 1;
    layoutNodeWarts(node);
}
