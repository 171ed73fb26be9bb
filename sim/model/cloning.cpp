// Cloning, connecting and grouping. Invariants:
//   1. linkWarts keeps both ends in step: the input's source is the output
//      and the output's fed-input list holds the input exactly once more.
//   2. A copy owns everything its record points at: every heap block, list
//      and matrix the original's record owns is copied or cleared, never
//      shared, so freeing either block leaves the other whole.
//   3. A copy has its original's parameters, whatever its kind.
// During a clone each copied block's clone field points at its copy;
// connectClone follows those fields, so it runs after the whole tree is cloned.
#include "sim/model/cloning.h"

#include "sim/model/aux_records.h"
#include "sim/model/bitmap.h"
#include "sim/model/block_kinds.h"
#include "sim/model/block_types.h"
#include "sim/model/compound_view.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_file.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/lists.h"
#include "sim/model/matrix.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/selection.h"
#include "sim/model/tracing.h"
#include "sim/model/user_blocks.h"
#include "sim/model/wart.h"
#include "sim/model/wiring.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// The first compound copied while this is null; copyCompound fills it once and later compounds
// leave it alone until it is cleared again.
Node* cloneRoot;
// copyCompound raises it around its member loop, so nested compounds count up; copyRecord reads it
// to tell a member from a block cloned on its own.
int treeDepth; // > 0 while the members of a cloned compound are cloned

Wart* wartAt(const List& warts, unsigned i) {
    return static_cast<Wart*>(warts.items[i]);
}

const char* typeName(const Node* node) {
    return node->nodeGenInfo && node->nodeGenInfo->name ? node->nodeGenInfo->name : "";
}

// Gives the caller a new heap block to own, or null for a null array or a count of zero or less.
double* dupDoubles(const double* values, int count) {
    if (!values || count <= 0) return nullptr;
    auto* copy = static_cast<double*>(galloc(size_t(count) * sizeof(double)));
    std::memcpy(copy, values, size_t(count) * sizeof(double));
    return copy;
}

// Expects a list that was just byte-copied, so its items still point at the original's block. The
// header is saved and the list zeroed first, so copyDList fills a fresh list instead of working on
// the original's storage.
void dupDList(DList* list) {
    DList source = *list;
    zeroDList(list);
    if (source.items) copyDList(list, &source);
}

// Replaces the copy's record by a byte copy of the original's; the caller
// then gives the copy its own version of every pointer the record owns.
template <typename T> T* replaceRecord(Node* copy, const Node* node) {
    // The record made with the copy goes first, with whatever it owns. From the memcpy until the
    // caller has replaced or cleared each owned pointer, both records point at the same blocks, so
    // nothing may free the copy in between.
    freeAuxRecord(copy);
    copy->aux = galloc(sizeof(T));
    std::memcpy(copy->aux, node->aux, sizeof(T));
    return static_cast<T*>(copy->aux);
}

// The copy keeps the plot's settings and trace samples, but not its time samples, overplots,
// window or drawing objects, which stay with the original.
void copyPlot(Node* copy, const Node* node) {
    auto* plot = replaceRecord<PlotRecord>(copy, node);
    plot->axisFlags &= ~PA_FREQUENCY_VIEW;
    for (int i = 0; i < PLOT_TRACES; i++) {
        dupDList(&plot->traces[i].samples);
        zeroDList(&plot->timeSamples[i]);
        plot->overplot[i] = nullptr;
    }
    // No overplot is left after the loop, so the index goes back to none.
    plot->overplotIndex = -1;
    plot->plotWindow = nullptr;
    plot->stripScrollBar = nullptr;
    std::memset(plot->stripGdi, 0, sizeof plot->stripGdi);
}

// The window and the channel brushes belong to the original's meter; the copy starts with null
// ones.
void copyMeter(Node* copy, const Node* node) {
    auto* meter = replaceRecord<MeterRecord>(copy, node);
    meter->meterWindow = nullptr;
    for (MeterChannel& channel : meter->channels)
        channel.brush = nullptr;
}

// Only the text is carried over; the rest of the copy's record stays as makeNode set it up. A null
// text in the original leaves the copy with null as well.
void copyComment(Node* copy, const Node* node) {
    auto* from = static_cast<CommentRecord*>(node->aux);
    auto* to = static_cast<CommentRecord*>(copy->aux);
    gfree(to->text);
    to->text = nullptr;
    if (from->text) setString(from->text, &to->text);
}

