// Signal kinds along the wires and the size of matrix outputs. A connector's
// vector flag says it carries a matrix (data type 11); on a block that passes
// vectors through, the flag is derived: an input takes it from the output
// feeding it, the block's output from any vector input or from a vector
// input it feeds, and the blocks fed by a new vector output take it in turn.
// Invariants:
//   1. A block's signal type is 11 exactly while its output Signal is typed
//      11; a Signal newly typed 11 holds no matrix until it is sized.
//   2. Flags only ever go from clear to set while a kind spreads, so the
//      spreading ends; rederiveDownstream clears the derived flags of a region
//      first and then lets them spread again from what still feeds it.
//   3. Matrices of the blocks that pass vectors belong to the wiring rules,
//      and so do those of user-library blocks that leave their sizing to
//      them; the data matrices of import and map blocks belong to their
//      records, and a library that sizes its own outputs owns them.
#include "sim/model/wiring.h"

#include "sim/model/aux_records.h"
#include "sim/model/block_errors.h"
#include "sim/model/block_kinds.h"
#include "sim/model/block_types.h"
#include "sim/model/dde_hooks.h"
#include "sim/model/heap.h"
#include "sim/model/host.h"
#include "sim/model/lists.h"
#include "sim/model/matrix.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/signal_value.h"
#include "sim/model/tracing.h"
#include "sim/model/user_blocks.h"
#include "sim/model/wart.h"
#include "sim/userblock.h"

#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

// Flag bits of UserBlockAux that the wiring rules read.
constexpr unsigned char USER_SIGNAL_ARGS = 0x08; // capability 2
constexpr unsigned char USER_PASSES_VECTORS = 0x10;
constexpr unsigned char USER_SIZED_OUTPUT = 0x20; // capability 4

// Bounds the spreading of a kind along a chain of calls: longer than any
// real chain of blocks, short of exhausting the stack.
constexpr int SPREAD_DEPTH_LIMIT = 2000;
int spreadDepth = 0;

unsigned char userFlags(const Node* node) {
    if (node->nodeType != BK_USER_FUNCTION || !node->aux) return 0;
    return static_cast<const UserBlockAux*>(node->aux)->flags;
}

template <typename Fn> void eachWart(Node* node, Fn fn) {
    if (node->control) fn(node->control);
    for (unsigned i = 0; i < node->inputs.curSize; i++)
        fn(static_cast<Wart*>(node->inputs.items[i]));
    for (unsigned i = 0; i < node->outputs.curSize; i++)
        fn(static_cast<Wart*>(node->outputs.items[i]));
}

void makeVector(Wart* wart) {
    wart->isVector = 1;
    wart->dataType = T_MAT_DOUBLE;
}

// Types a Signal 11; a Signal that held something else holds no matrix yet.
void typeMatrix(Signal* s) {
    if (!s) return;
    if (s->type != T_MAT_DOUBLE) s->v.raw = 0;
    s->type = T_MAT_DOUBLE;
}

void freeMatrixSignal(Signal* s) {
    if (!s) return;
    if (s->type == T_MAT_DOUBLE) gfree(s->v.mat);
    s->v.raw = 0;
    s->type = T_DOUBLE;
}

// Every connector untyped; the block's output back to a double.
void makeScalarBlock(Node* node) {
    eachWart(node, [](Wart* w) { setWartVectorType(w, 0); });
    if (acceptsMatrix(node) && !node->sharedValue)
        freeMatrixSignal(&node->value);
    else if (!node->sharedValue)
        node->value.type = T_DOUBLE;
    node->signalType = T_DOUBLE;
}

bool hasVectorInput(const Node* node) {
    for (unsigned i = 0; i < node->inputs.curSize; i++)
        if (static_cast<Wart*>(node->inputs.items[i])->isVector) return true;
    return false;
}

