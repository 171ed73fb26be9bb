// The execution order. A preparation makes two depth-first visits from the
// roots (the sink blocks): classifyNode files every reachable block in its
// kind list, and sortNode appends each block to executionList after the
// blocks that feed it. Invariants the visits keep:
//   1. visited (flag byte A bit 0) means "entered by the current visit"; a
//      block that is visited but not sorted (flag byte B bit 7) is on the
//      path being sorted, or a state block marked before the sort began.
//   2. Meeting such a block again closes a cycle: a state block cuts it
//      silently, any other block is an algebraic loop.
//   3. Both visits keep their path on an explicit stack in the simulator
//      heap, so the depth of a diagram (a chain of any length) costs heap,
//      never call stack. A frame holds the block and the next input to follow.
// The state blocks are sorted first, from their own inputs, so that a
// cycle through an integrator or a delay is entered at the state block.
#include "sim/engine/exec_order.h"

#include "platform/msgbox.h"
#include "sim/engine/compiled_list.h"
#include "sim/engine/integrators.h"
#include "sim/engine/linearize.h"
#include "sim/engine/run_commands.h"
#include "sim/engine/run_hooks.h"
#include "sim/engine/run_state.h"
#include "sim/engine/signals.h"
#include "sim/engine/state_blocks.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_errors.h"
#include "sim/model/block_types.h"
#include "sim/model/compounds.h"
#include "sim/model/events.h"
#include "sim/model/heap.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/numeric_cast.h"
#include "sim/model/selection.h"
#include "sim/model/sim_settings.h"
#include "sim/model/tracing.h"
#include "sim/model/tree_walk.h"
#include "sim/model/wart.h"
#include "sim/model/wiring.h"
#include "sim/userblock.h"

#include <string_view>

List executionList;
List displayList;
List integratorList;
List unitDelayList;
List timeDelayList;
List sampleHoldList;
List linearSystemList;
List stateUserBlockList;
List constraintList;
List globalConstraintList;
List unknownList;
List parameterUnknownList;
List costList;
List crossDetectList;
List dataFileList;
List exportList;
List conversionList;
List sortRootList;

static bool restrictToSelection;
static bool limitedIntegrators;
static int sortPass;          // which input of a unit delay sortNode follows: 0 input 1, 1 input 2
static int integratorCounter; // the next integrator ID

// ---- Block properties ----

static Node* at(const List* list, unsigned i) {
    return static_cast<Node*>(list->items[i]);
}

static int inputCount(const Node* node) {
    return int(node->inputs.curSize);
}

static UserBlockAux* userAux(const Node* node) {
    return node->nodeType == BK_USER_FUNCTION ? static_cast<UserBlockAux*>(node->aux) : nullptr;
}

static bool hasCapability(const Node* node, unsigned char flagBit) {
    const UserBlockAux* aux = userAux(node);
    return aux && (aux->flags & flagBit);
}

constexpr unsigned char USER_CAP_STATES = 0x04;  // capability 1
constexpr unsigned char USER_CAP_SIGNALS = 0x08; // capability 2
constexpr unsigned char USER_CAP_ALWAYS = 0x40;  // capability 8

bool userBlockTakesSignals(const Node* node) {
    return hasCapability(node, USER_CAP_SIGNALS);
}

static LinearSystemAux* linearAux(const Node* node) {
    return node->nodeType == BK_TRANSFER_FUNCTION || node->nodeType == BK_STATE_SPACE
               ? static_cast<LinearSystemAux*>(node->aux)
               : nullptr;
}

// A transfer function whose denominator order is above its numerator order.
static bool isStrictlyProper(const Node* node) {
    const LinearSystemAux* tf = node->nodeType == BK_TRANSFER_FUNCTION ? linearAux(node) : nullptr;
    return tf && tf->denominator.count > tf->numerator.count;
}

static bool isDirectFeedthrough(const Node* node) {
    const LinearSystemAux* tf = node->nodeType == BK_TRANSFER_FUNCTION ? linearAux(node) : nullptr;
    return tf && tf->denominator.count == tf->numerator.count;
}

static bool isStateKind(int kind) {
    switch (kind) {
    case BK_INTEGRATOR:
    case BK_LIMITED_INTEGRATOR:
    case BK_RESET_INTEGRATOR:
    case BK_UNKNOWN:
    case BK_UNIT_DELAY:
    case BK_TIME_DELAY:
    case BK_STATE_SPACE:
    case BK_MAT_STEP:
        return true;
    default:
        return false;
    }
}