// The current counts are duplicated, while the previous counts start empty and the window is not
// shared.
void copyHistogram(Node* copy, const Node* node) {
    auto* histogram = replaceRecord<HistogramRecord>(copy, node);
    histogram->window = nullptr;
    dupDList(&histogram->counts);
    zeroDList(&histogram->previousCounts);
}

// Serves import, export and map blocks alike. Settings come over with the byte copy, but all
// loaded data is dropped: columns, breakpoints and times start empty, so the copy holds no samples
// until it gets its own.
void copyDataFile(Node* copy, const Node* node) {
    auto* data = replaceRecord<DataFileRecord>(copy, node);
    data->data = nullptr;
    data->row = nullptr;
    for (DataColumn& column : data->columns)
        zeroDList(&column.samples);
    for (DList& list : data->breakpoints)
        zeroDList(&list);
    zeroDList(&data->times);
}

void copyLight(Node* copy, const Node* node) {
    auto* from = static_cast<LightRecord*>(node->aux);
    auto* to = static_cast<LightRecord*>(copy->aux);
    to->beep = from->beep;
    std::memcpy(to->colors, from->colors, sizeof to->colors);
    std::memcpy(to->sounds, from->sounds, sizeof to->sounds);
}

// Works in two ways. Without an event function the copy takes the original's function, flags and
// capabilities and is bound by initDllFunction below; with one, it keeps those fields as they were
// set up when it was made.
void copyUserBlock(Node* copy, const Node* node) {
    auto* from = static_cast<UserBlockAux*>(node->aux);
    auto* to = static_cast<UserBlockAux*>(copy->aux);
    if (!from->eventFunction) {
        to->flags = from->flags;
        to->function = from->function;
        to->eventFunction = from->eventFunction;
        to->paramCount = from->paramCount;
        to->capabilities = from->capabilities;
        to->keepModule = from->keepModule;
    }
    to->paramBytes = from->paramBytes;
    // The copy must not hold the original's module handle, or releasing one block would affect the
    // other.
    to->module = nullptr;
    // A negative size counts as zero, which skips the parameter copy and drops the label below.
    size_t bytes = size_t(from->paramBytes > 0 ? from->paramBytes : 0);
    // Grows the block only when it is too small: for 24 bytes, a 16-byte block is enlarged and a
    // 32-byte one is kept.
    if (bytes && (!copy->param || gsize(copy->param) < bytes))
        copy->param = static_cast<double*>(grealloc(copy->param, bytes));
    if (!bytes) {
        gfree(to->label);
        to->label = nullptr;
    }
    // A copy whose library answers no events has no capabilities to learn:
    // it binds its own module and block function here.
    if (!from->eventFunction) initDllFunction(copy);
    // Comes after initDllFunction, so the original's parameters replace any values set while
    // binding. The length is cut to the original's block, so a paramBytes larger than that block
    // does not read past its end.
    if (bytes && node->param)
        std::memcpy(copy->param, node->param, bytes < gsize(node->param) ? bytes : gsize(node->param));
}

// Copies the setup of the link, not its running state; fields not named here keep the values of
// the copy's own record.
void copyDde(Node* copy, const Node* node) {
    auto* from = static_cast<DdeLink*>(node->aux);
    auto* to = static_cast<DdeLink*>(copy->aux);
    std::memcpy(to->link, from->link, sizeof to->link);
    std::memcpy(to->items[0], from->items[0], sizeof to->items[0]);
    std::memcpy(to->items[1], from->items[1], sizeof to->items[1]);
    to->timeout = from->timeout;
    constexpr unsigned char SETUP_BITS = 0x10 | 0x01; // synchronous, and the setup's own bit
    // Only the two setup bits are taken from the original. With 0x42 in the copy and 0x19 in the
    // original, the result is 0x42 | 0x11 = 0x53; bit 0x08 is not carried over.
    to->flags = (to->flags & ~SETUP_BITS) | (from->flags & SETUP_BITS);
    to->poke = from->poke;
    to->outputDimension = from->outputDimension;
}