bool feedsVector(Node* node) {
    Wart* dest = findFirstDestWart(getOutputWart(node, 1));
    return dest && dest->isVector;
}

void spreadFrom(Wart* out);

// The readers of a variable share its value record; what they feed follows.
void spreadThroughVariable(Node* writer) {
    const SharedValue* value = writer->sharedValue ? writer->value.v.shared : nullptr;
    if (!value) return;
    for (unsigned i = 0; i < globalNodes.curSize; i++) {
        Node* reader = static_cast<Node*>(globalNodes.items[i]);
        if (reader && isVariableKind(reader->nodeType) && reader->value.v.shared == value &&
            reader->sharedValue)
            spreadFrom(getOutputWart(reader, 1));
    }
}

// A wire positioner or variable holds no matrix of its own: a vector that
// reaches its input goes on to what it feeds.
void passOn(Node* node) {
    if (node->nodeType == BK_WIRE_POSITIONER) spreadFrom(getOutputWart(node, 1));
    if (isVariableKind(node->nodeType)) spreadThroughVariable(node);
}

void spreadInto(Wart* fed) {
    if (fed->isVector) return;
    if (fed->isIndirectConnect) {
        makeVector(fed);
        spreadFrom(fed);
        return;
    }
    Node* node = fed->owner;
    if (!isVectorPassNode(node) && !acceptsMatrix(node)) return;
    propagateVectorType(node);
    if (fed->isVector) passOn(node);
}

// A new vector output: every input it feeds takes the kind where it can.
void spreadFrom(Wart* out) {
    if (!out || spreadDepth >= SPREAD_DEPTH_LIMIT) return;
    spreadDepth++;
    for (unsigned i = 0; i < out->fedInputs.curSize; i++)
        spreadInto(static_cast<Wart*>(out->fedInputs.items[i]));
    spreadDepth--;
}

// An input's flag the block owns by nature (a matrix input of its kind or
// of its library) rather than one the wires gave it.
bool isOwnVectorInput(Wart* wart) {
    return wartDataType(wart->owner, true, wart->port) == T_MAT_DOUBLE;
}

// The blocks downstream of a removed wire: those that pass vectors, through
// which the walk goes on, and the matrix-accepting ones where it ends.
struct Region {
    std::vector<Node*> blocks;
    std::vector<Wart*> passThroughs;
    std::unordered_set<const void*> seen;
    bool has(const void* item) const { return seen.count(item) != 0; }
};

// One step of the walk: a block to take in, or a connector whose fed inputs
// lead on. The walk keeps its own stack, as a chain of blocks may be longer
// than the call stack is deep; it visits in the order a depth-first
// recursion would.
struct CollectStep {
    Node* node;
    Wart* wart;
};

void collect(CollectStep first, Region& region) {
    std::vector<CollectStep> pending{first};
    std::vector<CollectStep> next;
    while (!pending.empty()) {
        CollectStep step = pending.back();
        pending.pop_back();
        next.clear();
        if (Node* node = step.node) {
            bool passes = isVectorPassNode(node);
            if ((!passes && !acceptsMatrix(node)) || region.has(node)) continue;
            region.blocks.push_back(node);
            region.seen.insert(node);
            if (!passes) continue;
            for (unsigned i = 0; i < node->outputs.curSize; i++)
                next.push_back({nullptr, static_cast<Wart*>(node->outputs.items[i])});
            if (isVariableKind(node->nodeType) && node->sharedValue && node->value.v.shared) {
                for (unsigned i = 0; i < globalNodes.curSize; i++) {
                    Node* reader = static_cast<Node*>(globalNodes.items[i]);
                    if (reader && reader->sharedValue && reader->value.v.shared == node->value.v.shared)
                        next.push_back({reader, nullptr});
                }
            }
        } else {
            for (unsigned i = 0; i < step.wart->fedInputs.curSize; i++) {
                Wart* fed = static_cast<Wart*>(step.wart->fedInputs.items[i]);
                if (!fed->isIndirectConnect) {
                    next.push_back({fed->owner, nullptr});
                } else if (!region.has(fed)) {
                    region.passThroughs.push_back(fed);
                    region.seen.insert(fed);
                    next.push_back({nullptr, fed});
                }
            }
        }
        pending.insert(pending.end(), next.rbegin(), next.rend());
    }
}