bool isStateNode(const Node* node) {
    return isStateKind(node->nodeType) || isStrictlyProper(node) || hasCapability(node, USER_CAP_STATES);
}

static bool excludedBySelection(const Node* node) {
    return restrictToSelection && !isInSelection(node) && !node->feedsCodegen;
}

static void requireFunction(Node* node) {
    if (node->nodeType == BK_USER_FUNCTION || (node->nodeGenInfo && node->nodeGenInfo->func)) return;
    winMsg("No function for %s", getNodeTypeNameStr(node));
    panic(5);
}

static void clearMarks(Node* node) {
    node->visited = 0;
    node->sorted = 0;
}

// Every block of the table, and the system-variable blocks, which live
// outside it but are sorted like any const block.
static void clearAllMarks() {
    iterateAllNodes0(clearMarks);
    for (Node* system : systemVariableNodes)
        if (system) clearMarks(system);
}

// ---- The explicit stack of the two visits ----

struct Frame {
    Node* node; // block being visited
    int next;   // next input port to follow
};

static Frame* frames; // simulator heap; kept between preparations, only grows
static unsigned frameCapacity;

static void pushFrame(unsigned* top, Node* node, int firstPort) {
    if (*top == frameCapacity) {
        frameCapacity = frameCapacity ? frameCapacity * 2 : 256;
        frames = static_cast<Frame*>(grealloc(frames, frameCapacity * sizeof(Frame)));
    }
    frames[(*top)++] = Frame{node, firstPort};
}

// ---- Classification ----

static bool enterClassify(Node* node) {
    if (!node || node->visited) return false;
    node->visited = 1;
    return !excludedBySelection(node);
}

static void fileByKind(Node* node) {
    node->sorted = 1;
    if (node->feedsCodegen) return;
    switch (node->nodeType) {
    case BK_IMPORT:
    case BK_MAP:
        addListMember(&dataFileList, node);
        break;
    case BK_EXPORT:
        addListMember(&exportList, node);
        return;
    case BK_INTEGRATOR:
    case BK_LIMITED_INTEGRATOR:
    case BK_RESET_INTEGRATOR:
        addListMember(&integratorList, node);
        return;
    case BK_UNKNOWN:
        addListMember(&unknownList, node);
        return;
    case BK_PARAMETER_UNKNOWN:
        addListMember(&parameterUnknownList, node);
        return;
    case BK_CONSTRAINT:
        addListMember(&constraintList, node);
        return;
    case BK_GLOBAL_CONSTRAINT:
        addListMember(&globalConstraintList, node);
        return;
    case BK_UNIT_DELAY:
        addListMember(&unitDelayList, node);
        return;
    case BK_TIME_DELAY:
        addListMember(&timeDelayList, node);
        return;
    case BK_SAMPLE_HOLD:
        addListMember(&sampleHoldList, node);
        break;
    case BK_CROSS_DETECT:
        addListMember(&crossDetectList, node);
        break;
    case BK_TRANSFER_FUNCTION:
    case BK_STATE_SPACE:
        addListMember(&linearSystemList, node);
        return;
    case BK_COST:
        addListMember(&costList, node);
        return;
    case BK_USER_FUNCTION:
        addListMember(&userBlockList, node);
        if (hasCapability(node, USER_CAP_STATES)) addListMember(&stateUserBlockList, node);
        if (node->outputs.curSize == 0) return;
        break;
    default:
        break;
    }
    requireFunction(node);
    addListMember(&executionList, node);
}

void classifyNode(Node* root) {
    if (!enterClassify(root)) return;
    unsigned top = 0;
    pushFrame(&top, root, 1);
    while (top) {
        Frame& f = frames[top - 1];
        if (f.next <= inputCount(f.node)) {
            Node* source = getIndirectInputNode(f.node, f.next++);
            if (enterClassify(source)) pushFrame(&top, source, 1);
            continue;
        }
        Node* done = f.node;
        top--;
        fileByKind(done);
    }
}

// ---- Sorting ----

// Cancel in the loop and constraint boxes ends the run being prepared.
static void requestStop() {
    stopSimulation(2);
}