// After the byte copy every polynomial, state array and matrix pointer still leads to the
// original's data, so each is replaced by a duplicate. A pointer field added to the record needs
// the same treatment here.
void copyLinearSystem(Node* copy, const Node* node) {
    auto* system = replaceRecord<LinearSystemAux>(copy, node);
    auto* from = static_cast<const LinearSystemAux*>(node->aux);
    system->flags &= ~TF_ANALYZE_TARGET;
    copyPolynomial(&system->numerator, &from->numerator);
    copyPolynomial(&system->denominator, &from->denominator);
    copyPolynomial(&system->analogNumerator, &from->analogNumerator);
    copyPolynomial(&system->analogDenominator, &from->analogDenominator);
    // The counts came over with the byte copy; only the values need a block of their own.
    system->initialState.values = dupDoubles(from->initialState.values, from->initialState.count);
    system->checkpointState.values = dupDoubles(from->checkpointState.values, from->checkpointState.count);
    // Each field still holds the original's pointer at this point, so matDup reads the original's
    // matrix and the result overwrites the shared pointer.
    for (MATRIX** m : {&system->matA, &system->matB, &system->matC, &system->matD, &system->input,
                       &system->state, &system->nextState, &system->matPhi, &system->matPsi})
        *m = matDup(*m);
    system->firBands = nullptr;
    if (from->firBands) {
        // The size is taken from the heap block itself, so the whole block is duplicated whatever
        // its layout.
        size_t bytes = gsize(from->firBands);
        system->firBands = galloc(bytes);
        std::memcpy(system->firBands, from->firBands, bytes);
    }
    // Values left from the original's run are not passed on; the copy starts at zero.
    system->stateSubstitute = 0;
    system->savedInput = 0;
    system->lastSampleTime = 0;
    system->fileTime = 0;
}

// Clones the members recursively through cloneNode, one level per call. Wires are not made here:
// connectClone adds them once the whole tree exists.
void copyCompound(Node* copy, const Node* node, bool wire) {
    auto* from = static_cast<CompoundRecord*>(node->aux);
    auto* to = static_cast<CompoundRecord*>(copy->aux);
    to->flags = from->flags;
    std::memcpy(to->viewState, from->viewState, sizeof to->viewState);
    std::memcpy(to->password, from->password, sizeof to->password);
    if (!cloneRoot) cloneRoot = copy;
    // Without a member list in the original, the copy keeps the one it was made with.
    if (!from->members) return;
    clearListAlloc(&to->members);
    treeDepth++;
    for (unsigned i = 0; i < from->members->curSize; i++) {
        Node* member = cloneNode(static_cast<Node*>(from->members->items[i]), wire);
        // Only the outermost copy may stay in the current group, so a member is taken out again
        // before it joins its compound.
        if (List* group = getCurrentGroup()) removeListMember(group, member);
        addListMember(to->members, member);
    }
    treeDepth--;
}

static void copyBezel(Node* copy, Node* node, bool) {
    auto* bezel = replaceRecord<BezelRecord>(copy, node);
    bezel->bezelWindow = nullptr;
    bezel->brush = nullptr;
}

// The embedded diagram itself is not cloned. A wired copy loads it again from its file, while an
// unwired copy or an empty file name carries the name alone.
static void copyEmbed(Node* copy, Node* node, bool wire) {
    auto* embed = static_cast<EmbedRecord*>(copy->aux);
    std::memcpy(embed->fileName, static_cast<EmbedRecord*>(node->aux)->fileName, sizeof embed->fileName);
    if (wire && embed->fileName[0]) loadEmbeddedDiagram(copy);
}

static void copyLine(Node* copy, Node* node, bool) {
    auto* line = replaceRecord<LineRecord>(copy, node);
    line->pen = nullptr;
    line->drawn = 0;
}

// The brush and both fonts are the original's drawing objects, so the copy starts without them.
static void copyLabel(Node* copy, Node* node, bool) {
    auto* label = replaceRecord<LabelRecord>(copy, node);
    label->backBrush = nullptr;
    label->font = nullptr;
    label->printFont = nullptr;
}

// A plain byte copy is enough only while the record owns no pointer; one added to it would have to
// be duplicated or cleared here.
static void copyDisplay(Node* copy, Node* node, bool) {
    replaceRecord<DisplayRecord>(copy, node);
}

