// Compound blocks and groups. Invariants:
//   1. currentGroup is the member list of currentCompound while a level is
//      shown (the same List, not a copy); while a file's compound is read it
//      is that compound's list, and null at a file's top level.
//   2. A compound's members have it as parent and carry the group-member
//      flag; its member list is null when it has none.
//   3. Exactly the shown compound carries isExploded.
//   4. The selection holds the blocks whose selected flag is set.
// Walks up a parent chain take at most parentWalkLimit() steps: a chain
// that loops (a crafted file can make one) answers "not protected" there.
#include "sim/model/compounds.h"

#include "platform/msgbox.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_errors.h"
#include "sim/model/block_types.h"
#include "sim/model/cloning.h"
#include "sim/model/compound_view.h"
#include "sim/model/diagram_state.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/lists.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/selection.h"
#include "sim/model/sim_settings.h"
#include "sim/model/tracing.h"
#include "sim/model/tree_walk.h"
#include "sim/model/wart.h"
#include "sim/model/window_title.h"

#include <cstring>

namespace {

Node* currentCompound;
List* currentGroup;
List* compoundGroup;
List* selection;
List* clipboardGroup;
Node* traceStopCompound;

char titleBuffer[TITLE_SIZE] = "Dravel:";
constexpr const char* TITLE_BASE = "Dravel/Tamsel32 ";
constexpr const char* READ_ONLY_TEXT = " (Read Only)";

List* newList() {
    return static_cast<List*>(galloc(sizeof(List)));
}

Wart* wartAt(const List& warts, unsigned i) {
    return static_cast<Wart*>(warts.items[i]);
}

// The enclosing compounds of a block from the top down, in a heap List the
// caller releases; bounded, so a looping chain yields a finite path.
List ancestry(Node* node) {
    List chain{};
    size_t steps = parentWalkLimit();
    for (Node* n = node; n && steps; n = n->parent, steps--)
        insertListMember(&chain, n, 0);
    return chain;
}

// Appends text to a title, keeping only what follows its last '\' and
// turning runs of blanks, tabs and line breaks into one blank.
void appendCleanName(char* buffer, size_t size, const char* name) {
    const char* backslash = std::strrchr(name, '\\');
    if (backslash) name = backslash + 1;
    size_t n = std::strlen(buffer);
    bool blank = false;
    for (; *name && n + 1 < size; name++) {
        bool space = *name == ' ' || *name == '\t' || *name == '\r' || *name == '\n';
        if (space && blank) continue;
        blank = space;
        buffer[n++] = space ? ' ' : *name;
    }
    buffer[n] = '\0';
}

void appendText(char* buffer, size_t size, const char* text) {
    size_t n = std::strlen(buffer);
    if (n + 1 < size) std::snprintf(buffer + n, size - n, "%s", text);
}

// The nearest compound from the block up that passes the test; null when
// none, when the chain leads back to the block, or when it loops elsewhere.
Node* findFlaggedCompound(Node* node, bool (*test)(Node*)) {
    size_t steps = parentWalkLimit();
    for (Node* n = node; n && steps; steps--) {
        if (test(n)) return n;
        n = n->parent;
        if (n == node) {
            assertFail("n != origNode", "UTIL", __LINE__);
            return nullptr;
        }
    }
    return nullptr;
}

bool isLocked(Node* n) {
    return n->nodeType == BK_COMPOUND && isCompoundLocked(n);
}
bool isReadOnly(Node* n) {
    return compoundFlags(n) & CF_READ_ONLY;
}

void moveMemberDown(Node* node, int offset) {
    offsetNode(node, 0, offset);
}

void rejoinAround(Wart* pass) {
    Wart* source = pass->source;
    if (!source) return;
    removeListMember(&source->fedInputs, pass);
    for (unsigned i = 0; i < pass->fedInputs.curSize; i++)
        linkWarts(source, wartAt(pass->fedInputs, i));
    pass->source = nullptr;
    pass->fedInputs.curSize = 0;
}

void rejoinAll(const List& warts) {
    for (unsigned i = 0; i < warts.curSize; i++)
        rejoinAround(wartAt(warts, i));
}

void shiftNode(Node* node, void* data) {
    auto* shift = static_cast<int*>(data);
    if (node->win) offsetNode(node, shift[1] ? shift[0] : 0, shift[1] ? 0 : shift[0]);
}

void leaveLevel(Node* left) {
    if (!left) return;
    if (CompoundRecord* rec = compoundRecord(left))
        std::memcpy(rec->viewState, getCanvasScroll(), sizeof rec->viewState);
    left->isExploded = 0;
    if (left->flipped) {
        left->flipped = 0;
        flipNode(left);
    }
    if (List* members = compoundMembers(left))
        for (unsigned i = 0; i < members->curSize; i++)
            releaseNodeWindow(static_cast<Node*>(members->items[i]));
    hideNodeWarts(left);
}

} // namespace