static void reportAlgebraicLoop(Node* node) {
    if (implicitSolver.state != 0 || node->errorMark) return;
    setNodeErr(node);
    const char* typeName = getNodeTypeNameStr(node);
    if (mBox(MB_OKCANCEL | MB_ICONEXCLAMATION, "Algebraic loop on %s-%d detected", typeName, node->id) ==
        IDCANCEL)
        requestStop();
}

// Steps 1 and 2 of a visit: whether the block is to be entered now.
static bool enterSort(Node* node) {
    if (!node || excludedBySelection(node)) return false;
    if (node->visited) {
        if (node->sorted) return false;
        if (LinearSystemAux* tf = node->nodeType == BK_TRANSFER_FUNCTION ? linearAux(node) : nullptr)
            tf->flags |= TF_IN_LOOP;
        if (!isStateNode(node)) reportAlgebraicLoop(node);
        return false;
    }
    node->visited = 1;
    return true;
}

static bool inputIsOptional(Node* node, int port) {
    UserBlockAux* aux = userAux(node);
    if (!aux || !aux->eventFunction) return false;
    auto event = reinterpret_cast<UserBlockEventFunc>(aux->eventFunction);
    return event(node->win, EVT_INPUT_OPTIONAL, port, node) != 0;
}

static void checkConnected(Node* node, int port, const Node* source) {
    if (port < 1 || source || !simSettings.checkConnections) return;
    if (node->nodeType >= BK_PLOT && node->nodeType <= BK_HISTOGRAM) return;
    if (node->errorMark || inputIsOptional(node, port)) return;
    setNodeErr(node);
    debMsg("Input %d unconnected on %s", port, getNodeTypeNameStr(node));
}

// A const block's value is fixed for the run: it is initialised (its working
// value taken from the stored one) and evaluated once here.
static void evaluateConst(Node* node) {
    if (simSettings.cTypeConversions) chooseConstType(node);
    initNodeForSim(node);
    if (node->nodeGenInfo && node->nodeGenInfo->func) node->nodeGenInfo->func(node);
}

// Steps 4 and 5, once every input has been sorted.
static void placeSorted(Node* node) {
    if (node->outputs.curSize == 0 || node->feedsCodegen) return;
    node->sorted = 1;
    switch (node->nodeType) {
    case BK_INTEGRATOR:
    case BK_RESET_INTEGRATOR:
    case BK_UNIT_DELAY:
        return;
    case BK_LIMITED_INTEGRATOR:
        limitedIntegrators = true;
        return;
    case BK_CONST:
        evaluateConst(node);
        return;
    default:
        requireFunction(node);
        addListMember(&executionList, node);
    }
}

// A unit delay follows only one of its data inputs in each pass; in pass 0
// it takes its place in the list right after the source of input 1.
static bool followsInput(const Node* node, int port) {
    if (node->nodeType != BK_UNIT_DELAY) return true;
    return sortPass == 0 ? port != 2 : port != 1;
}

static void placeUnitDelay(Node* node) {
    requireFunction(node);
    addListMember(&executionList, node);
}

void sortNode(Node* root) {
    if (!enterSort(root)) return;
    unsigned top = 0;
    pushFrame(&top, root, 0);
    while (top) {
        Frame& f = frames[top - 1];
        Node* node = f.node;
        bool delayPass0 = node->nodeType == BK_UNIT_DELAY && sortPass == 0;
        if (f.next <= inputCount(node)) {
            int port = f.next++;
            if (delayPass0 && port == 2) placeUnitDelay(node);
            Node* source = getIndirectInputNode(node, port);
            checkConnected(node, port, source);
            if (followsInput(node, port) && enterSort(source)) pushFrame(&top, source, 0);
            continue;
        }
        top--;
        if (delayPass0 && inputCount(node) < 2) placeUnitDelay(node);
        placeSorted(node);
    }
}

static void sortFromStateBlock(Node* node) {
    if (!node->visited) return;
    node->visited = 0;
    if (node->nodeType >= BK_INTEGRATOR && node->nodeType <= BK_RESET_INTEGRATOR && node->param) {
        double id = double(integratorCounter++);
        setParam(node, 2, id);
        setAuxParam(node, 2, id);
    }
    sortNode(node);
    node->visited = 1;
}