void collectBlock(Node* node, Region& region) {
    collect({node, nullptr}, region);
}

void collectFrom(Wart* out, Region& region) {
    collect({nullptr, out}, region);
}

// Back to what the block is without its wires: a block of ours that passes
// vectors becomes untyped and scalar; any other keeps its own matrix inputs.
void clearDerived(Node* node) {
    if (isVectorPassNode(node) && node->nodeType != BK_USER_FUNCTION) return makeScalarBlock(node);
    for (unsigned i = 0; i < node->inputs.curSize; i++) {
        Wart* in = static_cast<Wart*>(node->inputs.items[i]);
        if (in->isVector && !isOwnVectorInput(in)) setWartVectorType(in, 1);
    }
}

// The dimensions of a matrix, 0 x 0 for none.
void sizeOf(const MATRIX* m, int* rows, int* columns) {
    *rows = m ? m->dim1 : 0;
    *columns = m ? m->dim2 : 0;
}

void firstInputMatrixSize(Node* node, int* rows, int* columns) {
    *rows = *columns = 0;
    for (int n = 1; n <= int(node->inputs.curSize); n++)
        if (const MATRIX* m = inputMatrix(node, n)) return sizeOf(m, rows, columns);
}

void sizeByKind(Node* node, int* rows, int* columns) {
    *rows = *columns = 0;
    switch (node->nodeType) {
    case BK_IMPORT:
        if (!outputMatrix(node))
            if (auto load = blockKindHooks(node->nodeType).loadOutput) load(node);
        return sizeOf(outputMatrix(node), rows, columns);
    case BK_DDE_RECEIVE:
        layoutDdeNode(node);
        return sizeOf(outputMatrix(node), rows, columns);
    case BK_SCALAR_TO_VEC:
        *rows = int(node->inputs.curSize);
        *columns = 1;
        return;
    case BK_MAT_MULTIPLY: {
        const MATRIX* a = inputMatrix(node, 1);
        const MATRIX* b = inputMatrix(node, 2);
        if (!a || !b) return;
        *rows = a->dim1;
        *columns = b->dim2;
        if (a->dim2 != b->dim1) setNodeErrMsg(node, "Nonconformable mat mul");
        return;
    }
    case BK_MAT_TRANSPOSE:
        return sizeOf(inputMatrix(node, 1), columns, rows);
    case BK_MAT_STEP:
        *rows = 1;
        *columns = node->aux ? static_cast<const StepRecord*>(node->aux)->word : 0;
        return;
    default:
        return firstInputMatrixSize(node, rows, columns);
    }
}

} // namespace

// sign and sqrt work element by element, but share their kind code with the
// one-input functions that do not: their rows tell them apart.
static bool isElementWiseFunction(const Node* node) {
    const NodeGenInfo* row = node->nodeGenInfo;
    return row && row->name && (!std::strcmp(row->name, "sign") || !std::strcmp(row->name, "sqrt"));
}

bool isVectorPassNode(const Node* node) {
    if (isElementWiseFunction(node)) return true;
    switch (node->nodeType) {
    case BK_COMPOUND:
    case BK_WIRE_POSITIONER:
    case BK_MERGE:
    case BK_NEGATE:
    case BK_INVERT:
    case BK_SUMMING_JUNCTION:
    case BK_DIVIDE:
    case BK_ABS:
    case BK_GAIN:
    case BK_MULTIPLY:
    case BK_POW:
    case BK_VARIABLE:
    case BK_CASE:
        return true;
    case BK_USER_FUNCTION:
        return userFlags(node) & USER_PASSES_VECTORS;
    default:
        return false;
    }
}