static void copyAnimate(Node* copy, Node* node, bool) {
    static_cast<AnimateRecord*>(copy->aux)->trail = static_cast<AnimateRecord*>(node->aux)->trail;
}

// The record's name is borrowed from its block, and the byte copy would leave it pointing at the
// original's. cloneNode sets the copy's name before it copies the record, so copy->name is ready
// here.
static void copyRealTime(Node* copy, Node* node, bool) {
    replaceRecord<RtChannel>(copy, node)->name = copy->name;
}

// Overwrites the copy's existing record in place, so that record must already have the size of a
// ButtonRecord.
static void copyButton(Node* copy, Node* node, bool) {
    copyMemory(copy->aux, node->aux, sizeof(ButtonRecord));
}

// The copies that need neither the wiring nor a changeable original.
template <void (*Copy)(Node*, const Node*)> void plainCopy(Node* copy, Node* node, bool) {
    Copy(copy, node);
}

// Kinds without a row keep the record makeNode gave them, and copyRecord then copies just their
// parameters.
void registerCopyRows() {
    static const struct {
        int kind;
        void (*copy)(Node* copy, Node* from, bool wire);
    } rows[] = {
        {BK_PLOT, plainCopy<copyPlot>},
        {BK_METER, plainCopy<copyMeter>},
        {BK_COMMENT, plainCopy<copyComment>},
        {BK_BEZEL, copyBezel},
        {BK_HISTOGRAM, plainCopy<copyHistogram>},
        {BK_IMPORT, plainCopy<copyDataFile>},
        {BK_EXPORT, plainCopy<copyDataFile>},
        {BK_MAP, plainCopy<copyDataFile>},
        {BK_COMPOUND, [](Node* copy, Node* node, bool wire) { copyCompound(copy, node, wire); }},
        {BK_EMBED, copyEmbed},
        {BK_LINE_DRAW, copyLine},
        {BK_LABEL, copyLabel},
        {BK_DISPLAY, copyDisplay},
        {BK_LIGHT, plainCopy<copyLight>},
        {BK_ANIMATE, copyAnimate},
        {BK_RT_DATA_IN, copyRealTime},
        {BK_RT_DATA_OUT, copyRealTime},
        {BK_BUTTON, copyButton},
        {BK_USER_FUNCTION, plainCopy<copyUserBlock>},
        {BK_DDE, plainCopy<copyDde>},
        {BK_DDE_RECEIVE, plainCopy<copyDde>},
        {BK_DDE_SEND, plainCopy<copyDde>},
        {BK_TRANSFER_FUNCTION, plainCopy<copyLinearSystem>},
        {BK_STATE_SPACE, plainCopy<copyLinearSystem>},
    };
    for (const auto& row : rows) {
        BlockKindHooks hooks{};
        hooks.copyRecord = row.copy;
        registerBlockKind(row.kind, hooks);
    }
}

// Copies the per-kind record (its kind's copy hook), then the parameters.
void copyRecord(Node* copy, Node* node, bool wire) {
    // Both records must exist, since the hooks read one and write the other without checking.
    if (node->aux && copy->aux)
        if (auto copyKind = blockKindHooks(node->nodeType).copyRecord) copyKind(copy, node, wire);
    // Concerns named variables inside a cloned compound, except names starting with ':' or '$'.
    // When original and copy both have a writer, the copy is put on the pending list. The test on
    // the copy relies on cloneNode having bound it beforehand.
    if (node->nodeType == BK_VARIABLE && treeDepth > 0 && node->name && node->name[0] != ':' &&
        node->name[0] != '$' && variableHasWriter(node) && variableHasWriter(copy))
        addPendingVariable(copy);
    // User functions are left out because copyUserBlock has already copied their parameters by
    // byte size.
    if (node->nodeType != BK_USER_FUNCTION) copyParams(copy, node);
}