static void sortFromStateBlocks(const List* list) {
    for (unsigned i = 0; i < list->curSize; i++)
        sortFromStateBlock(at(list, i));
}

static void sortRootNode(Node* root) {
    bool fed = false;
    for (int port = 1; port <= inputCount(root) && !fed; port++)
        fed = getIndirectInputNode(root, port) != nullptr;
    if (!fed && !(inputCount(root) == 0 && root->nodeType == BK_USER_FUNCTION)) return;
    sortNode(root);
    root->sorted = 1;
    addListMember(&displayList, root);
}

// ---- Preparation ----

static void bindInputSignals(Node* node) {
    node->derivative = 0.0;
    int n = inputCount(node);
    switch (node->nodeType) {
    case BK_COMMENT:
    case BK_COMPOUND:
    case BK_LABEL:
    case BK_VARIABLE:
        return;
    default:
        break;
    }
    if (n == 0) return;
    reserveList(&node->inputSignals, sizeof(void*), unsigned(n));
    node->inputSignals.curSize = unsigned(n);
    for (int i = 0; i < n; i++)
        node->inputSignals.items[i] = getInputValuePtr(node, i + 1);
}

static void clearAndBind(Node* node) {
    clearMarks(node);
    bindInputSignals(node);
}

static void addUnreachedAlwaysEvaluated(Node* node) {
    if (hasCapability(node, USER_CAP_ALWAYS) && !node->sorted) addListMember(&sinkNodeList, node);
}

static void setSystemValue(const char* name, double value) {
    for (int i = 0; i < SYSTEM_VARIABLE_COUNT; i++) {
        Node* system = systemVariableNodes[i];
        if (!system || std::string_view(systemVariableNames[i]) != name) continue;
        system->value.v.dbl = value;
        if (system->param) {
            setParam(system, 1, value);
            setAuxParam(system, 1, value);
        }
    }
}

// Working ID (parameter 1) from the stored one; a block without parameters sorts last.
static int compareWorkingIds(void* a, void* b) {
    Node* x = static_cast<Node*>(a);
    Node* y = static_cast<Node*>(b);
    if (!x->param) return y->param ? 1 : 0;
    if (!y->param) return -1;
    return saturatingToInt32(x->param[0] - y->param[0]);
}

static void sortById(List* list) {
    for (unsigned i = 0; i < list->curSize; i++) {
        Node* node = at(list, i);
        if (node->param) setParam(node, 1, getAuxParam(node, 1));
    }
    if (list->curSize > 1) bubbleSortPtrs(list->items, list->curSize, compareWorkingIds);
}

static void markStateBlocks() {
    iterateList(&integratorList, reinterpret_cast<void (*)(void*)>(markVisited));
    iterateList(&unitDelayList, reinterpret_cast<void (*)(void*)>(markVisited));
    iterateList(&linearSystemList, reinterpret_cast<void (*)(void*)>(markVisited));
    for (unsigned i = 0; i < linearSystemList.curSize; i++) {
        Node* node = at(&linearSystemList, i);
        if (LinearSystemAux* rec = linearAux(node)) rec->flags &= ~(TF_IN_LOOP | TF_AUTO_DELAY);
        if (isDirectFeedthrough(node)) node->visited = 0;
    }
    iterateList(&timeDelayList, reinterpret_cast<void (*)(void*)>(markVisited));
    iterateList(&stateUserBlockList, reinterpret_cast<void (*)(void*)>(markVisited));
    iterateList(&unknownList, reinterpret_cast<void (*)(void*)>(markVisited));
}

static void askConstraintSolver() {
    if (constraintList.curSize == 0 || implicitSolver.state != 0) return;
    int answer =
        mBox(MB_YESNOCANCEL | MB_ICONQUESTION, "Constraint block detected. Solve using Newton-Raphson?");
    if (answer == IDYES)
        implicitSolver.state = 2;
    else if (answer == IDNO)
        implicitSolver.state = 0;
    else
        requestStop();
}

static void emptyKindLists() {
    List* lists[] = {&stateUserBlockList, &integratorList,       &linearSystemList, &dataFileList,
                     &exportList,         &unitDelayList,        &timeDelayList,    &unknownList,
                     &constraintList,     &parameterUnknownList, &costList,         &globalConstraintList,
                     &sortRootList};
    for (List* list : lists)
        list->curSize = 0;
    forgetLinearSystemOutputs();
}