bool acceptsMatrix(const Node* node) {
    if (isElementWiseFunction(node)) return true;
    switch (node->nodeType) {
    case BK_IMPORT:
    case BK_EXPORT:
    case BK_MERGE:
    case BK_NEGATE:
    case BK_INVERT:
    case BK_SUMMING_JUNCTION:
    case BK_DIVIDE:
    case BK_ABS:
    case BK_GAIN:
    case BK_MULTIPLY:
    case BK_POW:
    case BK_DDE_RECEIVE:
    case BK_CASE:
        return true;
    case BK_USER_FUNCTION:
        if (!(userFlags(node) & USER_SIGNAL_ARGS)) return false;
        for (int port = 1; port <= int(node->outputs.curSize); port++) {
            const Signal* s = blockOutput(const_cast<Node*>(node), port);
            if (s && s->type == T_MAT_DOUBLE) return true;
        }
        return false;
    default:
        return givesMatrixOutput(node->nodeType);
    }
}

void setWartVectorType(Wart* wart, int kind) {
    if (kind == 2) return makeVector(wart);
    wart->isVector = 0;
    if (kind == 0) wart->scalarOnly = 0;
    wart->dataType = wartDataType(wart->owner, wart->isInput, wart->port);
}

void setWartVectorFlag(Wart* wart, int kind) {
    if (kind == 2)
        makeVector(wart);
    else
        setWartVectorType(wart, 1);
    if (acceptsMatrix(wart->owner)) propagateVectorType(wart->owner);
    // A pass-through hands the kind on to what it feeds on the other side;
    // so does the input of a positioner or variable wired straight to a vector.
    if (kind == 2 && wart->isIndirectConnect)
        spreadFrom(wart);
    else if (kind == 2 && wart->isInput)
        passOn(wart->owner);
    modelHost().repaintWart(wart);
}

void propagateVectorType(Node* node) {
    if (!isVectorPassNode(node) && !acceptsMatrix(node)) return;
    bool vector = false;
    for (int port = 1; port <= int(node->inputs.curSize); port++) {
        Wart* in = getInputWart(node, port);
        if (!in->isVector) {
            Wart* source = getIndirectInputWart(node, port);
            if (source && source->isVector) makeVector(in);
        }
        vector = vector || in->isVector;
    }
    if (!vector) vector = feedsVector(node);
    if (vector)
        setNodeMatrixOutput(node);
    else if (isVectorPassNode(node))
        makeScalarBlock(node);
}

// A vector reaches the block: an input marked as one, or fed by one.
static bool fedByVector(Node* node) {
    for (int port = 1; port <= int(node->inputs.curSize); port++) {
        Wart* in = getInputWart(node, port);
        if (in && in->isVector) return true;
        Wart* source = getIndirectInputWart(node, port);
        if (source && source->isVector) return true;
    }
    return false;
}

// A block that takes the kind spreads it on to what it feeds, so one pass
// in any order reaches every block downstream of a vector; a block whose
// output was already marked is met by the pass itself.
void deriveVectorKinds() {
    for (unsigned i = 0; i < globalNodes.curSize; i++) {
        Node* node = static_cast<Node*>(globalNodes.items[i]);
        if (node && (isVectorPassNode(node) || acceptsMatrix(node)) && fedByVector(node))
            propagateVectorType(node);
    }
}

void setNodeMatrixOutput(Node* node) {
    if (!acceptsMatrix(node)) return;
    if (node->sharedValue) {
        for (unsigned port = 1; port <= node->outputs.curSize; port++) {
            Wart* out = getOutputWart(node, int(port));
            bool was = out->isVector;
            if (node->nodeType == BK_IMPORT) makeVector(out);
            if (out->isVector) typeMatrix(blockOutput(node, int(port)));
            if (out->isVector && !was) spreadFrom(out);
        }
    } else {
        typeMatrix(&node->value);
        Wart* out = getOutputWart(node, 1);
        if (out && !out->isVector) {
            makeVector(out);
            propagateVectorType(node);
            modelHost().repaintWart(out);
            spreadFrom(out);
        }
    }
    node->signalType = T_MAT_DOUBLE;
}

