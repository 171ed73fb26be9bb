// Connector tracing and accessors. Every walk along wires ends:
//   - getIndirectInputWart: at most 2000 steps, and its nesting counter
//     (raised by the walks that recurse through it) stops at 126;
//   - getVecConnect: at most 125 steps and 125 nested calls, the nesting
//     counter also telling the outermost call from the inner ones;
//   - resolveSourceWart and the downstream walks: at most 125 steps;
//   - following pass-throughs alone: at most 125 steps.
// A loop found by a step limit is reported on the block where it was found,
// unless that block already carries its error mark, and gives null.
#include "sim/model/tracing.h"

#include "sim/model/block_errors.h"
#include "sim/model/compounds.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"
#include "sim/model/wart.h"

namespace {

constexpr int INDIRECT_STEP_LIMIT = 2000;
constexpr int INDIRECT_NESTING_LIMIT = 126;
constexpr const char* LOOP_MESSAGE = "Connection loop";

bool traceThroughVariables = true;
bool stopAtVectorSplit = false;
// The call that reaches the limit sets this back to 0, so the calls around it test for a count
// above 0 before lowering it.
int indirectNesting = 0;
int vecNesting = 0;

// Ports count from 1, so port 3 is items[2]. The test against 1 matters for port 0, which would
// pass the size test and read before the array.
Wart* wartAt(const List& warts, int port) {
    return port >= 1 && unsigned(port) <= warts.curSize ? static_cast<Wart*>(warts.items[port - 1]) : nullptr;
}

Wart* input1Source(const Node* node) {
    Wart* in = wartAt(node->inputs, 1);
    return in ? in->source : nullptr;
}

Wart* sharedSource(const Node* node) {
    const SharedValue* rec = node->sharedValue ? node->value.v.shared : nullptr;
    return rec ? rec->source : nullptr;
}

bool hasSharedRecord(const Node* node) {
    return node->sharedValue && node->value.v.shared;
}

// The output that feeds a variable's input 1 through pass-throughs.
Wart* realInputSource(const Node* variable) {
    return followPassThroughs(input1Source(variable));
}

void reportLoop(Node* node) {
    // The mark is tested before setNodeErr sets it; in the other order the message would not
    // appear.
    if (!node->errorMark) debMsg(LOOP_MESSAGE);
    setNodeErr(node);
}

// One step of the input walk; sets done when the walk ends at *answer.
Wart* indirectStep(Wart* w, bool* done) {
    Node* q = w->owner;
    // A null source is no special case: done stays false and the loop in indirectWalk ends with
    // null.
    if (w->isIndirectConnect) return w->source;
    switch (q->nodeType) {
    case BK_WIRE_POSITIONER:
        return input1Source(q);
    case BK_VARIABLE:
    case BK_VARIABLE_LIKE:
        // With the switch off, a variable ends the walk at its own connector when its input 1 is
        // unfed or fed by a scalar; one fed by a vector is still followed.
        if (!traceThroughVariables && (!realInputSource(q) || !realInputSource(q)->isVector)) break;
        return hasSharedRecord(q) ? followPassThroughs(sharedSource(q)) : nullptr;
    case BK_VEC_TO_SCALAR: {
        // The walk goes straight to splitElement, which takes the element from w->port, so the
        // index 1 plays no part. A vector answer means the element has no scalar source, and the
        // walk ends at w; a scalar answer carries it on.
        Wart* v = getVecConnect(w, 1);
        if (v && v->isVector) break;
        return v;
    }
    default:
        break;
    }
    *done = true;
    return w;
}

Wart* indirectWalk(Node* node, int port) {
    Wart* w;
    // A variable ignores port and starts at the source in its shared record, whatever the trace
    // switch says.
    if (isVariableKind(node->nodeType))
        w = hasSharedRecord(node) ? sharedSource(node) : nullptr;
    else {
        Wart* in = port == 0 ? node->control : wartAt(node->inputs, port);
        w = in ? in->source : nullptr;
    }
    Node* stop = getTraceStopCompound();
    for (int step = 0; w; step++) {
        Node* q = w->owner;
        // Tested before the step, so a connector of the stop compound is the answer even when it
        // is a pass-through.
        if (stop && q == stop) return w;
        if (step >= INDIRECT_STEP_LIMIT) {
            reportLoop(q);
            return nullptr;
        }
        bool done = false;
        Wart* next = indirectStep(w, &done);
        if (done) return next;
        w = next;
    }
    return nullptr;
}

// Where a vector split's element really comes from.
Wart* splitElement(Wart* w) {
    Wart* in = wartAt(w->owner->inputs, 1);
    // Output 3 of a split asks for element 3: when a bundle feeds the split, the nested walk goes
    // on from the bundle's input 3.
    Wart* traced = getVecConnect(in ? in->source : nullptr, w->port);
    // A source that is still a vector has no connector for one element, so the split's input
    // stands for it, or w when stopAtVectorSplit is on. Here in cannot be null, as a null start
    // traces to null.
    if (traced && traced->isVector) return stopAtVectorSplit ? w : in;
    return traced;
}

Wart* vecWalk(Wart* w, int index, bool outermost) {
    // w may turn null on the way; last keeps a connector whose owner can be marked when the steps
    // run out.
    Wart* last = w;
    for (int step = 0; step < WALK_STEP_LIMIT; step++) {
        if (!w) return nullptr;
        last = w;
        if (w->isIndirectConnect) {
            w = w->source;
            continue;
        }
        Node* q = w->owner;
        switch (q->nodeType) {
        case BK_WIRE_POSITIONER:
            w = input1Source(q);
            continue;
        case BK_VARIABLE:
        case BK_VARIABLE_LIKE:
            // Unlike in indirectStep, an unfed variable does not end the walk here: it goes on to
            // its shared record and is reported if that has no source.
            if (!traceThroughVariables && realInputSource(q) && !realInputSource(q)->isVector) return w;
            if (!sharedSource(q)) {
                reportUnassignedVariable(q);
                return nullptr;
            }
            w = sharedSource(q);
            continue;
        case BK_VEC_TO_SCALAR:
            return splitElement(w);
        case BK_SCALAR_TO_VEC:
            // A bundle of 3 inputs takes 1 to 3; 0 or 4 marks it and gives null. The check also
            // lets the wartAt below be dereferenced untested.
            if (index < 1 || unsigned(index) > q->inputs.curSize) {
                if (!q->errorMark)
                    debMsg("Attempt to access element %d of %d long vector", index, int(q->inputs.curSize));
                setNodeErr(q);
                return nullptr;
            }
            w = wartAt(q->inputs, index)->source;
            continue;
        default:
            // An input of an ordinary block stands for the output feeding it.
            if (!(outermost && step == 0 && w->isInput)) return w;
            // Reached for the start connector of the outermost call alone; an input met later or
            // in a nested call is returned as it is.
            w = w->source;
            continue;
        }
    }
    reportLoop(last->owner);
    return nullptr;
}

// Depth first through pass-throughs, wire positioners and variables; steps
// counts every connector looked at, so a loop ends at the limit with null.
Wart* destWalk(Wart* w, int* steps) {
    // One count serves the whole search: once 125 connectors have been looked at, the branches
    // still left are given up as well.
    if (!w || ++*steps > WALK_STEP_LIMIT) return nullptr;
    const List* fed = nullptr;
    if (w->isIndirectConnect)
        fed = &w->fedInputs;
    else if (w->owner->nodeType == BK_WIRE_POSITIONER || isVariableKind(w->owner->nodeType)) {
        // A variable is followed through its own output 1; other readers of its shared record are
        // not searched.
        Wart* out = wartAt(w->owner->outputs, 1);
        if (!out) return nullptr;
        fed = &out->fedInputs;
    } else
        return w;
    for (unsigned i = 0; i < fed->curSize && *steps <= WALK_STEP_LIMIT; i++)
        if (Wart* found = destWalk(static_cast<Wart*>(fed->items[i]), steps)) return found;
    return nullptr;
}

bool visitedMatches(const Node* node, int flag) {
    return (node->visited != 0) == (flag != 0);
}

} // namespace

