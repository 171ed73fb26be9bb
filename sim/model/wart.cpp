// Connectors: making and freeing them, the per-kind rules for how many a
// block may have, and each connector's data type, side and label letter.
// Invariants: a block's input and output lists hold its connectors in port
// order (port = position + 1), the control input is in neither list and has
// port 0; an input with a source is in that source's fed-input list exactly
// once (an input fed through its block's shared value alone stays listed by
// the shared value's source), so freeing either end leaves no pointer to the
// freed one behind.
#include "sim/model/wart.h"

#include "sim/model/aux_records.h"
#include "sim/model/block_errors.h"
#include "sim/model/block_types.h"
#include "sim/model/cloning.h"
#include "sim/model/heap.h"
#include "sim/model/host.h"
#include "sim/model/linsys_calls.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/wiring.h"
#include "sim/userblock.h"

#include <cstring>

// Asks a user-library block's event function; false when it has none.
static bool askUserBlock(const Node* node, int code, int argument, intptr_t pointer, intptr_t* answer) {
    if (node->nodeType != BK_USER_FUNCTION || !node->aux) return false;
    const UserBlockAux* user = static_cast<const UserBlockAux*>(node->aux);
    if (!user->eventFunction) return false;
    auto event = reinterpret_cast<UserBlockEventFunc>(user->eventFunction);
    *answer = event(node->win, code, argument, reinterpret_cast<void*>(pointer));
    return true;
}

// A user block's type for a connector: its answer to the type question, else
// a matrix when it says so, else the fallback.
static int userWartType(const Node* node, int signedPort, int fallback) {
    intptr_t answer = 0;
    intptr_t self = reinterpret_cast<intptr_t>(node);
    if (askUserBlock(node, EVT_GET_CONNECTOR_TYPE, signedPort, self, &answer) && answer) return int(answer);
    if (askUserBlock(node, EVT_IS_MATRIX_CONNECTOR, signedPort, self, &answer) && answer) return T_MAT_DOUBLE;
    return fallback;
}

static int inputDataType(Node* node, int port) {
    switch (node->nodeType) {
    case BK_RESET_INTEGRATOR:
        return port == 2 ? T_INT : T_DOUBLE;
    case BK_BOOLEAN:
        return T_INT;
    case BK_UNIT_DELAY:
    case BK_SAMPLE_HOLD:
    case BK_MERGE:
    case BK_CASE:
    case BK_BOOL_FIRST_INPUT:
    case BK_STOP:
        return port == 1 ? T_INT : T_DOUBLE;
    case BK_INDEX:
        return port >= int(node->inputs.curSize) ? T_MAT_DOUBLE : T_INT;
    case BK_VEC_TO_SCALAR:
    case BK_MAT_INPUT_95:
    case BK_MAT_MULTIPLY:
    case BK_MAT_DOT:
    case BK_MAT_INVERSE:
    case BK_MAT_TRANSPOSE:
    case BK_MAT_103:
    case BK_MAT_104:
        return T_MAT_DOUBLE;
    case BK_USER_FUNCTION:
        return userWartType(node, port, T_DOUBLE);
    default:
        return T_DOUBLE;
    }
}

static int outputDataType(Node* node, int port) {
    switch (node->nodeType) {
    case BK_BOOLEAN:
    case BK_RELATIONAL:
        return T_INT;
    case BK_USER_FUNCTION:
        return userWartType(node, -port, node->signalType);
    default:
        return givesMatrixOutput(node->nodeType) ? int(T_MAT_DOUBLE) : int(node->signalType);
    }
}

bool givesMatrixOutput(int kind) {
    switch (kind) {
    case BK_SCALAR_TO_VEC:
    case BK_MAT_MULTIPLY:
    case BK_MAT_INVERSE:
    case BK_MAT_TRANSPOSE:
    case BK_MAT_STEP:
    case BK_MAT_103:
    case BK_MAT_104:
        return true;
    default:
        return false;
    }
}