// Copies what a connector looks like and carries, not its wires. Unset fields leave the copy's
// defaults alone, except typeIndex, which is always taken. Surplus connectors on either side are
// ignored.
void copyConnectors(const List& from, const List& to) {
    for (unsigned i = 0; i < from.curSize && i < to.curSize; i++) {
        Wart* a = wartAt(from, i);
        Wart* b = wartAt(to, i);
        if (a->labelLetter) b->labelLetter = a->labelLetter;
        if (a->isVector) b->isVector = 1;
        if (a->dataType) b->dataType = a->dataType;
        if (a->label) setString(a->label, &b->label);
        b->typeIndex = a->typeIndex;
        // A control-flow connector (a compound's pair) stays one, on its side.
        if (a->fixedSide) {
            b->fixedSide = 1;
            b->side = a->side;
        }
    }
}

// The state count and current state are copied even when the early return below finds no bitmap in
// the first slot.
void copyBitmaps(Node* copy, const Node* node) {
    copy->stateCount = node->stateCount;
    copy->curState = node->curState;
    if (!node->bitmaps || !node->bitmaps[0].bitmap) return;
    StateBitmap* slots = allocNodeBitmaps(copy, node->nodeType);
    size_t count = gsize(node->bitmaps) / sizeof(StateBitmap);
    size_t room = gsize(slots) / sizeof(StateBitmap);
    for (size_t i = 0; i < count && i < room; i++) {
        std::memcpy(slots[i].fileName, node->bitmaps[i].fileName, sizeof slots[i].fileName);
        // Each bitmap is loaded again from its file, so the copy has its own; a slot without a
        // file name is left as allocated.
        if (slots[i].fileName[0]) slots[i].bitmap = loadBitmapFile(slots[i].fileName);
    }
}

// A null parent means the top level, so a block with a null parent and one whose parent is the top
// compound compare as being on the same level.
Node* levelOf(const Node* node) {
    return node->parent ? node->parent : getTopCompound();
}

// A wire the copy can have: from a block at the same level or from the
// enclosing compound's pass-through. Only those sources are copied in the
// same operation; a wire across levels (a crafted file can hold one) would
// lead to the clone field of an earlier copy, which may be gone.
bool sameLevelSource(const Node* source, const Node* node) {
    return levelOf(source) == levelOf(node) || source == levelOf(node);
}

// Wires the clone's input like the original's, when its source was cloned too.
void recreateInput(Node* node, Wart* original, Node* clone, int port, bool onlyMarked) {
    Wart* source = original->source;
    // The input stays open when it has no source, when the source was not copied, or when
    // onlyMarked is set and the source has no clipMark.
    if (!source || (onlyMarked && !source->owner->clipMark) || !source->owner->clone) return;
    if (!sameLevelSource(source->owner, node)) return;
    nodeConnect(source->owner->clone, source->port, source->isInput, clone, port, 1);
}

// Orders a compound's inputs by the top edge of the block each one feeds, so ports run from top to
// bottom like the blocks inside. A port that feeds nothing counts as 0.
int compareInputTops(void* a, void* b) {
    Wart* fa = getFedWart(static_cast<Wart*>(a), 1);
    Wart* fb = getFedWart(static_cast<Wart*>(b), 1);
    return (fa ? fa->owner->rect.top : 0) - (fb ? fb->owner->rect.top : 0);
}

// The counterpart for outputs, which are ordered by the block that drives each one.
int compareOutputTops(void* a, void* b) {
    Wart* sa = static_cast<Wart*>(a)->source;
    Wart* sb = static_cast<Wart*>(b)->source;
    return (sa ? sa->owner->rect.top : 0) - (sb ? sb->owner->rect.top : 0);
}

// Puts the compound's port p into the wires of the member's connector w. For an input, source -> w
// becomes source -> p -> w. For an output, w -> outside becomes w -> p -> outside, and wires to
// selected blocks stay direct.
void rewireThroughPassThrough(Wart* p, Wart* w) {
    // Must be set before any link, because linkWarts accepts p as both source and target only when
    // it is indirect.
    p->isIndirectConnect = 1;
    p->isVector = w->isVector;
    if (w->isInput) {
        if (Wart* source = w->source) {
            removeListMember(&source->fedInputs, w);
            linkWarts(source, p);
        }
        linkWarts(p, w);
        return;
    }
    // The index advances only past inputs that stay; removing one moves the next into the same
    // slot.
    for (unsigned i = 0; i < w->fedInputs.curSize;) {
        Wart* fed = wartAt(w->fedInputs, i);
        if (fed->owner->selected) {
            i++;
            continue;
        }
        removeListMember(&w->fedInputs, fed);
        linkWarts(p, fed);
    }
    // Linked last: p belongs to the compound, so the loop above would otherwise meet it in w's
    // list and treat it as an outside input.
    linkWarts(w, p);
}