Wart* getWart(Node* node, int port, int connectType) {
    if (port <= 0) {
        if (port != 0 || connectType != CON_INPUT)
            assertFail("port == 0 && connectType == CON_INPUT", "UTIL", __LINE__);
        return node->control;
    }
    return wartAt(connectType == CON_INPUT ? node->inputs : node->outputs, port);
}

Wart* getInputWart(Node* node, int port) {
    return getWart(node, port, CON_INPUT);
}
Wart* getOutputWart(Node* node, int port) {
    return getWart(node, port, 0);
}
Wart* getWartSource(Wart* wart) {
    return wart ? wart->source : nullptr;
}

Wart* getFedWart(Wart* wart, unsigned n) {
    return n >= 1 && n <= wart->fedInputs.curSize ? static_cast<Wart*>(wart->fedInputs.items[n - 1])
                                                  : nullptr;
}

// Looks one wire back: an input wired to an unfed pass-through still counts as connected. Port 0
// gives false, even with a control connector.
bool isInputConnected(Node* node, int port) {
    Wart* in = wartAt(node->inputs, port);
    return in && in->source;
}

Node* getInputNode(Node* node, int port) {
    Wart* in = wartAt(node->inputs, port);
    return in && in->source ? in->source->owner : nullptr;
}

Wart* followPassThroughs(Wart* wart) {
    for (int step = 0; wart && wart->isIndirectConnect; step++) {
        if (step >= WALK_STEP_LIMIT) return nullptr;
        wart = wart->source;
    }
    return wart;
}

Wart* getOutWart(Wart* wart) {
    for (int step = 0; wart && wart->isIndirectConnect && wart->fedInputs.curSize; step++) {
        if (step >= WALK_STEP_LIMIT) return nullptr;
        wart = static_cast<Wart*>(wart->fedInputs.items[0]);
    }
    return wart;
}