int wartDataType(Node* node, bool isInput, int port) {
    return isInput ? inputDataType(node, port) : outputDataType(node, port);
}

char wartLabelLetter(const Node* node, bool isInput, int port) {
    int index = port - 1;
    if (!isInput) return node->nodeType == BK_BRANCH ? (index == 1 ? 'T' : 'F') : 0;
    switch (node->nodeType) {
    case BK_INTEGRATOR:
    case BK_RESET_INTEGRATOR:
        return index == 1 ? 'b' : index == 2 ? 'r' : 0;
    case BK_LIMITED_INTEGRATOR:
        return index == 1 ? 'u' : index == 2 ? 'l' : 0;
    case BK_LINE_DRAW:
        return index < 0 || index > 3 ? 0 : index % 2 ? 'y' : 'x';
    case BK_RELATIONAL:
    case BK_DIVIDE:
        return index == 0 ? 'l' : 'r';
    case BK_UNIT_DELAY:
    case BK_SAMPLE_HOLD:
        return index == 0 ? 'b' : 'x';
    case BK_TIME_DELAY:
        return index == 0 ? 't' : 'x';
    case BK_MERGE:
        return index >= 0 && index < 3 ? "btf"[index] : 0;
    case BK_SUMMING_JUNCTION:
        return '+';
    case BK_ANIMATE:
        return index >= 1 && index <= 4 ? "xywh"[index - 1] : 0;
    default:
        return 0;
    }
}

void setWartLabelLetters(Node* node) {
    for (unsigned i = 0; i < node->inputs.curSize; ++i) {
        Wart* wart = static_cast<Wart*>(node->inputs.items[i]);
        wart->labelLetter = wartLabelLetter(node, true, wart->port);
    }
    for (unsigned i = 0; i < node->outputs.curSize; ++i) {
        Wart* wart = static_cast<Wart*>(node->outputs.items[i]);
        wart->labelLetter = wartLabelLetter(node, false, wart->port);
    }
}

static void placeInput(Node* node, Wart* wart) {
    wart->side = node->flipped ? WS_E : WS_W;
    if (node->nodeType == BK_TOP_INPUTS || node->nodeType == BK_BRANCH) {
        wart->side = node->nodeType == BK_TOP_INPUTS ? WS_N : (wart->port - 1) & 3;
        wart->fixedSide = 1;
        node->fixedSides = 1;
    }
}

static void placeOutput(Node* node, Wart* wart) {
    wart->side = node->flipped ? WS_W : WS_E;
    if (node->nodeType == BK_BOTTOM_OUTPUTS || node->nodeType == BK_BRANCH) {
        wart->side = node->nodeType == BK_BOTTOM_OUTPUTS ? WS_S : wart->port & 3;
        wart->fixedSide = 1;
        node->fixedSides = 1;
    }
}

Wart* makeWart(Node* node, bool isInput) {
    Wart* wart = static_cast<Wart*>(galloc(sizeof(Wart)));
    wart->ownerFlipped = node->flipped;
    wart->owner = node;
    wart->isInput = isInput;
    List* list = isInput ? &node->inputs : &node->outputs;
    wart->port = static_cast<signed char>(addListMember(list, wart));
    wart->dataType = wartDataType(node, isInput, wart->port);
    wart->labelLetter = wartLabelLetter(node, isInput, wart->port);
    if (node->nodeType == BK_PLOT || node->nodeType == BK_METER) wart->isDisplayInput = 1;
    if (node->nodeType == BK_COMPOUND || node->nodeType == BK_EMBED) wart->isIndirectConnect = 1;
    if (isInput)
        placeInput(node, wart);
    else
        placeOutput(node, wart);
    if (wart->dataType == T_MAT_DOUBLE) {
        wart->isVector = 1;
        if (!isInput) node->signalType = T_MAT_DOUBLE;
    } else if (!isVectorPassNode(node)) {
        wart->scalarOnly = 1;
    }
    return wart;
}