size_t parentWalkLimit() {
    return size_t(globalNodes.curSize) + 2;
}

CompoundRecord* compoundRecord(const Node* node) {
    return node && node->nodeType == BK_COMPOUND ? static_cast<CompoundRecord*>(node->aux) : nullptr;
}

List* compoundMembers(const Node* node) {
    CompoundRecord* rec = compoundRecord(node);
    return rec ? rec->members : nullptr;
}

const char* compoundPassword(const Node* node) {
    CompoundRecord* rec = compoundRecord(node);
    if (!rec || std::strncmp(rec->password, newCompoundPasswordMarker, PASSWORD_SIZE) == 0) return "";
    return rec->password;
}

unsigned char compoundFlags(const Node* node) {
    CompoundRecord* rec = compoundRecord(node);
    return rec ? rec->flags : 0;
}

void unlockCompound(Node* node) {
    if (CompoundRecord* rec = compoundRecord(node)) rec->flags |= CF_UNLOCKED;
}

void makeTopCompound() {
    if (!simSettings.topCompound) {
        int mode = setDetachedNodeMode(DETACH_INTERNAL);
        Node* top = makeNode(&compoundNodeGenInfo, 0, 0, 0, 0);
        setDetachedNodeMode(mode);
        diagramChanged = false;
        clearListAlloc(&currentGroup);
        compoundRecord(top)->members = currentGroup;
        setNodeName(top, "");
        simSettings.topCompound = top;
    }
    currentCompound = simSettings.topCompound;
}

Node* getTopCompound() {
    return simSettings.topCompound;
}
Node* getCurrentCompound() {
    return currentCompound;
}
Node* getShownCompound() {
    return currentCompound;
}

void applyToCurrentCompound(void (*fn)(Node*, void*), void* data) {
    if (currentCompound) fn(currentCompound, data);
}

bool isTopLevelShown() {
    return !currentCompound || currentCompound == simSettings.topCompound;
}

List* getCurrentGroup() {
    return currentGroup;
}
void setCurrentGroup(List* group) {
    currentGroup = group;
}
List* getClipboardGroup() {
    return clipboardGroup;
}
void setClipboardGroup(List* group) {
    clipboardGroup = group;
}
bool hasClipboardNodes() {
    return clipboardGroup && clipboardGroup->curSize;
}

void resetCompoundGroup() {
    clearListAlloc(&compoundGroup);
}

void addToCompoundGroup(Node* node) {
    addListMemberAlloc(&compoundGroup, node);
}

void setCompoundGroup(Node* compound) {
    CompoundRecord* rec = compoundRecord(compound);
    List* group = compoundGroup ? compoundGroup : newList();
    compoundGroup = nullptr;
    if (!rec) {
        releaseList(group);
        gfree(group);
        return;
    }
    rec->members = group;
    if (rec->viewState[5] < 0) {
        int offset = -rec->viewState[5];
        for (unsigned i = 0; i < group->curSize; i++)
            moveMemberDown(static_cast<Node*>(group->items[i]), offset);
        rec->viewState[3] = 0;
        rec->viewState[5] = 0;
    }
    updateEditMenu();
}