// An input with no source counts as outside too, so an open input gets its own open port on the
// compound.
bool isOutside(const Wart* source) {
    return !source || !source->owner->selected;
}

void routeInputs(Node* compound, Node* node) {
    for (unsigned i = 0; i < node->inputs.curSize; i++) {
        Wart* in = wartAt(node->inputs, i);
        // A variable with an open input needs no port, as it is not fed by a wire.
        if (isVariableKind(node->nodeType) && !in->source) break;
        if (isOutside(in->source)) rewireThroughPassThrough(makeWart(compound, true), in);
    }
}

// An output gets one port however many outside blocks it feeds. One that feeds only selected
// blocks gets none, and one that feeds nothing gets an open port, apart from the variable case
// below.
void routeOutputs(Node* compound, Node* node) {
    for (unsigned i = 0; i < node->outputs.curSize; i++) {
        Wart* out = wartAt(node->outputs, i);
        bool feedsOutside = out->fedInputs.curSize == 0;
        for (unsigned j = 0; j < out->fedInputs.curSize && !feedsOutside; j++)
            feedsOutside = !wartAt(out->fedInputs, j)->owner->selected;
        // A variable that has an input and an unused output is being written, so its output is not
        // brought out.
        if (isVariableKind(node->nodeType) && out->fedInputs.curSize == 0 && node->inputs.curSize) continue;
        if (feedsOutside) rewireThroughPassThrough(makeWart(compound, false), out);
    }
}

// Numbering follows the sort, so port numbers always match list positions.
void sortPorts(List* warts, int (*compare)(void*, void*)) {
    if (warts->curSize > 1) bubbleSortPtrs(warts->items, warts->curSize, compare);
    renumberPorts(warts);
}

// The new compound, or null when its dialog was cancelled.
Node* newCompoundForSelection(const List* selection) {
    auto* first = static_cast<Node*>(selection->items[0]);
    Node* compound = makeNode(&compoundNodeGenInfo, first->rect.left, first->rect.top, 0, 0);
    if (!compound->name || !compound->name[0]) setNodeName(compound, "Compound");
    if (showCompoundDialog(compound)) return compound;
    if (compound->id) RmGlbNd(compound);
    freeNode(compound);
    return nullptr;
}

} // namespace

void registerRecordCopies() {
    registerCopyRows();
}

// The one place that sets both ends of a wire. It does not detach w2 from an earlier source, so a
// caller that reroutes a wire removes w2 from the old list first.
void linkWarts(Wart* w1, Wart* w2) {
    if (!((w2->isInput || w2->isIndirectConnect) && (!w1->isInput || w1->isIndirectConnect)))
        assertFail("( w2->isInput || w2->isIndirectConnect) && (!w1->isInput || w1->isIndirectConnect)",
                   "UTIL", __LINE__);
    w2->source = w1;
    Node* owner = w2->owner;
    // An enable input never writes the block's shared value.
    if (!w2->isControl && owner->sharedValue && owner->value.v.shared) {
        owner->value.v.shared->source = w1;
        if (isVariableKind(owner->nodeType)) owner->signalType = w1->owner->signalType;
    }
    addListMember(&w1->fedInputs, w2);
}

// Ports count from 1. A missing connector at either end is logged and asserted, and no link is
// made.
void nodeConnect(Node* source, int sourcePort, int sourceIsInput, Node* target, int targetPort,
                 int targetIsInput) {
    Wart* w1 = getWart(source, sourcePort, sourceIsInput ? CON_INPUT : 0);
    Wart* w2 = getWart(target, targetPort, targetIsInput ? CON_INPUT : 0);
    if (!w1 || !w2) {
        debMsg("nodeConn: %s(%lx),%c.%d->%s(%lx),%c.%d", typeName(source), (unsigned long)(uintptr_t)source,
               sourceIsInput ? 'i' : 'o', sourcePort, typeName(target), (unsigned long)(uintptr_t)target,
               targetIsInput ? 'i' : 'o', targetPort);
        assertFail("w1 && w2", "UTIL", __LINE__);
        return;
    }
    linkWarts(w1, w2);
}

