// Names, labels and variables. Invariants:
//   1. A block with the shared-value flag points at no record or at one
//      whose refCount counts every block pointing at it; the record is freed
//      when the last one lets go.
//   2. Variable blocks bound to one another point at one record; its source
//      is the output feeding the one writer's input 1, null without a writer.
//   3. A name slot, once set, holds at least 65 bytes, so a rename of up to
//      64 characters never reallocates.
// The search position of findNextNamedNode is an index into globalNodes.
#include "sim/model/names.h"

#include "sim/model/aux_records.h"
#include "sim/model/bitmap.h"
#include "sim/model/block_errors.h"
#include "sim/model/block_types.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_state.h"
#include "sim/model/heap.h"
#include "sim/model/lists.h"
#include "sim/model/messages.h"
#include "sim/model/node_windows.h"
#include "sim/model/sim_settings.h"
#include "sim/model/strutil.h"
#include "sim/model/tracing.h"
#include "sim/model/tree_walk.h"
#include "sim/model/variable_index.h"
#include "sim/model/wart.h"
#include "sim/userblock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

// Binds variable blocks of equal name to one shared, counted record and turns blocks into the text
// shown on their faces. rebindVariable gives a block a record, then bindVariableNode offers
// candidates to bindTo, which drops the block's own record for the candidate's. With deferral on,
// a second writer is queued instead; bindPendingVariables must run afterwards to rename it and
// move same-named blocks of the read range to its record. Label functions may return static
// buffers that later label calls overwrite, so callers must use or copy a text before asking for
// another.
bool highPrecisionDisplay = false;

