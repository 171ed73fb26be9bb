// Making and freeing blocks. makeNode builds a block from a type row in a
// fixed order (record, per-kind record, parameters, connectors, shared
// value, layout, entry in the table) because each step reads what the
// earlier ones set: the connectors' types read the signal type the per-kind
// record chose, the shared value sizes itself by the outputs. A block that
// cannot be entered (the block-count limit) is freed again before the panic
// goes on, so a refused block leaves nothing behind. freeNode undoes all of
// it; the block must already be out of globalNodes and the selection.
#include "sim/model/node.h"

#include "platform/msgbox.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_types.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_format.h"
#include "sim/model/diagram_state.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/linsys_calls.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node_windows.h"
#include "sim/model/user_blocks.h"
#include "sim/model/wart.h"
#include "sim/model/wiring.h"
#include "sim/userblock.h"

#include <cstdio>
#include <cstring>
#include <functional>

// Kinds that keep their output values in a SharedValue whatever their
// output count; any other non-compound kind does so with two or more outputs.
static bool keepsSharedValue(const Node* node) {
    switch (node->nodeType) {
    case BK_IMPORT:
    case BK_EXPORT:
    case BK_MAP:
    case BK_VARIABLE_LIKE:
    case BK_VARIABLE:
    case BK_NEURAL_NET:
    case BK_USER_FUNCTION:
    case BK_USER_DLL_ROW:
    case BK_DDE:
    case BK_DDE_RECEIVE:
    case BK_DDE_SEND:
    case BK_VEC_TO_SCALAR:
    case BK_SCALAR_TO_VEC:
    case BK_TRANSFER_FUNCTION:
    case BK_STATE_SPACE:
        return true;
    case BK_COMPOUND:
        return false;
    default:
        return node->outputs.curSize >= 2;
    }
}

static void makeParams(Node* node, const NodeGenInfo* row) {
    int count = row->paramCount;
    if (count <= 0) return;
    int banks = row->nodeType == BK_USER_DLL_ROW ? 1 : 2;
    node->param = static_cast<double*>(galloc(banks * count * sizeof(double)));
    if (!row->params) return;
    for (int i = 0; i < count; ++i)
        for (int bank = 0; bank < banks; ++bank)
            node->param[bank * count + i] = row->params[i].defaultValue;
}

static void makeConnectors(Node* node, int nIn, int nOut) {
    for (int i = 0; i < nIn; ++i)
        makeWart(node, true);
    for (int i = 0; i < nOut; ++i)
        makeWart(node, false);
    // An index block's inputs learn which of them is last only now.
    if (node->nodeType == BK_INDEX) {
        for (int i = 0; i < nIn; ++i) {
            Wart* wart = static_cast<Wart*>(node->inputs.items[i]);
            wart->dataType = wartDataType(node, true, wart->port);
            wart->isVector = 0;
        }
    }
    Wart* vectorEnd = nullptr;
    if ((node->nodeType == BK_INDEX || node->nodeType == BK_VEC_TO_SCALAR) && nIn > 0)
        vectorEnd = static_cast<Wart*>(node->inputs.items[nIn - 1]);
    else if (node->nodeType == BK_SCALAR_TO_VEC && nOut > 0)
        vectorEnd = static_cast<Wart*>(node->outputs.items[nOut - 1]);
    if (vectorEnd) vectorEnd->isVector = 1;
}

// A block of a user-library row has its text and its one-bank parameter
// block from the row: the library's "PI" fills the parameters, then the
// entry points are bound.
static void initUserRowBlock(Node* node) {
    auto initParams =
        reinterpret_cast<UserBlockParamInitFunc>(getDllBlockProc(node, USERBLOCK_SUFFIX_PI, false));
    if (initParams && node->param) initParams(node->param);
    initDllFunction(node);
}

static unsigned char defaultSignalType(int kind) {
    return kind == BK_BOOLEAN || kind == BK_RELATIONAL || kind == BK_PULSE_TRAIN ? T_INT : T_DOUBLE;
}

static void enterNode(Node* node) {
    if (getDetachedNodeMode() == DETACH_CLIPBOARD) {
        node->id = nextNodeId();
        return;
    }
    try {
        addGlobalNode(node);
    } catch (const PanicError&) {
        freeNode(node);
        throw;
    }
}