void unlistFromSharedSource(Wart* wart) {
    const Node* owner = wart->owner;
    if (wart->isInput && owner && owner->sharedValue && owner->value.v.shared &&
        owner->value.v.shared->source)
        removeListMember(&owner->value.v.shared->source->fedInputs, wart);
}

// Cuts every wire at this connector: out of its source's fed-input list, and
// the inputs it feeds lose their source.
static void unwire(Wart* wart) {
    if (Wart* source = wart->source) {
        removeListMember(&source->fedInputs, wart);
        // A shared value written through this input has no writer any more.
        const Node* owner = wart->owner;
        if (!wart->isControl && owner && owner->sharedValue && owner->value.v.shared &&
            owner->value.v.shared->source == source)
            owner->value.v.shared->source = nullptr;
    }
    wart->source = nullptr;
    unlistFromSharedSource(wart);
    for (unsigned i = 0; i < wart->fedInputs.curSize; ++i) {
        Wart* fed = static_cast<Wart*>(wart->fedInputs.items[i]);
        if (fed->source == wart) clearWartSource(fed);
    }
    wart->fedInputs.curSize = 0;
}

void freeWart(Wart* wart) {
    if (!wart) return;
    // A highlighted connector is a reference point the add-on still lists.
    if (wart->highlighted) callLinResetRefPoints();
    modelHost().destroyWartWindow(wart); // its window points at the record
    unwire(wart);
    releaseList(&wart->fedInputs);
    gfree(wart->label);
    gfree(wart);
}

void clearWartSource(Wart* wart) {
    wart->source = nullptr;
    Node* owner = wart->owner;
    if (!wart->isControl && owner && owner->sharedValue && owner->value.v.shared)
        owner->value.v.shared->source = nullptr;
}

static void refuse(const char* format, Node* node) {
    beep(0);
    if (format) winMsg(format, getNodeTypeNameStr(node));
}

static void connectorAdded(Node* node) {
    layoutNode(node);
    diagramChanged = true;
}

static void retypeInputs(Node* node) {
    for (unsigned i = 0; i < node->inputs.curSize; ++i) {
        Wart* wart = static_cast<Wart*>(node->inputs.items[i]);
        wart->dataType = inputDataType(node, wart->port);
    }
}

static bool isNotRow(const Node* node) {
    return node->nodeGenInfo && node->nodeGenInfo->name && std::strcmp(node->nodeGenInfo->name, "not") == 0;
}

static bool userAllows(const Node* node, int code, unsigned count, int isInput) {
    intptr_t answer = 0;
    return !askUserBlock(node, code, int(count), isInput, &answer) || answer != 0;
}

static bool mayAddInput(const Node* node, unsigned n) {
    if (n >= MAX_WART_PORT) return false;
    switch (node->nodeType) {
    case BK_PLOT:
    case BK_METER:
        return n < 4;
    case BK_EXPORT:
        return n < 50;
    case BK_BOOLEAN:
        return !isNotRow(node);
    case BK_PULSE_TRAIN:
    case BK_POW:
        return n < 2;
    case BK_ANIMATE:
        return n < 5;
    case BK_INDEX:
        return n < 3;
    case BK_VARIABLE:
        return n == 0;
    case BK_USER_FUNCTION:
        return userAllows(node, EVT_ADD_CONNECTOR, n, 1);
    case BK_CASE:
    case BK_COMPOUND:
    case BK_EMBED:
    case BK_SUMMING_JUNCTION:
    case BK_VARIABLE_LIKE:
    case BK_MULTIPLY:
    case BK_MIN:
    case BK_MAX:
    case BK_DDE:
    case BK_DDE_SEND:
    case BK_SCALAR_TO_VEC:
    case BK_ANY_INPUTS:
        return true;
    default:
        return false;
    }
}