namespace {

constexpr size_t MIN_NAME_BYTES = 65;
constexpr size_t LABEL_BUFFER_SIZE = 600;
constexpr size_t MAX_SHOWN_NAME = 512;
// The longest positional texts are a sign with 309 digits, or a sign, "0." and 340 decimals, which
// makes 343 characters, so both fit with the terminator.
constexpr size_t DISPLAY_TEXT_SIZE = 400;
constexpr int DISPLAY_MAX_DECIMALS = 340; // below the smallest double's first digit

// The next table position to look at. All searches share it, so a lookup by getNamedValuePtr moves
// it too.
unsigned searchPosition = 0;
bool findVariablesOnly = false;
bool findConnectedOnly = false;
// Decides what bindTo does with a second writer: queue it when set, take its wire off when clear.
bool deferBinding = false;
int bindingFileKind = 0;
// Holds plain pointers to the queued blocks, so these must stay alive until bindPendingVariables
// has emptied the list.
List pendingVariables;

// The index counts from 0, while ports count from 1; past the end the answer is null.
Wart* inputAt(const Node* node, unsigned index) {
    return index < node->inputs.curSize ? static_cast<Wart*>(node->inputs.items[index]) : nullptr;
}

// Null means either no input or an unconnected one; the binding code treats both as "not a
// writer".
Wart* input1Source(const Node* node) {
    Wart* in = inputAt(node, 0);
    return in ? in->source : nullptr;
}

// The flag is tested first because value.v.shared is meaningful as a record pointer only while it
// is set. The result can still be null, as after releaseSharedValue.
SharedValue* recordOf(const Node* node) {
    return node->sharedValue ? node->value.v.shared : nullptr;
}

// Takes the wire off an input: its source forgets it and it forgets its source.
void unwire(Wart* in) {
    if (!in || !in->source) return;
    // The source's list has to be changed first, while in->source still leads to it.
    removeListMember(&in->source->fedInputs, in);
    clearWartSource(in);
}

// Case counts, and a block without a name matches nothing, not even another unnamed one.
bool sameName(const Node* a, const Node* b) {
    return a->name && b->name && std::strcmp(a->name, b->name) == 0;
}

// Tries one candidate; true when the block is bound (or must wait) and the
// search ends.
bool bindTo(Node* node, Node* candidate) {
    if (candidate == node || candidate->nodeType != node->nodeType || !sameName(node, candidate))
        return false;
    SharedValue* rec = recordOf(candidate);
    // A candidate that has no record yet offers nothing to share, so the search goes on to the
    // next one.
    if (!rec) return false;
    if (rec == recordOf(node)) return true;
    Wart* writer = input1Source(node);
    // A record without a writer takes this block's source, which may itself be null when the block
    // only reads.
    if (!rec->source) {
        rec->source = writer;
    } else if (writer) {
        // The block keeps its own record and wire for now. Returning true ends the search, so
        // further candidates cannot queue it again.
        if (deferBinding) {
            addPendingVariable(node);
            return true;
        }
        // The writer already in the record wins. The newcomer loses its wire and is marked in
        // error, but is still bound below as a reader.
        unwire(inputAt(node, 0));
        winMsg("Variable %s already has input connection", getNodeLabel(node));
        setNodeErr(node);
    }
    // The old record must be let go before its pointer is overwritten, or its count would stay too
    // high. For example, a block leaving a record with count 1 for one with count 2 frees the
    // first and raises the second to 3. The same-record test above keeps this from releasing the
    // record about to be joined.
    releaseSharedValue(node);
    node->sharedValue = 1;
    node->value.v.shared = rec;
    rec->refCount++;
    return true;
}

// State for list walks whose callback returns nothing and so cannot stop them; once done is set,
// the remaining calls do nothing.
struct BindSearch {
    Node* node;
    bool done;
};

void tryCandidate(Node* candidate, void* data) {
    auto* search = static_cast<BindSearch*>(data);
    if (!search->done) search->done = bindTo(search->node, candidate);
}

// The options from setFindOptions filter first. Without wholeName the comparison covers just the
// length of text, so "Ga" finds "Gain".
bool matches(const Node* node, const char* text, bool exactCase, bool wholeName) {
    if (!node->name) return false;
    if (findVariablesOnly && !isVariableKind(node->nodeType)) return false;
    if (findConnectedOnly && !input1Source(node)) return false;
    if (wholeName) return exactCase ? std::strcmp(node->name, text) == 0 : strcasecmp(node->name, text) == 0;
    size_t n = std::strlen(text);
    return (exactCase ? strNCmp(node->name, text, n) : strNICmp(node->name, text, n)) == 0;
}

// Gives an empty string instead of null, so callers can search or show the result without a test.
const char* typeName(const Node* node) {
    return node->nodeGenInfo && node->nodeGenInfo->name ? node->nodeGenInfo->name : "";
}

// One buffer for several label functions: a returned text lasts until the next of them writes
// here.
char labelBuffer[LABEL_BUFFER_SIZE];

const char* formatNumber(double value) {
    std::snprintf(labelBuffer, sizeof labelBuffer, getNumberFormat(), value);
    return labelBuffer;
}

// An absent or empty name falls back to the type name; a longer one is cut at 512 characters, the
// extra byte being the terminator.
const char* shownName(const Node* node) {
    if (!node->name || !node->name[0]) return typeName(node);
    std::snprintf(labelBuffer, MAX_SHOWN_NAME + 1, "%s", node->name);
    return labelBuffer;
}

// The picture a user block's library names for its face goes into the
// block's first bitmap slot, loaded again only when the name changes; no
// name takes the pictures away.
void takeLibraryPicture(Node* node, const char* file) {
    if (!file || !file[0]) {
        freeNodeBitmaps(node);
        return;
    }
    StateBitmap* slot = &allocNodeBitmaps(node, node->nodeType)[0];
    // The bitmap is tested as well as the name, so a picture that failed to load is tried again at
    // the next call.
    if (slot->bitmap && std::strcmp(slot->fileName, file) == 0) return;
    gfree(slot->bitmap);
    std::snprintf(slot->fileName, sizeof slot->fileName, "%s", file);
    slot->bitmap = loadBitmapFile(file);
}

// A user block's library is asked for its face text and picture each time
// the face is asked for, with the block's parameters: it may draw them from
// the parameters. An empty text means none.
const char* libraryFace(Node* node) {
    auto* aux = static_cast<UserBlockAux*>(node->aux);
    auto event = aux ? reinterpret_cast<UserBlockEventFunc>(aux->eventFunction) : nullptr;
    if (!event) return nullptr;
    auto text = reinterpret_cast<const char*>(event(nullptr, EVT_GET_LABEL, 0, node->param));
    // Copied before the library is called again, so the text does not depend on what the second
    // call does to the library's own buffer.
    std::string face = text ? text : "";
    takeLibraryPicture(node, reinterpret_cast<const char*>(event(nullptr, EVT_GET_BITMAP, 0, node->param)));
    // Tested after the picture was taken, since a library may supply a picture and no text.
    if (face.empty()) return nullptr;
    std::snprintf(labelBuffer, sizeof labelBuffer, "%s", face.c_str());
    return labelBuffer;
}

// The first text found wins: the library's answer, the label stored by setDllName, the type name
// if userDll is set, then the block's own name. Asking the library also refreshes the block's
// picture.
const char* userFunctionLabel(Node* node) {
    if (const char* face = libraryFace(node)) return face;
    auto* aux = static_cast<UserBlockAux*>(node->aux);
    if (aux && aux->label && aux->label[0]) return aux->label;
    if (node->userDll && node->nodeGenInfo && node->nodeGenInfo->name) return node->nodeGenInfo->name;
    return shownName(node);
}

// Label block of one connector, placed beside it at its height.
void makeConnectorLabelNode(Node* node, Wart* wart, unsigned count) {
    Node* label = makeNode(getNodeGenInfoFromName("label"), 0, 0, 0, 0);
    setNodeName(label, wart->label);
    int height = node->rect.bottom - node->rect.top;
    // Ports count from 1, and each gets the middle of its equal share of the height. With a height
    // of 40 and two connectors, port 1 lies at 1*40/4 = 10 and port 2 at 3*40/4 = 30 below the
    // top.
    int y = node->rect.top + int((2 * unsigned(wart->port) - 1) * unsigned(height) / (2 * count));
    // An input's label is shifted left by its full text width so that it ends at the block's edge;
    // an output's starts half a grid cell to the right.
    int x = wart->isInput ? node->rect.left - int(std::strlen(wart->label)) * getFontCharWidth()
                          : node->rect.right + gridCellWidth() / 2;
    moveNode(label, x, y);
    if (auto* rec = static_cast<LabelRecord*>(label->aux)) rec->attached = 1;
    if (node->parent == getCurrentCompound()) return;
    // A block outside the current compound needs its label put under its own parent. The current
    // group is switched for that step and must be restored afterwards, or later work would go on
    // in the wrong group.
    List* saved = getCurrentGroup();
    setCurrentGroup(compoundMembers(getTopCompound()));
    setParent(label, node->parent);
    if (CompoundRecord* rec = compoundRecord(node->parent)) addListMemberAlloc(&rec->members, label);
    setCurrentGroup(saved);
}

// The count passed on includes connectors without a label, so the labels keep the spacing of the
// whole row.
void labelConnectors(Node* node, const List& warts) {
    for (unsigned i = 0; i < warts.curSize; i++) {
        auto* wart = static_cast<Wart*>(warts.items[i]);
        if (wart->label && wart->label[0] && wart->labelWanted)
            makeConnectorLabelNode(node, wart, warts.curSize);
    }
}

} // namespace