void calcMatrixOutputSize(Node* node, int report) {
    if (node->nodeType == BK_USER_FUNCTION && node->aux && !(userFlags(node) & USER_SIZED_OUTPUT)) {
        sendBlockEvent(node, EVT_MATRIX_OUTPUT_SIZE, 0);
        return;
    }
    if (node->signalType != T_MAT_DOUBLE) return;
    typeMatrix(blockOutput(node, 1));
    int dim1, dim2;
    sizeByKind(node, &dim1, &dim2);
    if (!dim1 && !dim2) {
        Wart* dest = findFirstDestWart(getOutputWart(node, 1));
        if (dest) sizeOf(inputMatrix(dest->owner, 1), &dim1, &dim2);
    }
    if (!dim1 && !dim2) {
        if (!report) return;
        setNodeErrMsg(node, "Matrix size unavailable");
        dim1 = dim2 = 1;
    }
    // A size with an empty or negative side (a step block of width 0, a
    // neighbour's empty matrix) declares nothing; the matrix stays as it was.
    if (dim1 <= 0 || dim2 <= 0) return;
    int outputs = node->sharedValue ? int(node->outputs.curSize) : 1;
    for (int port = 1; port <= outputs; port++) {
        Signal* s = blockOutput(node, port);
        if (!s) continue;
        typeMatrix(s);
        s->v.mat = matReDecl(s->v.mat, dim1, dim2);
    }
}

void setNodeOutputType(Node* node, int matrix) {
    node->signalType = matrix ? T_MAT_DOUBLE : T_DOUBLE;
    for (unsigned port = 1; port <= node->outputs.curSize; port++) {
        Wart* out = getOutputWart(node, int(port));
        setWartVectorType(out, matrix ? 2 : 1);
        Signal* s = blockOutput(node, int(port));
        if (matrix)
            typeMatrix(s);
        else
            freeMatrixSignal(s);
    }
}

int resetNodeScalarOutput(Node* node) {
    if (node->nodeType == BK_SCALAR_TO_VEC || hasVectorInput(node) || feedsVector(node)) return 0;
    makeScalarBlock(node);
    return 1;
}

bool outputsSizedByWiring(const Node* node) {
    return node->nodeType == BK_USER_FUNCTION && (userFlags(node) & USER_SIZED_OUTPUT);
}

// Every slot of the value record, which may be one longer than the output
// list while a removed output's record is remade.
void freeOutputMatrices(Node* node) {
    for (int port = 1;; port++) {
        Signal* s = blockOutput(node, port);
        if (!s) return;
        if (s->type == T_MAT_DOUBLE) {
            gfree(s->v.mat);
            s->v.mat = nullptr;
        }
        if (!node->sharedValue) return;
    }
}

void rederiveDownstream(Wart* input) {
    Region region;
    // A compound's pass-through leads only where it feeds: the compound's
    // other connectors carry wires of their own and keep their kinds.
    if (input->isIndirectConnect) {
        region.passThroughs.push_back(input);
        region.seen.insert(input);
        collectFrom(input, region);
    } else {
        collectBlock(input->owner, region);
    }
    for (Wart* w : region.passThroughs)
        setWartVectorType(w, 0);
    for (Node* n : region.blocks)
        clearDerived(n);
    for (Node* n : region.blocks)
        propagateVectorType(n);
    for (Wart* w : region.passThroughs) {
        Wart* source = followPassThroughs(w->source);
        if (source && source->isVector) makeVector(w);
    }
}