int addInputConnector(Node* node) {
    unsigned n = node->inputs.curSize;
    if (!mayAddInput(node, n)) {
        refuse("Cannot add input connector to %s", node);
        return 0;
    }
    Wart* wart = makeWart(node, true);
    if (node->nodeType == BK_INDEX) {
        // The vector input stays last: the new one goes to position 2.
        removeLastMember(&node->inputs);
        insertListMember(&node->inputs, wart, 1);
        renumberPorts(&node->inputs);
        retypeInputs(node);
        wart->isVector = 0;
    }
    connectorAdded(node);
    return 1;
}

int addOutputConnector(Node* node) {
    unsigned n = node->outputs.curSize;
    bool allowed;
    switch (node->nodeType) {
    case BK_IMPORT:
    case BK_MAP:
        if (n >= 50) {
            refuse(nullptr, node);
            return 0;
        }
        allowed = true;
        break;
    case BK_COMPOUND:
    case BK_EMBED:
    case BK_VARIABLE_LIKE:
    case BK_NEURAL_NET:
    case BK_DDE:
    case BK_DDE_RECEIVE:
    case BK_VEC_TO_SCALAR:
        allowed = true;
        break;
    case BK_USER_FUNCTION:
        allowed = userAllows(node, EVT_ADD_CONNECTOR, n, 0);
        break;
    default:
        allowed = false;
        break;
    }
    if (!allowed || n >= MAX_WART_PORT) {
        refuse("Cannot add output connector to %s", node);
        return 0;
    }
    if (n == 0) removeSinkNode(node);
    makeWart(node, false);
    if (node->sharedValue) {
        // The new value record starts without matrices; the old ones go with
        // their record unless a library owns them.
        if (outputsSizedByWiring(node)) freeOutputMatrices(node);
        releaseSharedValue(node);
        allocSharedValue(node);
    }
    connectorAdded(node);
    return 1;
}

static bool mayRemoveInput(const Node* node, unsigned n) {
    switch (node->nodeType) {
    case BK_COMPOUND:
    case BK_EMBED:
    case BK_DDE:
    case BK_ANY_INPUTS:
        return !(n == 1 && node->nodeGenInfo && node->nodeGenInfo->inputs > 0);
    case BK_LIMITED_INTEGRATOR:
    case BK_RESET_INTEGRATOR:
    case BK_LINE_DRAW:
    case BK_RELATIONAL:
    case BK_UNIT_DELAY:
    case BK_TIME_DELAY:
    case BK_MERGE:
    case BK_DIVIDE:
    case BK_MAP:
    case BK_VEC_TO_SCALAR:
    case BK_STATE_SPACE:
        return false;
    case BK_BOOLEAN:
        return n > 2 && !isNotRow(node);
    case BK_SAMPLE_HOLD:
    case BK_SUMMING_JUNCTION:
    case BK_MULTIPLY:
    case BK_MIN:
    case BK_MAX:
    case BK_INDEX:
        return n > 2;
    case BK_USER_FUNCTION:
        return userAllows(node, EVT_REMOVE_CONNECTOR, n, 1);
    default:
        return true;
    }
}

int removeInputConnector(Node* node) {
    unsigned n = node->inputs.curSize;
    if (n == 0) return 0;
    if (!mayRemoveInput(node, n)) {
        refuse(nullptr, node);
        return 0;
    }
    // An index block gives up its second input: the last keeps the vector role.
    unsigned position = node->nodeType == BK_INDEX ? 2 : n;
    Wart* wart = static_cast<Wart*>(node->inputs.items[position - 1]);
    removeListMemberAt(&node->inputs, position);
    freeWart(wart);
    renumberPorts(&node->inputs);
    connectorAdded(node);
    return 1;
}