void setParent(Node* node, Node* compound) {
    if (currentGroup) removeListMember(currentGroup, node);
    node->parent = compound;
    node->groupMember = 1;
}

List* getSelection() {
    return selection;
}
void setSelection(List* list) {
    selection = list;
}

void addToSelection(Node* node) {
    if (addListMemberAlloc(&selection, node) == 1) updateEditMenu();
}

void removeFromSelection(Node* node) {
    if (!selection || removeListMember(selection, node) < 0) return;
    if (selection->curSize == 0) updateEditMenu();
}

Node* getSelectedCompound() {
    if (!selection || selection->curSize != 1) return nullptr;
    auto* node = static_cast<Node*>(selection->items[0]);
    if (node->nodeType == BK_COMPOUND) return node;
    if (node->nodeType == BK_EMBED) {
        auto* rec = static_cast<EmbedRecord*>(node->aux);
        if (rec && rec->compound && rec->compound->nodeType == BK_COMPOUND) return rec->compound;
    }
    return nullptr;
}

void setTraceStopCompound(Node* compound) {
    traceStopCompound = compound;
}
Node* getTraceStopCompound() {
    return traceStopCompound;
}

void markCompoundInputSources() {
    Node* compound = getSelectedCompound();
    if (!compound) return;
    for (unsigned port = 1; port <= compound->inputs.curSize; port++) {
        Node* source = getIndirectInputNode(compound, int(port));
        if (!source) continue;
        source->feedsCodegen = 1;
        source->visited = 1;
    }
}

void enterCompound(Node* node) {
    if (node && node->nodeType == BK_EMBED) node = node->parent;
    if (!node) return;
    CompoundRecord* rec = compoundRecord(node);
    if (!rec || !node->hasMembers || node->isExploded) {
        beep(1);
        return;
    }
    if (Node* locked = findLockedCompound(node); locked && !checkCompoundPassword(locked)) return;
    Node* left = currentCompound;
    leaveLevel(left);
    setCanvasScroll(rec->viewState);
    clearSelection();
    simSettings.viewFlags = (simSettings.viewFlags & ~(VIEW_COMPOUND_READ_ONLY | VIEW_DISPLAY_MODE)) |
                            (isReadOnlyCompound(node) ? VIEW_COMPOUND_READ_ONLY : 0) |
                            ((rec->flags & CF_PORTS_HIDDEN) ? VIEW_DISPLAY_MODE : 0);
    setMainWindowTitle(node);
    node->isExploded = 1;
    currentGroup = rec->members;
    if (node->flipped) {
        node->flipped = 0;
        flipNode(node);
    }
    destroyNodeWindow(node);
    iterateNodeWarts(
        node, [](Wart* wart, void*) { createWartWindow(wart); }, nullptr);
    currentCompound = node;
    if (currentGroup)
        for (unsigned i = 0; i < currentGroup->curSize; i++)
            showNode(static_cast<Node*>(currentGroup->items[i]));
    invalidateCanvas();
}

void dissolveCompound(Node* node) {
    CompoundRecord* rec = compoundRecord(node);
    if (!rec || isCompoundLocked(node)) return;
    clearSelection();
    Node* parent = node->parent;
    CompoundRecord* parentRec = compoundRecord(parent);
    if (List* members = rec->members) {
        for (unsigned i = 0; i < members->curSize; i++) {
            auto* member = static_cast<Node*>(members->items[i]);
            member->parent = parent;
            if (parentRec) addListMemberAlloc(&parentRec->members, member);
            member->selected = 1;
            addToSelection(member);
        }
        releaseList(members);
        gfree(members);
    }
    if (node->control) rejoinAround(node->control);
    rejoinAll(node->inputs);
    rejoinAll(node->outputs);
    currentGroup = compoundMembers(currentCompound);
    setMainWindowTitle(currentCompound);
    discardUndoState();
    rec->members = nullptr;
    node->isExploded = 0;
    if (currentGroup) removeListMember(currentGroup, node);
    deleteNode(node, 1);
    showViewNodes();
    updateEditMenu();
}