void buildExecutionOrder(bool running) {
    discardCompiledList();
    setSimRunning(running);
    if (running) {
        restrictToSelection = false;
        setSystemValue("$timeStep", simSettings.stepSize);
    }
    limitedIntegrators = false;
    if (simSettings.checkpointState) diagramChanged = true;
    emptyKindLists();
    setTraceStopCompound(nullptr);
    iterateAllNodes0([](Node* node) { node->feedsCodegen = 0; });

    List* roots = &sortRootList;
    copyList(&roots, &sinkNodeList);
    deleteListNodes(&conversionList);
    List* runLists[] = {&displayList, &crossDetectList, &sampleHoldList, &executionList, &userBlockList};
    for (List* list : runLists)
        list->curSize = 0;

    clearAllMarks();
    for (unsigned i = 0; i < sortRootList.curSize; i++)
        classifyNode(at(&sortRootList, i));
    iterateAllNodes0(addUnreachedAlwaysEvaluated);

    // The kinds the wires imply, before the inputs are bound to the Signals
    // whose types they set and the outputs are sized below.
    deriveVectorKinds();
    clearAllMarks();
    iterateAllNodes0(clearAndBind);
    clearAllMarks();

    executionList.curSize = 0;
    displayList.curSize = 0;
    integratorCounter = 0;
    sortPass = 1;
    markStateBlocks();
    sortFromStateBlocks(&unknownList);
    sortPass = 0;
    sortFromStateBlocks(&unitDelayList);
    sortPass = 1;
    const List* stateLists[] = {&unitDelayList, &integratorList, &linearSystemList, &timeDelayList,
                                &stateUserBlockList};
    for (const List* list : stateLists)
        sortFromStateBlocks(list);
    for (unsigned i = 0; i < sortRootList.curSize; i++)
        sortRootNode(at(&sortRootList, i));

    askConstraintSolver();
    clearAllMarks();
    sortById(&constraintList);
    sortById(&unknownList);
    // In execution order, so a block's sources have their sizes first.
    for (unsigned i = 0; i < executionList.curSize; i++)
        calcMatrixOutputSize(at(&executionList, i), 1);
}

// ---- Evaluation ----

// A user block's function is called with at most 64 input values and gives
// back at most 200 outputs. There is no check of its argument list after the
// call: with one calling convention for every function the callee cannot
// leave the stack unbalanced, so a stack-pointer comparison could never fire
// and "Bad arg list in user block" is never shown.
// Nesting depth of user-block evaluations: a library may issue requests
// from its block function, and those that would run the engine are refused.
static int userBlockDepth;

bool isEvaluatingUserBlock() {
    return userBlockDepth > 0;
}

static void callUserBlock(Node* node) {
    UserBlockAux* aux = userAux(node);
    if (!aux || !aux->function) return;
    struct DepthScope {
        DepthScope() { userBlockDepth++; }
        ~DepthScope() { userBlockDepth--; }
    } depth;
    double* param = node->param;
    if (aux->flags & USER_CAP_SIGNALS) {
        Signal* outputs =
            node->sharedValue && node->value.v.shared ? node->value.v.shared->values : &node->value;
        reinterpret_cast<UserBlockSignalFunc>(aux->function)(
            param, reinterpret_cast<Signal**>(node->inputSignals.items), outputs);
        return;
    }
    double inSig[USERBLOCK_MAX_INPUTS] = {};
    double outSig[USERBLOCK_MAX_OUTPUTS] = {};
    int inputs = inputCount(node) < USERBLOCK_MAX_INPUTS ? inputCount(node) : USERBLOCK_MAX_INPUTS;
    for (int i = 0; i < inputs && unsigned(i) < node->inputSignals.curSize; i++)
        inSig[i] = getInputDouble(node, i + 1);
    int outputs = int(node->outputs.curSize) < USERBLOCK_MAX_OUTPUTS ? int(node->outputs.curSize)
                                                                     : USERBLOCK_MAX_OUTPUTS;
    Signal* first = node->sharedValue ? sharedValueSlot(node, 1) : &node->value;
    if (outputs == 0) {
        reinterpret_cast<UserBlockFunc>(aux->function)(param, inSig, first ? &first->v.dbl : outSig);
        return;
    }
    reinterpret_cast<UserBlockFunc>(aux->function)(param, inSig, outSig);
    for (int k = 0; k < outputs; k++) {
        Signal* slot = node->sharedValue ? sharedValueSlot(node, k + 1) : (k == 0 ? &node->value : nullptr);
        if (slot) slot->v.dbl = outSig[k];
    }
}