// Null text leaves the slot as it was and returns null. Slots grow but never shrink: 3 characters
// get 65 bytes, 100 characters get 101.
char* setString(const char* text, char** slot) {
    if (!text) return nullptr;
    size_t need = std::strlen(text) + 1;
    if (need < MIN_NAME_BYTES) need = MIN_NAME_BYTES;
    if (!*slot || gsize(*slot) < need) *slot = static_cast<char*>(grealloc(*slot, need));
    // memmove allows text to lie inside the slot itself; such a text already fits, so grealloc has
    // not moved it.
    std::memmove(*slot, text, std::strlen(text) + 1);
    return *slot;
}

void setNodeName(Node* node, const char* text) {
    setString(text, &node->name);
}

// Text for a user function goes to its auxiliary record, where userFunctionLabel looks for it;
// without that record it becomes the block's name.
void setDllName(Node* node, const char* text) {
    auto* aux = node->nodeType == BK_USER_FUNCTION ? static_cast<UserBlockAux*>(node->aux) : nullptr;
    setString(text, aux ? &aux->label : &node->name);
}

// A nonzero flag sets the state that getConnectorLabel reports, zero the one labelConnectors
// tests. Only the lowest bit of value counts.
void setConnectorLabel(Wart* wart, const char* text, int flag, int value) {
    setString(text, &wart->label);
    if (flag)
        wart->labelShown = value & 1;
    else
        wart->labelWanted = value & 1;
}