Node* makeNode(NodeGenInfo* row, int x, int y, int nIn, int nOut) {
    if (!row) {
        assertFail("genNodeInfo", "SIM", __LINE__);
        return nullptr;
    }
    Node* node = static_cast<Node*>(galloc(sizeof(Node)));
    if (nIn == -1) nIn = row->inputs;
    if (nOut == -1) nOut = row->outputs;
    node->nodeType = static_cast<unsigned char>(row->nodeType);
    node->parent = getCurrentCompound();
    node->signalType = defaultSignalType(row->nodeType);
    node->nodeGenInfo = row;
    node->rect = {x, y, x, y};
    if (getDetachedNodeMode() == DETACH_NONE) diagramChanged = true;
    makeAuxRecord(node);
    makeParams(node, row);
    makeConnectors(node, nIn, nOut);
    if (node->userDll) initUserRowBlock(node);
    node->value.type = node->signalType;
    if (node->nodeType == BK_SUMMING_JUNCTION || node->nodeType == BK_MULTIPLY) propagateVectorType(node);
    if (node->nodeType == BK_SCALAR_TO_VEC) setNodeMatrixOutput(node);
    if (keepsSharedValue(node)) {
        node->sharedValue = 1;
        allocSharedValue(node);
    }
    if (node->userDll) setDllBlockWartTypes(node);
    layoutNode(node);
    enterNode(node);
    return node;
}

// Kinds whose bitmap slots hold pictures of their own.
static bool ownsBitmaps(int kind) {
    switch (kind) {
    case BK_PLOT:
    case BK_METER:
    case BK_BEZEL:
    case BK_COMPOUND:
    case BK_EMBED:
    case BK_LIGHT:
    case BK_ANIMATE:
    case BK_BUTTON:
    case BK_USER_FUNCTION:
    case BK_USER_DLL_ROW:
    case BK_DDE:
    case BK_DDE_RECEIVE:
    case BK_DDE_SEND:
        return true;
    default:
        return false;
    }
}

void freeNodeBitmaps(Node* node) {
    if (!node->bitmaps) return;
    if (ownsBitmaps(node->nodeType)) {
        int count = static_cast<int>(gsize(node->bitmaps) / sizeof(StateBitmap));
        for (int i = 0; i < count; ++i)
            gfree(node->bitmaps[i].bitmap);
    }
    gfree(node->bitmaps);
    node->bitmaps = nullptr;
}

static void freeConnectorList(List* list) {
    for (unsigned i = list->curSize; i > 0; --i)
        freeWart(static_cast<Wart*>(list->items[i - 1]));
    releaseList(list);
}

void freeNode(Node* node) {
    if (!node) return;
    if (node->nodeType == BK_TRANSFER_FUNCTION && node->aux &&
        (static_cast<LinearSystemAux*>(node->aux)->flags & TF_ANALYZE_TARGET)) {
        callAnalyzeEvent(EVT_ANALYZE_SELECT, nullptr, 0);
        static_cast<LinearSystemAux*>(node->aux)->flags &= ~TF_ANALYZE_TARGET;
        if (analyzeTargetNode == node) analyzeTargetNode = nullptr;
    }
    sendUserBlockFreeEvent(node, 2);
    // Asked while the block's record, which says who sized its outputs, is there.
    const bool ownsOutputMatrices = outputsSizedByWiring(node);
    node->skip = 1;
    // Lines the diagram reader kept for this block must not pass to a block
    // made later at the same address.
    forgetCarried(node);
    freeAuxRecord(node);
    gfree(node->param);
    node->param = nullptr;
    freeNodeBitmaps(node);
    // A matrix output the wiring rules sized is the block's own.
    if (!node->sharedValue && node->value.type == T_MAT_DOUBLE) gfree(node->value.v.mat);
    if (node->sharedValue) {
        if (ownsOutputMatrices) freeOutputMatrices(node);
        for (unsigned i = 0; i < node->inputs.curSize; ++i)
            unlistFromSharedSource(static_cast<Wart*>(node->inputs.items[i]));
        releaseSharedValue(node);
    }
    if (node->control) freeWart(node->control);
    node->control = nullptr;
    freeConnectorList(&node->inputs);
    freeConnectorList(&node->outputs);
    releaseList(&node->inputSignals);
    releaseNodeWindow(node);
    gfree(node->name);
    gfree(node);
}