Wart* getIndirectInputWart(Node* node, int port) {
    // Variables are let through because their walk does not use port.
    if (port > int(node->inputs.curSize) && !isVariableKind(node->nodeType)) return nullptr;
    if (++indirectNesting >= INDIRECT_NESTING_LIMIT) {
        indirectNesting = 0;
        reportLoop(node);
        return nullptr;
    }
    Wart* answer = indirectWalk(node, port);
    if (indirectNesting > 0) indirectNesting--;
    return answer;
}

Node* getIndirectInputNode(Node* node, int port) {
    Wart* w = getIndirectInputWart(node, port);
    return w ? w->owner : nullptr;
}

Wart* getVecConnect(Wart* wart, int index) {
    // Splits fed by splits recurse: a loop of them ends at the nesting limit.
    if (vecNesting >= WALK_STEP_LIMIT) {
        if (wart) reportLoop(wart->owner);
        return nullptr;
    }
    // Raise and lower must stay paired: a count left at 1 would make later outer calls look
    // nested, and they would stop at a start input.
    vecNesting++;
    Wart* answer = vecWalk(wart, index, vecNesting == 1);
    vecNesting--;
    return answer;
}

Signal* getWartValuePtr(Wart* wart) {
    if (!wart) return nullptr;
    Node* owner = wart->owner;
    // With a shared record each port is looked up as its own slot; otherwise the block has one
    // value for all its ports.
    return hasSharedRecord(owner) ? sharedValueSlot(owner, wart->port) : &owner->value;
}

Signal* getInputValuePtr(Node* node, int port) {
    if (isVariableKind(node->nodeType))
        return hasSharedRecord(node) ? getWartValuePtr(followPassThroughs(sharedSource(node))) : nullptr;
    return getWartValuePtr(getIndirectInputWart(node, port));
}

Wart* resolveSourceWart(Wart* wart) {
    // Variables are followed whatever the trace switch says, and vector splits and bundles end the
    // walk like ordinary blocks.
    Wart* last = wart;
    for (int step = 0; wart; step++) {
        if (step >= WALK_STEP_LIMIT) {
            setNodeErrMsg(last->owner, "Connect loop");
            return nullptr;
        }
        last = wart;
        Node* q = wart->owner;
        if (wart->isIndirectConnect)
            wart = wart->source;
        else if (q->nodeType == BK_WIRE_POSITIONER)
            wart = input1Source(q);
        else if (isVariableKind(q->nodeType))
            wart = sharedSource(q);
        else
            return wart;
    }
    // The walk ran out (an unfed positioner, pass-through or variable): it
    // stops at the last connector it reached.
    return last;
}

Wart* resolveDestWart(Wart* wart) {
    int steps = 0;
    return destWalk(wart, &steps);
}

Wart* findFirstDestWart(Wart* wart) {
    if (!wart) return nullptr;
    // Starts at the fed inputs, since destWalk would return wart itself for an ordinary block's
    // output.
    int steps = 0;
    for (unsigned i = 0; i < wart->fedInputs.curSize && steps <= WALK_STEP_LIMIT; i++)
        if (Wart* found = destWalk(static_cast<Wart*>(wart->fedInputs.items[i]), &steps)) return found;
    return nullptr;
}

Wart* getVisitedInput(Node* node, int flag) {
    for (unsigned port = 1; port <= node->inputs.curSize; port++) {
        Wart* w = getIndirectInputWart(node, int(port));
        if (w && visitedMatches(w->owner, flag)) return w;
    }
    return nullptr;
}

Wart* getVisitedOutput(Node* node, int flag) {
    const List& outs = node == getShownCompound() ? node->inputs : node->outputs;
    for (unsigned i = 0; i < outs.curSize; i++) {
        auto* out = static_cast<Wart*>(outs.items[i]);
        for (unsigned j = 0; j < out->fedInputs.curSize; j++) {
            Wart* dest = getOutWart(static_cast<Wart*>(out->fedInputs.items[j]));
            if (!dest) return nullptr;
            if (visitedMatches(dest->owner, flag)) return dest;
        }
    }
    return nullptr;
}

int isLinInputRef(Wart* wart) {
    return !wart->owner->visited && getVisitedOutput(wart->owner, 1) != nullptr;
}

int isLinOutputRef(Wart* wart) {
    if (wart->owner->visited) return 0;
    // An input of an ordinary block leads back to the output feeding it, so this asks whether an
    // unvisited block reads from a visited one.
    Wart* v = getVecConnect(wart, 1);
    return v && v->owner->visited;
}

void setTraceThroughVariables(bool on) {
    traceThroughVariables = on;
}
bool getTraceThroughVariables() {
    return traceThroughVariables;
}
void setStopAtVectorSplit(bool on) {
    stopAtVectorSplit = on;
}

void reportUnassignedVariable(Node* node) {
    // With checkConnections off nothing is shown or marked, though vecWalk still gives null.
    if (!simSettings.checkConnections || node->errorMark) return;
    setNodeErr(node);
    Node* parent = node->parent;
    const char* where = parent && parent != getTopCompound() && parent->name ? parent->name : "top level";
    winMsg("Unassigned variable %s in %ss block", node->name ? node->name : "", where);
}