const char* getConnectorLabel(Wart* wart, int, int* out) {
    if (out) *out = wart->labelShown;
    return wart->label;
}

// The layout comes first because label positions are worked out from the block's rectangle.
int makeAuxiliaryNodes(Node* node) {
    layoutNode(node);
    labelConnectors(node, node->inputs);
    labelConnectors(node, node->outputs);
    return 1;
}

// Leaves the block with a record that no other block uses. A record it alone holds is kept; one
// shared with others loses a reference and is replaced by a new one.
void allocSharedValue(Node* node) {
    if (!node->sharedValue) return;
    if (SharedValue* rec = recordOf(node)) {
        if (rec->refCount <= 1) return;
        rec->refCount--;
        // A departing writer takes its source with it, so the blocks left behind have a record
        // without a writer.
        if (input1Source(node)) rec->source = nullptr;
    }
    // One slot more than there are outputs: a block with two outputs gets three slots.
    int slots = int(node->outputs.curSize) + 1;
    auto* rec = static_cast<SharedValue*>(galloc(sizeof(SharedValue) + size_t(slots) * sizeof(Signal)));
    rec->refCount = 1;
    rec->source = input1Source(node);
    rec->slotCount = slots;
    for (int i = 0; i < slots; i++)
        rec->values[i].type = node->signalType;
    node->value.v.shared = rec;
}

// The matrices in a record's slots were sized by the wiring rules, except
// those of data-file blocks (their record's data) and of user-library blocks
// (their library's).
static void freeSlotMatrices(const Node* node, SharedValue* rec) {
    if (node->nodeType == BK_IMPORT || node->nodeType == BK_MAP || node->nodeType == BK_USER_FUNCTION) return;
    for (int i = 0; i < rec->slotCount; i++)
        if (rec->values[i].type == T_MAT_DOUBLE) gfree(rec->values[i].v.mat);
}

// Lets go of the record and frees it with the last reference, matrices first because they are
// reached through it. The sharedValue flag stays set, so allocSharedValue can later supply a new
// record.
void releaseSharedValue(Node* node) {
    SharedValue* rec = recordOf(node);
    if (!rec) return;
    if (rec->source && input1Source(node)) rec->source = nullptr;
    if (--rec->refCount <= 0) {
        freeSlotMatrices(node, rec);
        gfree(rec);
    }
    node->value.v.shared = nullptr;
}

// Ports run from 1 to slotCount; anything outside, or a block without a record, gives null.
Signal* sharedValueSlot(const Node* node, int port) {
    SharedValue* rec = recordOf(node);
    if (!rec || port < 1 || port > rec->slotCount) return nullptr;
    return &rec->values[port - 1];
}

// The block gets its own record before the search, so it still has one, which later blocks can
// join, when no other variable bears its name.
void rebindVariable(Node* node) {
    if (!node->sharedValue) return;
    if (!recordOf(node)) allocSharedValue(node);
    bindVariableNode(node);
}