int removeOutputConnector(Node* node) {
    unsigned n = node->outputs.curSize;
    bool allowed;
    switch (node->nodeType) {
    case BK_IMPORT:
    case BK_COMPOUND:
    case BK_EMBED:
    case BK_VARIABLE_LIKE:
    case BK_DDE:
    case BK_VEC_TO_SCALAR:
        allowed = n > 0;
        break;
    case BK_MAP:
    case BK_DDE_RECEIVE:
        allowed = n > 1;
        break;
    case BK_USER_FUNCTION:
        allowed = n > 0 && userAllows(node, EVT_REMOVE_CONNECTOR, n, 0);
        break;
    default:
        allowed = false;
        break;
    }
    if (!allowed) {
        refuse(nullptr, node);
        return 0;
    }
    freeWart(static_cast<Wart*>(removeLastMember(&node->outputs)));
    if (n == 1) addSinkNode(node);
    connectorAdded(node);
    return 1;
}

// A point right of the block's centre means its right side, which holds the
// outputs unless the block is flipped.
static bool pointMeansInputs(const Node* node, int x) {
    bool right = x > (node->rect.left + node->rect.right) / 2;
    return right == bool(node->flipped);
}

void addConnectorAtPoint(Node* node, int x) {
    if (pointMeansInputs(node, x))
        addInputConnector(node);
    else
        addOutputConnector(node);
}

void removeConnectorAtPoint(Node* node, int x) {
    if (pointMeansInputs(node, x))
        removeInputConnector(node);
    else
        removeOutputConnector(node);
}

void setConnectorCounts(Node* node, int inputs, int outputs) {
    while (int(node->inputs.curSize) < inputs)
        makeWart(node, true);
    while (int(node->inputs.curSize) > inputs && inputs >= 0)
        freeWart(static_cast<Wart*>(removeLastMember(&node->inputs)));
    while (int(node->outputs.curSize) < outputs)
        makeWart(node, false);
    while (int(node->outputs.curSize) > outputs && outputs >= 0)
        freeWart(static_cast<Wart*>(removeLastMember(&node->outputs)));
}

void addControlConnector(Node* node) {
    if (node->control) return;
    Wart* wart = makeWart(node, true);
    removeLastMember(&node->inputs);
    wart->isControl = 1;
    wart->isDisplayInput = 0;
    wart->port = 0;
    wart->dataType = T_INT;
    node->control = wart;
    layoutNode(node);
    repaintNode(node);
}

void removeControlConnector(Node* node) {
    if (!node->control) return;
    freeWart(node->control);
    node->control = nullptr;
    layoutNode(node);
}

void updateWartDataTypes(Node* node) {
    retypeInputs(node);
    for (unsigned i = 0; i < node->outputs.curSize; ++i) {
        Wart* wart = static_cast<Wart*>(node->outputs.items[i]);
        int type = outputDataType(node, wart->port);
        if (type != wart->dataType) node->signalType = static_cast<unsigned char>(type);
        wart->dataType = type;
    }
    repaintNode(node);
}

void revertWartVectorOnDisconnect(Wart* wart) {
    if (!wart->isVector) return;
    if (wart->isIndirectConnect && wart->fedInputs.curSize == 0) wart->isVector = 0;
    Wart* source = wart->source;
    if (!source || source->fedInputs.curSize != 1 || source->fedInputs.items[0] != wart) return;
    if (source->isIndirectConnect && !source->source) source->isVector = 0;
}

void createWartWindow(Wart*) {}

void showNodeWarts(Node*) {}

void hideNodeWarts(Node*) {}

void countWartsPerSide(const Node* node, int counts[4]) {
    counts[0] = counts[1] = counts[2] = counts[3] = 0;
    if (node->control) counts[node->control->side & 3]++;
    for (unsigned i = 0; i < node->inputs.curSize; i++)
        counts[static_cast<Wart*>(node->inputs.items[i])->side & 3]++;
    for (unsigned i = 0; i < node->outputs.curSize; i++)
        counts[static_cast<Wart*>(node->outputs.items[i])->side & 3]++;
}