Node* duplicateNode(Node* node, bool wire) {
    return cloneNode(node, wire);
}

// Copies one block with its whole tree and wires it at once. The current group is set aside
// meanwhile, so the copy joins it once, at the end, and the clone root is restored for an outer
// operation.
Node* duplicateNodeWired(Node* node) {
    List* group = getCurrentGroup();
    Node* root = cloneRoot;
    setCurrentGroup(nullptr);
    cloneRoot = nullptr;
    Node* copy = duplicateNode(node, true);
    // Needs the clone fields that the line above has set throughout the tree.
    connectClone(node, true);
    setCurrentGroup(group);
    cloneRoot = root;
    if (group) addListMember(group, copy);
    return copy;
}

// Makes the copy with as many connectors as the original, then its looks, types, record and
// bitmaps. Wires between blocks are left to connectClone. With wire false the copy is marked skip
// and its variables stay unbound.
Node* cloneNode(Node* node, bool wire) {
    NodeGenInfo* row = node->nodeType == BK_COMPOUND ? &compoundNodeGenInfo : node->nodeGenInfo;
    Node* copy =
        makeNode(row, node->rect.left, node->rect.top, int(node->inputs.curSize), int(node->outputs.curSize));
    // Set before the record is copied, because members cloned from there find their new parent
    // through this field.
    node->clone = copy;
    copy->rect = node->rect;
    copy->skip = !wire;
    if (node->name) setNodeName(copy, node->name);
    if (node->groupMember) copy->groupMember = 1;
    if (node->flipped) flipNode(copy);
    Node* current = getCurrentCompound();
    // A block of the current compound, or one without a parent, goes into the current compound; a
    // deeper member goes into the copy of its own parent, which was made first.
    copy->parent = !node->parent || node->parent == current ? current : node->parent->clone;
    copy->signalType = node->signalType;
    copy->value.type = node->value.type;
    copyConnectors(node->inputs, copy->inputs);
    copyConnectors(node->outputs, copy->outputs);
    if (node->fixedSides) copy->fixedSides = 1;
    // Has to follow the name and parent and precede copyRecord, which asks whether the copy has a
    // writer.
    if (copy->sharedValue && wire) bindVariableNode(copy);
    propagateVectorType(copy);
    copyRecord(copy, node, wire);
    copyBitmaps(copy, node);
    layoutNode(copy);
    return copy;
}

// Walks the original's tree and repeats its wires between the copies: enable input, inputs,
// compound outputs, then members. A block without a clone is skipped.
void connectClone(Node* node, bool onlyMarked) {
    Node* clone = node->clone;
    if (!clone) return;
    // A bound variable that already has a writer gets no second one, so its copy's input is left
    // unconnected.
    if (!clone->skip && isVariableKind(clone->nodeType) && variableHasWriter(clone)) return;
    if (node->control) {
        // The enable connector is not part of the inputs list, so makeNode's counts do not cover
        // it; it is addressed as port 0.
        if (!clone->control) addControlConnector(clone);
        recreateInput(node, node->control, clone, 0, onlyMarked);
    }
    for (unsigned i = 0; i < node->inputs.curSize; i++)
        recreateInput(node, wartAt(node->inputs, i), clone, int(i) + 1, onlyMarked);
    List* members = compoundMembers(node);
    if (!members) return;
    // A compound's output is driven from inside, either by a direct member or by one of the
    // compound's own inputs passed straight through. Any other owner is rejected, as its clone
    // would not belong to this copy.
    for (unsigned i = 0; i < node->outputs.curSize; i++) {
        Wart* inner = wartAt(node->outputs, i)->source;
        if (!inner) continue;
        Node* n2 = inner->owner;
        if (!n2->clone || (n2 != node && n2->parent != node)) {
            assertFail("n2->clone", "UTIL", __LINE__);
            continue;
        }
        nodeConnect(n2->clone, inner->port, inner->isInput, clone, int(i) + 1, 0);
    }
    // Members are copied whole with their compound, so they are wired without asking for a mark.
    for (unsigned i = 0; i < members->curSize; i++)
        connectClone(static_cast<Node*>(members->items[i]), false);
}