bool isVariableKind(int kind) {
    return kind == BK_VARIABLE || kind == BK_VARIABLE_LIKE;
}

bool isLocalVariable(const Node* node) {
    return node->nodeType == BK_VARIABLE && node->name && node->name[0] == ':';
}

// The first character of the name sets the scope: '$' looks for a system variable, ':' stays among
// the blocks of the same compound, and other names search the whole diagram. A '$' name without a
// system variable goes on to the diagram-wide search.
void bindVariableNode(Node* node) {
    if (!isVariableKind(node->nodeType)) return;
    if (node->name && node->name[0] == '$') {
        if (Node* system = getSystemVariableNode(node)) {
            bindToSystemVariable(node, system);
            return;
        }
    }
    BindSearch search{node, false};
    if (node->name && node->name[0] == ':') {
        if (CompoundRecord* rec = compoundRecord(node->parent))
            iterateList2(rec->members, reinterpret_cast<void (*)(void*, void*)>(tryCandidate), &search);
        else if (!node->parent)
            iterateGroupNodes(tryCandidate, &search);
        // Returns even when nothing matched, so a local name never binds to a block of another
        // compound.
        return;
    }
    // While a file is read the index holds every variable of the diagram in
    // table order, so it offers the candidates the walk below would meet.
    if (isVariableIndexBuilt() && node->name) {
        forEachIndexedVariable(
            node->name,
            [](Node* candidate, void* data) { return bindTo(static_cast<Node*>(data), candidate); }, node);
        return;
    }
    for (unsigned i = 0; i < globalNodes.curSize && !search.done; i++)
        tryCandidate(static_cast<Node*>(globalNodes.items[i]), &search);
}

void setVariableBindingMode(bool defer, int fileKind) {
    deferBinding = defer;
    bindingFileKind = fileKind;
}

bool getVariableBindingDefer() {
    return deferBinding;
}
int getVariableBindingFileKind() {
    return bindingFileKind;
}

void addPendingVariable(Node* node) {
    addListMember(&pendingVariables, node);
}

namespace {

// The blocks read by one merge, and the pending writer whose name and value
// those of its old name take.
struct RenameRange {
    Node* pending;
    // Positions count from 0, whereas a block's id is its position plus 1.
    unsigned first, end; // table positions, end excluded
};

// A variable of the range holding the old name takes the pending block's
// name and value; never ends the walk.
bool renameInRange(Node* other, void* data) {
    auto* range = static_cast<RenameRange*>(data);
    Node* pending = range->pending;
    unsigned position = unsigned(other->id - 1);
    // The range tests come before the table access, which keeps the index within bounds. The last
    // comparison confirms that the table really holds this block there.
    if (other == pending || other->nodeType != BK_VARIABLE || other->id <= 0 || position < range->first ||
        position >= range->end || globalNodes.items[position] != other)
        return false;
    setNodeName(other, pending->name);
    reindexVariable(other);
    layoutNode(other);
    // A block already on the pending record needed just the new name; counting it again would keep
    // the record from ever being freed.
    if (recordOf(other) == recordOf(pending)) return false;
    releaseSharedValue(other);
    other->value.v.shared = recordOf(pending);
    recordOf(pending)->refCount++;
    return false;
}

} // namespace