Node* findLockedCompound(Node* node) {
    return findFlaggedCompound(node, isLocked);
}

bool isReadOnlyCompound(Node* node) {
    return findFlaggedCompound(node, isReadOnly) != nullptr;
}

int deleteNode(Node* node, int unlink) {
    if (unlink) {
        if (List* members = compoundMembers(node); members && members->curSize) {
            DRAVEL_ASSERT(!node->isExploded, "UTIL");
            deleteListNodes(members);
        }
        if (!node->clipMark) {
            removeFromSelection(node);
            if (node->id) RmGlbNd(node);
            // RmGlbNd takes the block off the shown level's list only; a
            // member of another compound leaves that compound's list too, or
            // the list would keep a freed block (and delete it again with
            // the compound).
            List* siblings = compoundMembers(node->parent);
            if (siblings && siblings != currentGroup) removeListMember(siblings, node);
        }
        diagramChanged = true;
    }
    eraseNodeLabel(node, 0);
    freeNode(node);
    return 1;
}

void clearDiagram() {
    discardUndoState();
    clearSelection();
    freezeNodeWindows();
    Node* top = simSettings.topCompound;
    currentGroup = compoundMembers(top);
    if (currentGroup) currentGroup->curSize = 0;
    currentCompound = top;
    clearSinkNodes();
    while (globalNodes.curSize) {
        auto* node = static_cast<Node*>(removeLastMember(&globalNodes));
        node->isExploded = 0;
        deleteNode(node, 0);
    }
    discardNodeList(&clipboardGroup);
    invalidateCanvas();
    diagramChanged = false;
}

void syncTopNodeWindows() {
    for (unsigned i = 0; i < globalNodes.curSize; i++) {
        auto* node = static_cast<Node*>(globalNodes.items[i]);
        if (node->groupMember)
            releaseNodeWindow(node);
        else if (!node->win)
            createNodeWindow(node);
    }
}

void shiftGroupNodes(int offset, bool horizontal) {
    int shift[2] = {offset, horizontal ? 1 : 0};
    iterateGroupNodes(shiftNode, shift);
}

void buildWindowTitle(Node* compound, char* buffer, size_t size) {
    std::snprintf(buffer, size, "%s", TITLE_BASE);
    if (const char* name = getDiagramName(); name && name[0]) {
        appendText(buffer, size, "-");
        appendText(buffer, size, name);
    }
    if (simSettings.viewFlags & VIEW_READ_ONLY) appendText(buffer, size, READ_ONLY_TEXT);
    List chain = ancestry(compound);
    bool first = true;
    for (unsigned i = 0; i < chain.curSize; i++) {
        auto* level = static_cast<Node*>(chain.items[i]);
        if (level->nodeType != BK_COMPOUND || !level->name || !level->name[0]) continue;
        if (std::strlen(buffer) + 1 >= size) break;
        appendText(buffer, size, first ? "::" : ".");
        appendCleanName(buffer, size, level->name);
        first = false;
    }
    releaseList(&chain);
}

void buildCompoundPath(Node* compound, char* buffer, size_t size) {
    buffer[0] = '\0';
    List chain = ancestry(compound);
    for (unsigned i = 0; i < chain.curSize; i++) {
        auto* level = static_cast<Node*>(chain.items[i]);
        if (level->nodeType != BK_COMPOUND || !level->name || !level->name[0]) continue;
        if (buffer[0]) appendText(buffer, size, ".");
        appendText(buffer, size, level->name);
    }
    releaseList(&chain);
}

void setMainWindowTitle(Node* compound) {
    buildWindowTitle(compound, titleBuffer, sizeof titleBuffer);
    setFrameTitle(titleBuffer);
}

const char* getTitlePrefix() {
    return titleBuffer;
}

void invalidateCanvas() {}