void evaluateNode(Node* node) {
    setCurrentNode(node);
    if (node->nodeType == BK_USER_FUNCTION)
        callUserBlock(node);
    else
        node->nodeGenInfo->func(node);
}

void executeNodeList(List* list) {
    unsigned count = list->curSize;
    for (unsigned i = 0; i < count; i++)
        evaluateNode(at(list, i));
}

void iterateNodeList(List* list) {
    executeNodeList(list);
}

void evaluateExecutionList() {
    if (limitedIntegrators && simSettings.integrationMethod != INTEG_BACKWARD_EULER && !simSettings.firstPass)
        resetIntegrators(clampLimitedIntegrator);
    evaluateCompiledList(&executionList);
    if (runState.unitDelayLatch) latchUnitDelays();
}

bool hasLimitedIntegrators() {
    return limitedIntegrators;
}

void setRestrictToSelection(bool on) {
    restrictToSelection = on;
}

// ---- Services ----

void checkTypes(Node* node, List* list) {
    if (node->nodeType != BK_CONVERT) {
        for (int i = 0; i < inputCount(node) && unsigned(i) < node->inputSignals.curSize; i++) {
            if (node->nodeType == BK_UNIT_DELAY && i == 0) continue;
            Wart* in = static_cast<Wart*>(node->inputs.items[i]);
            Signal* s = static_cast<Signal*>(node->inputSignals.items[i]);
            if (!s || !in) continue;
            if (s->type == T_MAT_DOUBLE && in->dataType != T_MAT_DOUBLE) propagateVectorType(node);
            if (s->type == in->dataType) continue;
            if (s->type == T_MAT_DOUBLE && in->dataType != T_MAT_DOUBLE) {
                if (!node->errorMark) {
                    setNodeErr(node);
                    debMsg("Matrix input to scalar op");
                }
                continue;
            }
            Node* cast = makeTypeCastNode(s->type, in->dataType, BK_CONVERT);
            reserveList(&cast->inputSignals, sizeof(void*), 1);
            cast->inputSignals.curSize = 1;
            cast->inputSignals.items[0] = s;
            node->inputSignals.items[i] = &cast->value;
            addListMember(&conversionList, cast);
            addListMember(list, cast);
        }
    }
    bool state = isStateKind(node->nodeType) || node->nodeType == BK_TRANSFER_FUNCTION ||
                 hasCapability(node, USER_CAP_STATES);
    if (!state) addListMember(list, node);
}

List* createExecutionOrderSubGraph(List* graph) {
    for (unsigned i = 0; i < executionList.curSize; i++)
        if (at(&executionList, i)->visited) addListMember(graph, at(&executionList, i));
    return &executionList;
}

static void appendUnlisted(Node* node) {
    if (node->visited) return;
    requireFunction(node);
    addListMember(&executionList, node);
}

void sortNodesToExecutionOrder() {
    buildExecutionOrder(false);
    discardCompiledList();
    appendListMembers(&executionList, &integratorList);
    appendListMembers(&executionList, &sortRootList);
    iterateList(&executionList, reinterpret_cast<void (*)(void*)>(markVisited));
    iterateAllNodes0(appendUnlisted);
    reorderGlobalNodes(&executionList);
}

bool hasPreparedRun() {
    return executionList.curSize != 0 || integratorList.curSize != 0;
}

void markVisited(Node* node) {
    node->visited = 1;
}

void markStrictlyProperVisited(Node* node) {
    if (isStrictlyProper(node)) node->visited = 1;
}

int getExecutionIndex(Node* node, int* second) {
    int first = findListMember(&executionList, node);
    if (first < 0) return -1;
    for (unsigned i = executionList.curSize; i-- > unsigned(first) + 1;)
        if (at(&executionList, i) == node) {
            *second = int(i);
            break;
        }
    return first;
}

void clearPreparedRun() {
    discardCompiledList();
    deleteListNodes(&conversionList);
    executionList.curSize = 0;
    // The blocks of the kind lists may go with the diagram; a request that
    // walks a list must not meet them.
    emptyKindLists();
}