// firstId and endId are table positions, with the end excluded. Each queued writer gets a unique
// name and a record of its own, then the blocks of the range that bear its old name follow it.
void bindPendingVariables(unsigned firstId, unsigned endId) {
    for (unsigned p = 0; p < pendingVariables.curSize; p++) {
        auto* pending = static_cast<Node*>(pendingVariables.items[p]);
        DRAVEL_ASSERT(pending->nodeType == BK_VARIABLE && pending->name, "UTIL");
        // assertFail returns on Retry and Ignore, so an unfit entry must still be skipped here.
        if (pending->nodeType != BK_VARIABLE || !pending->name) continue;
        // A copy is needed because setNodeName overwrites the name in place, and the old one is
        // still searched for below.
        std::string oldName = pending->name;
        setNodeName(pending, makeUniqueVariableName(pending));
        reindexVariable(pending);
        allocSharedValue(pending);
        unsigned end = endId < globalNodes.curSize ? endId : globalNodes.curSize;
        RenameRange range{pending, firstId, end};
        if (isVariableIndexBuilt()) {
            forEachIndexedVariable(oldName.c_str(), renameInRange, &range);
            continue;
        }
        for (unsigned i = firstId; i < end; i++) {
            auto* other = static_cast<Node*>(globalNodes.items[i]);
            if (other->name && oldName == other->name) renameInRange(other, &range);
        }
    }
    pendingVariables.curSize = 0;
}

// Replaces whatever follows the first '@' by the parent's id and counts up until the index has no
// such name. "Speed@3" under parent 7 becomes "Speed@7", or "Speed@8" if that is taken; with id 0
// the first try is "Speed@". The result is overwritten by the next call.
const char* makeUniqueVariableName(Node* node) {
    static char unique[MAX_SHOWN_NAME + 16];
    const char* name = node->name ? node->name : "";
    const char* at = std::strchr(name, '@');
    int baseLength = int(at ? at - name : std::strlen(name));
    if (baseLength > int(MAX_SHOWN_NAME)) baseLength = int(MAX_SHOWN_NAME);
    int number = getParentNodeID(node);
    for (;;) {
        if (number)
            std::snprintf(unique, sizeof unique, "%.*s@%d", baseLength, name, number);
        else
            std::snprintf(unique, sizeof unique, "%.*s@", baseLength, name);
        if (!findIndexedVariable(unique)) return unique;
        number++;
    }
}

void resetNodeSearch() {
    searchPosition = 0;
}

void setFindOptions(bool variablesOnly, bool connectedOnly) {
    findVariablesOnly = variablesOnly;
    findConnectedOnly = connectedOnly;
}

// A hit moves the position past the block, so repeated calls step through the matches. A miss
// leaves the position alone, and resetNodeSearch is needed to start from the top again.
Node* findNextNamedNode(const char* text, bool exactCase, bool wholeName) {
    for (unsigned i = searchPosition; i < globalNodes.curSize; i++) {
        auto* node = static_cast<Node*>(globalNodes.items[i]);
        if (!node || !matches(node, text, exactCase, wholeName)) continue;
        searchPosition = i + 1;
        return node;
    }
    return nullptr;
}

// Restarts the shared search, and the options of setFindOptions still apply. Only the first exact
// match is tried; on 0, out is left unwritten.
int getNamedValuePtr(const char* name, void** out) {
    resetNodeSearch();
    Node* node = findNextNamedNode(name, true, true);
    Signal* slot = node ? getInputValuePtr(node, 1) : nullptr;
    if (!slot) return 0;
    *out = slot;
    return 1;
}