bool hasBitmapSlots(int kind) {
    switch (kind) {
    case 1:
    case 3:
    case 5:
    case 16:
    case 17:
    case 47:
    case 48:
    case 57:
        return true;
    case BK_INERT:
        return true; // a user block whose library is missing keeps its picture
    }
    return kind >= 75 && kind <= 79;
}

int nodeBitmapCount(int kind) {
    if (kind == BK_LIGHT) return 3;
    if (kind == BK_ANIMATE || kind == BK_BUTTON) return 16;
    return 1;
}

static void defaultBitmapSize(StateBitmap* slot) {
    slot->width = slot->width2 = gridCellWidth();
    slot->height = slot->height2 = gridCellHeight();
}

StateBitmap* allocNodeBitmaps(Node* node, int kind) {
    if (node && node->bitmaps) {
        int count = static_cast<int>(gsize(node->bitmaps) / sizeof(StateBitmap));
        for (int i = 0; i < count; ++i)
            if (!node->bitmaps[i].bitmap) defaultBitmapSize(&node->bitmaps[i]);
        return node->bitmaps;
    }
    int count = nodeBitmapCount(kind);
    StateBitmap* slots = static_cast<StateBitmap*>(galloc(count * sizeof(StateBitmap)));
    for (int i = 0; i < count; ++i)
        defaultBitmapSize(&slots[i]);
    if (node) node->bitmaps = slots;
    return slots;
}

bool hasStateBitmap(const Node* node) {
    if (!node->bitmaps) return false;
    int count = static_cast<int>(gsize(node->bitmaps) / sizeof(StateBitmap));
    return node->curState < count && node->bitmaps[node->curState].bitmap;
}

int getNodeParamCount(const Node* node) {
    return node->nodeGenInfo ? node->nodeGenInfo->paramCount : 0;
}

int countLeftWarts(const Node* node) {
    return static_cast<int>(node->flipped ? node->outputs.curSize : node->inputs.curSize);
}

int countRightWarts(const Node* node) {
    return static_cast<int>(node->flipped ? node->inputs.curSize : node->outputs.curSize);
}

bool isGroupMember(const Node* node) {
    return node->groupMember;
}

void setGroupMember(Node* node) {
    node->groupMember = 1;
}

int getParentNodeID(const Node* node) {
    return node->parent ? node->parent->id : 0;
}

// Only the rows made from a user library's table carry a library index; a
// built-in row of a block flagged as a user block has none.
static bool isUserLibraryRow(const NodeGenInfo* row) {
    std::less_equal<const NodeGenInfo*> notAfter;
    return notAfter(userNodeGenInfo, row) && !notAfter(userNodeGenInfo + MAX_USER_ROWS + 1, row);
}

const char* getNodeTypeNameStr(const Node* node) {
    static char buffer[256];
    const NodeGenInfo* row = node->nodeGenInfo;
    const char* name = row && row->name ? row->name : "";
    const char* shortName =
        node->userDll && row && isUserLibraryRow(row) ? userDllShortName(row->dllIndex) : nullptr;
    if (shortName)
        std::snprintf(buffer, sizeof buffer, "%s.%s", shortName, name);
    else
        std::snprintf(buffer, sizeof buffer, "%s", name);
    return buffer;
}

void beep(int flag) {
    if (flag || soundOption) MessageBeep(0);
}

// No drawing object exists before the platform's graphics layer does, so a
// handle here is always null; the graphics layer gives this its deletion.
void deleteGdiObject(void*) {}

void offsetNode(Node* node, int dx, int dy) {
    if (node->nodeType == BK_ANIMATE && node->aux) {
        AnimateRecord* animate = static_cast<AnimateRecord*>(node->aux);
        animate->originX += dx;
        animate->originY += dy;
    }
    moveNode(node, node->rect.left + dx, node->rect.top + dy);
}

// setNodeRect snaps to the grid, toward minus infinity.
void moveNode(Node* node, int x, int y) {
    setNodeRect(node, x, y, 0, 0, false);
}