void resetCloneRoot() {
    cloneRoot = nullptr;
}

// Copies two doubles per parameter, so 3 parameters take 48 bytes. If either block is missing or
// shorter than that, nothing is copied.
void copyParams(Node* target, const Node* source) {
    int count = getNodeParamCount(source);
    if (count <= 0 || !target->param || !source->param) return;
    size_t bytes = 2 * size_t(count) * sizeof(double);
    if (gsize(target->param) < bytes || gsize(source->param) < bytes) return;
    std::memcpy(target->param, source->param, bytes);
}

// Overwrites the target's pointer without freeing it, so the target must not own coefficients;
// after a byte copy they are still the source's.
void copyPolynomial(Polynomial* target, const Polynomial* source) {
    target->count = source->count;
    target->coefficients = dupDoubles(source->coefficients, source->count);
}

void copyMemory(void* target, const void* source, size_t n) {
    std::memcpy(target, source, n);
}

// Forgets the items without freeing them, which is right for a byte-copied list whose items belong
// to another block.
void zeroDList(DList* list) {
    *list = DList{0, 0, nullptr};
}

// Null for other kinds and for skipped copies, which are not bound to a shared value.
Node* getVariableSourceNode(Node* node) {
    if (!isVariableKind(node->nodeType) || node->skip) return nullptr;
    return getIndirectInputNode(node, 1);
}

bool variableHasWriter(const Node* node) {
    return isVariableKind(node->nodeType) && node->sharedValue && node->value.v.shared &&
           node->value.v.shared->source;
}

// List position 0 becomes port 1, the numbering that nodeConnect's callers use.
void renumberPorts(List* warts) {
    for (unsigned i = 0; i < warts->curSize; i++)
        wartAt(*warts, i)->port = static_cast<signed char>(i + 1);
}

void setParentField(Node* node, Node* compound) {
    node->parent = compound;
}

// Sets the flag but never clears it, so it can be run over several blocks to find whether one is a
// compound; the caller starts it at 0.
void isCompoundCallback(Node* node, int* out) {
    if (node->nodeType == BK_COMPOUND) *out = 1;
}

// Moves the selected blocks into the given compound, or into a new one when it is null. An empty
// selection or a cancelled dialog returns null before any wire is changed.
Node* createCompoundFromSelection(Node* compound) {
    List* selection = getSelection();
    if (!selection || selection->curSize == 0) {
        winMsg("No nodes in group");
        return nullptr;
    }
    if (!compound) {
        compound = newCompoundForSelection(selection);
        if (!compound) return nullptr;
    } else
        showNode(compound);
    // Runs over the whole selection while the selected flags are still set, since the routing uses
    // them to tell inside from outside. Clearing them in this loop would give wires between two
    // selected blocks needless ports.
    for (unsigned i = 0; i < selection->curSize; i++) {
        auto* node = static_cast<Node*>(selection->items[i]);
        setParent(node, compound);
        routeInputs(compound, node);
        routeOutputs(compound, node);
    }
    // Waits until every block has added its ports; an existing compound's older ports are sorted
    // and renumbered along with them.
    sortPorts(&compound->inputs, compareInputTops);
    sortPorts(&compound->outputs, compareOutputTops);
    for (unsigned i = 0; i < selection->curSize; i++) {
        auto* node = static_cast<Node*>(selection->items[i]);
        if (List* group = getCurrentGroup()) removeListMember(group, node);
        if (isLocalVariable(node)) allocSharedValue(node);
        releaseNodeWindow(node);
        node->groupMember = 1;
        node->selected = 0;
    }
    CompoundRecord* rec = compoundRecord(compound);
    if (rec->members) {
        releaseList(rec->members);
        gfree(rec->members);
    }
    // The selection list itself becomes the member list and now belongs to the compound. The
    // selection is then set to null so that it no longer refers to this list.
    rec->members = selection;
    setSelection(nullptr);
    // Variables are bound again only now that their parent and the compound's member list are in
    // place.
    for (unsigned i = 0; i < selection->curSize; i++)
        bindVariableNode(static_cast<Node*>(selection->items[i]));
    layoutNode(compound);
    showNode(compound);
    invalidateCanvas();
    updateEditMenu();
    return compound;
}