const char* getNodeLabel(Node* node) {
    switch (node->nodeType) {
    case BK_INTEGRATOR:
    case BK_LIMITED_INTEGRATOR:
    case BK_RESET_INTEGRATOR: {
        // Keeps the type name's part from the first parenthesis on, so a type name ending in "(0)"
        // gives "1/S(0)".
        const char* paren = std::strchr(typeName(node), '(');
        std::snprintf(labelBuffer, sizeof labelBuffer, "1/S%s", paren ? paren : "");
        return labelBuffer;
    }
    case BK_EMBED: {
        auto* rec = static_cast<EmbedRecord*>(node->aux);
        return rec && rec->fileName[0] ? rec->fileName : shownName(node);
    }
    case BK_UNIT_DELAY:
        return "1/Z";
    case BK_TIME_DELAY:
        return "e-sTd";
    case BK_SAMPLE_HOLD:
        return "S&H";
    case BK_SUMMING_JUNCTION:
        return "+";
    case BK_DISPLAY:
        return node->param ? formatDisplayValue(node, node->param[0]) : shownName(node);
    case BK_DATE:
        return getCurrentTimeString();
    case BK_CONST:
    case BK_GAIN:
        return node->param ? formatNumber(node->param[1]) : shownName(node);
    case BK_SLIDER:
        return node->param ? formatNumber(node->param[0]) : shownName(node);
    case BK_USER_FUNCTION:
        return userFunctionLabel(node);
    case BK_DDE:
    case BK_DDE_RECEIVE:
    case BK_DDE_SEND: {
        auto* link = static_cast<DdeLink*>(node->aux);
        return link && link->link[0] ? link->link : shownName(node);
    }
    case BK_VEC_TO_SCALAR:
        return "V->S";
    case BK_SCALAR_TO_VEC:
        return "S->V";
    case BK_MAT_MULTIPLY:
        return "[ ]X[ ]";
    case BK_MAT_DOT:
        return "[ ].[ ]";
    case BK_MAT_INVERSE:
        return "[]-1";
    case BK_MAT_TRANSPOSE:
        return "[]T";
    default:
        return shownName(node);
    }
}

// A display that leaves no room for exponential notation shows its value
// in positional notation, with as many significant digits as it shows
// otherwise; one that does may show an exponent.
static void formatValue(char* text, size_t size, int digits, bool exponent, double value) {
    // Zero and non-finite values have no usable logarithm, so they take the general format
    // whatever the exponent setting.
    if (exponent || !std::isfinite(value) || value == 0.0) {
        std::snprintf(text, size, "%.*g", digits, value);
        return;
    }
    int magnitude = int(std::floor(std::log10(std::fabs(value))));
    // With 6 digits, 1234.5 has magnitude 3 and gets 2 decimals, "1234.50"; 0.00012345 has
    // magnitude -4 and gets 9, "0.000123450". A magnitude beyond the digits gives 0 decimals, so
    // the integer part is never shortened.
    int decimals = std::clamp(digits - 1 - magnitude, 0, DISPLAY_MAX_DECIMALS);
    std::snprintf(text, size, "%.*f", decimals, value);
}

const char* formatDisplayValue(Node* node, double value) {
    // Room for the largest double in positional notation.
    static char text[DISPLAY_TEXT_SIZE];
    auto* rec = static_cast<DisplayRecord*>(node->aux);
    int digits = rec && rec->digitsSet ? rec->digits : (highPrecisionDisplay ? 14 : 6);
    if (digits < 1) digits = 1;
    if (digits > 40) digits = 40;
    formatValue(text, sizeof text, digits, !rec || rec->allowExponent, value);
    int width = int(std::strlen(text)) * getFontCharWidth();
    if (!displayModeShown()) width += 2 * getFontCharWidth();
    // A number too wide for the block is replaced by as many '#' as there are digits asked for,
    // not by a cut number that could be misread.
    if (width > node->rect.right - node->rect.left) {
        std::memset(text, '#', size_t(digits));
        text[digits] = '\0';
    }
    return text;
}

bool displayModeShown() {
    return simSettings.viewFlags & VIEW_DISPLAY_MODE;
}

const char* getNumberFormat() {
    return highPrecisionDisplay ? "%.14g" : "%.6g";
}

// A null pointer means the current time. ctime_r's text ends in a newline, which is removed so the
// result stays on one line.
const char* getTimeString(const time_t* when) {
    static char text[32];
    time_t now = when ? *when : std::time(nullptr);
    char buffer[32];
    std::snprintf(text, sizeof text, "%s", ctime_r(&now, buffer) ? buffer : "");
    if (size_t n = std::strlen(text); n && text[n - 1] == '\n') text[n - 1] = '\0';
    return text;
}

const char* getCurrentTimeString() {
    // A buffer of its own, so a later getTimeString call for another time does not change this
    // text.
    static char text[32];
    std::snprintf(text, sizeof text, "%s", getTimeString(nullptr));
    return text;
}
