// The request interface of add-ons, user libraries, the user solver and the
// optimizer. A block named by a request is looked up in the block table
// first: a pointer that is not a live block of the diagram is never touched.
// Requests that would evaluate or run the diagram are refused while a user
// block's function is being evaluated, since the run loop and the list walks
// cannot be entered again from inside one of their own evaluations; those
// that start a run are also refused while a run is in progress (the user
// solver and the run's events are called from inside it).
#include "sim/dravel.h"

#include "sim/engine/arith_blocks.h"
#include "sim/engine/engine_host.h"
#include "sim/engine/exec_order.h"
#include "sim/engine/implicit_solvers.h"
#include "sim/engine/linearize.h"
#include "sim/engine/optimizer.h"
#include "sim/engine/run_commands.h"
#include "sim/engine/run_loop.h"
#include "sim/engine/run_state.h"
#include "sim/engine/signals.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_errors.h"
#include "sim/model/diagram_file.h"
#include "sim/model/heap.h"
#include "sim/model/host.h"
#include "sim/model/matrix.h"
#include "sim/model/messages.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/services.h"
#include "sim/model/sim_settings.h"
#include "sim/model/tracing.h"
#include "sim/model/user_block_menu.h"
#include "sim/model/wart.h"

#include <algorithm>
#include <cstring>

namespace {

// The kept result buffers of REQ_GET_INPUTS and REQ_GET_OUTPUTS.
double* inputBuffer;
double* outputBuffer;

// The count matters only on the first call, which allocates; later calls return the same array
// whatever they ask for, so each buffer must be requested with one fixed count. The array is
// shared by all blocks, and a caller that wants to keep the values must copy them before the next
// request of the same kind.
double* keptBuffer(double** buffer, int count) {
    if (!*buffer) *buffer = static_cast<double*>(galloc(size_t(count) * sizeof(double)));
    return *buffer;
}

Node* nodeAt(const List& list, unsigned i) {
    return static_cast<Node*>(list.items[i]);
}

// The block a pointer names, or null when it is none of the diagram's.
Node* liveBlock(void* pointer) {
    if (!pointer || findListMember(&globalNodes, pointer) < 0) return nullptr;
    return static_cast<Node*>(pointer);
}

// The named block, or the current one when none is named.
Node* blockOrCurrent(void* pointer) {
    // Only a null pointer falls back to the current block. A pointer that names no live block
    // gives null, so a stale one never redirects the request to some other block.
    return pointer ? liveBlock(pointer) : liveBlock(getCurrentNode());
}

// Passing this check is what allows a caller to cast aux to UserBlockAux; null, another block kind
// or a missing aux all give null.
Node* userFunctionBlock(Node* node) {
    return node && node->nodeType == BK_USER_FUNCTION && node->aux ? node : nullptr;
}

// The caller's array must hold one double for each block of the list, in list order; for the
// unknowns that count is values[1] of REQ_GET_SOLVER_SIZES.
void inputsOf(const List& list, double* out) {
    for (unsigned i = 0; i < list.curSize; i++)
        out[i] = getInputDouble(nodeAt(list, i), 1);
}

void outputsOf(const List& list, double* out) {
    for (unsigned i = 0; i < list.curSize; i++)
        out[i] = getNodeOutputDouble(nodeAt(list, i));
}

void setOutputs(const List& list, const double* values) {
    // The iteration moves on before the values go in: an unknown block takes its initial guess
    // while the first pass is on and the iteration is still 0, so the next evaluation would
    // otherwise overwrite what is set here.
    advanceImplicitSolverIteration();
    for (unsigned i = 0; i < list.curSize; i++)
        setBlockOutput(nodeAt(list, i), values[i]);
}

// Input 1 of each block, stopping at the first that cannot be read.
void readableInputsOf(const List& list, double* out) {
    // Entries from the unreadable block onward keep what the caller had in them, and nothing tells
    // the caller where the walk stopped.
    for (unsigned i = 0; i < list.curSize; i++)
        if (!getDoubleSignal(nodeAt(list, i), 1, &out[i])) return;
}

// "Upper Bound" and "Lower Bound", the second and third parameters.
void boundsOf(const List& list, double* upper, double* lower) {
    for (unsigned i = 0; i < list.curSize; i++) {
        Node* node = nodeAt(list, i);
        // Either array may be null, so a caller can fetch just one side of the bounds.
        if (upper) upper[i] = node->param[1];
        if (lower) lower[i] = node->param[2];
    }
}

// Writes the part of [offset, offset + size) that lies below limit.
void putBytes(uint8_t* out, size_t limit, size_t offset, const void* value, size_t size) {
    // This test has to come first, because limit - offset is unsigned and would wrap to a huge
    // size. With limit 12, an 8-byte value at offset 8 passes and has its first 4 bytes copied;
    // one at offset 16 is skipped.
    if (offset >= limit) return;
    std::memcpy(out + offset, value, std::min(size, limit - offset));
}

// Fills as much of a SimInfo as the caller's byte count covers, so a caller with a shorter record
// gets a valid prefix. A count of 0 writes nothing and still succeeds; null or a negative count
// gives -1.
intptr_t copySimInfo(void* pointer, intptr_t bytes) {
    if (!pointer || bytes < 0) return -1;
    // The cast is sound only after the negative check above. Bytes beyond sizeof(SimInfo) in a
    // larger buffer are left untouched.
    size_t limit = std::min<size_t>(size_t(bytes), sizeof(SimInfo));
    auto* out = static_cast<uint8_t*>(pointer);
    const SimSettings& s = simSettings;
    putBytes(out, limit, offsetof(SimInfo, version), &s.version, 4);
    putBytes(out, limit, offsetof(SimInfo, rangeStart), &s.rangeStart, 8);
    putBytes(out, limit, offsetof(SimInfo, stepSize), &s.stepSize, 8);
    putBytes(out, limit, offsetof(SimInfo, rangeEnd), &s.rangeEnd, 8);
    putBytes(out, limit, offsetof(SimInfo, currentTime), &s.currentTime, 8);
    if (limit > offsetof(SimInfo, options)) {
        uint8_t& options = out[offsetof(SimInfo, options)];
        // Only bits 0, 1 and 3 are replaced; the others keep what the caller's buffer held. With
        // 0xF4 in the buffer, view flags 2 and retainState set, the result is 0xF4 | 0x02 | 0x08 =
        // 0xFE.
        options = uint8_t((options & ~0x0B) | (s.viewFlags & 0x03) | (s.retainState ? 0x08 : 0));
    }
    // Callers see the method counted from 0 at INTEG_EULER, not the internal constant.
    uint8_t method = uint8_t(s.integrationMethod - INTEG_EULER);
    putBytes(out, limit, offsetof(SimInfo, autoRestart), &s.autoRestart, 1);
    putBytes(out, limit, offsetof(SimInfo, notifySimEnd), &s.notifySimEnd, 1);
    putBytes(out, limit, offsetof(SimInfo, methodIndex), &method, 1);
    return 0;
}

intptr_t copyOptimizerInfo(void* pointer, intptr_t bytes) {
    // Unlike copySimInfo, this one demands the exact record size and writes nothing otherwise.
    if (!pointer || bytes != intptr_t(sizeof(OptimizerInfo))) return -1;
    OptimizerInfo info{optimizerSettings.errorTolerance, optimizerSettings.maxIterations,
                       optimizerSettings.optimizerRunCount};
    std::memcpy(pointer, &info, sizeof info);
    return 0;
}

// The argument carries the address of a ConnectorLabelRequest, which is read only after both it
// and the block are known to be non-null.
intptr_t setConnectorLabelRequest(Node* node, intptr_t argument) {
    auto* request = reinterpret_cast<const ConnectorLabelRequest*>(argument);
    if (!node || !request) return -1;
    // Port 0 is the control input; no other port below 1 names a connector,
    // and getWart takes any such one for a programming error of its caller.
    if (request->port < 0 || (request->port == 0 && !request->isInput)) return -1;
    Wart* wart = getWart(node, request->port, request->isInput ? CON_INPUT : 0);
    if (!wart) return -1;
    setConnectorLabel(wart, request->text, 1, 1);
    layoutNode(node);
    return -1;
}

void setConnectorMark(Node* node, intptr_t argument) {
    // The port is the signed upper half of the low 32 bits, and its sign picks the side:
    // 0x00010041 marks input 1 with 'A', while 0xFFFE0041 gives port -2 and marks output 2.
    int port = int16_t(uint32_t(argument) >> 16);
    if (!node || port == 0) return;
    Wart* wart = port > 0 ? getInputWart(node, port) : getOutputWart(node, -port);
    if (!wart) return;
    wart->labelLetter = char(argument & 0xFF);
    modelHost().repaintWart(wart);
}

intptr_t blockPosition(Node* node) {
    if (!node) return 0;
    // Both halves go through uint16_t so that a negative left cannot spread its sign bits into
    // top: top 20 and left -3 pack to 0x0014FFFD. A result of 0 means either no block or a block
    // at the origin.
    uint32_t packed = (uint32_t(uint16_t(node->rect.top)) << 16) | uint16_t(node->rect.left);
    return int32_t(packed);
}

intptr_t resizeParams(Node* node, intptr_t bytes) {
    node = userFunctionBlock(node);
    // No size is not a parameter block: the heap hands out none of 0 bytes.
    if (!node || bytes <= 0) return 0;
    // The array may move, so an address obtained earlier through REQ_GET_PARAMS must be dropped
    // for the one returned here. paramBytes is updated along with it to keep the recorded size
    // equal to the allocation.
    node->param = static_cast<double*>(grealloc(node->param, size_t(bytes)));
    static_cast<UserBlockAux*>(node->aux)->paramBytes = int32_t(bytes);
    return reinterpret_cast<intptr_t>(node->param);
}

// The inputs of a user-function block: its signal list with capability 2,
// else the first 64 input values in the kept buffer.
intptr_t blockInputs(Node* node) {
    if (!node) return 0;
    // This hands out the block's own signal array, not a copy.
    if (userBlockTakesSignals(node)) return reinterpret_cast<intptr_t>(node->inputSignals.items);
    double* out = keptBuffer(&inputBuffer, DRAVEL_REQUEST_MAX_INPUTS);
    // Only the first n entries are written; anything beyond them may be left from an earlier call
    // for another block, so the caller needs the connector count. A connector with no entry in
    // inputSignals reads as 0.0.
    int n = std::min(int(node->inputs.curSize), DRAVEL_REQUEST_MAX_INPUTS);
    for (int i = 0; i < n; i++)
        out[i] = unsigned(i) < node->inputSignals.curSize ? getInputDouble(node, i + 1) : 0.0;
    return reinterpret_cast<intptr_t>(out);
}

intptr_t blockOutputs(Node* node) {
    if (!node) return 0;
    if (userBlockTakesSignals(node))
        return reinterpret_cast<intptr_t>(
            node->sharedValue && node->value.v.shared ? node->value.v.shared->values : &node->value);
    double* out = keptBuffer(&outputBuffer, DRAVEL_REQUEST_MAX_OUTPUTS);
    int n = std::min(int(node->outputs.curSize), DRAVEL_REQUEST_MAX_OUTPUTS);
    for (int k = 1; k <= n; k++) {
        // Without a shared value the block stores a single output, its own value; any further
        // connector has no slot and passes null to the conversion.
        Signal* slot = node->sharedValue ? sharedValueSlot(node, k) : (k == 1 ? &node->value : nullptr);
        out[k - 1] = signalToDouble(slot);
    }
    return reinterpret_cast<intptr_t>(out);
}

// Serves the codes that need no argument. What pointer means depends on the code: an array to fill
// or read, a block, or a menu text. A null array is skipped and the request still returns 0.
intptr_t handleRecordCode(int code, void* pointer) {
    auto* values = static_cast<double*>(pointer);
    switch (code) {
    case REQ_GET_CONSTRAINT_ERRORS:
        if (values) copyConstraintErrors(values);
        return 0;
    case REQ_GET_UNKNOWNS:
        if (values) outputsOf(unknownList, values);
        return 0;
    case REQ_SET_UNKNOWNS:
        if (values) setOutputs(unknownList, values);
        return 0;
    case REQ_GET_SOLVER_SIZES:
        if (values) {
            // The caller's array must hold five doubles. The first two entries size the arrays for
            // the constraint errors and the unknowns.
            values[0] = constraintList.curSize;
            values[1] = unknownList.curSize;
            values[2] = implicitSolverRelaxation();
            values[3] = implicitSolver.iterationLimit;
            values[4] = implicitSolver.tolerance;
        }
        return 0;
    case REQ_EVALUATE_ONCE: {
        // A run in progress is no reason to refuse here, unlike for REQ_OPTIMIZER_RUN: the user
        // solver iterates through this request from inside the run.
        if (isEvaluatingUserBlock()) return -1;
        Node* caller = getCurrentNode();
        evaluateExecutionList();
        // The caller's block is made current again, since later requests that name no block rely
        // on it.
        setCurrentNode(caller);
        return 0;
    }
    case REQ_GET_UNKNOWN_INPUTS:
        if (values) inputsOf(unknownList, values);
        return 0;
    case REQ_RESTORE_STATES:
        restoreSavedLinearSystemOutputs();
        return 0;
    case REQ_GET_VERSION:
        return DRAVEL_REQUEST_VERSION;
    case REQ_GET_PARAMS: {
        Node* node = liveBlock(pointer);
        // The address is that of the live parameters, so writes through it change the block
        // directly.
        return node ? reinterpret_cast<intptr_t>(node->param) : 0;
    }
    case REQ_GET_GLOBAL_CONSTRAINT_VALUES:
        if (values) readableInputsOf(globalConstraintList, values);
        return 0;
    case REQ_GET_COST_VALUES:
        if (values) readableInputsOf(costList, values);
        return 0;
    case REQ_GET_PARAM_UNKNOWNS:
        if (values) outputsOf(parameterUnknownList, values);
        return 0;
    case REQ_GET_PARAM_UNKNOWN_INPUTS:
        if (values) inputsOf(parameterUnknownList, values);
        return 0;
    case REQ_SET_PARAM_UNKNOWNS:
        if (values) setOutputs(parameterUnknownList, values);
        return 0;
    case REQ_OPTIMIZER_RUN:
        if (isEvaluatingUserBlock() || isSimRunning()) return -1;
        return runSimulationForOptimizer();
    case REQ_REMOVE_BLOCK_MENU_ITEM:
        if (pointer) engineHost().removeBlockMenuItem(static_cast<const char*>(pointer));
        return 0;
    case REQ_GET_VERSION_LETTER:
        return DRAVEL_VERSION_LETTER;
    case REQ_CLEAR_BLOCK_ERROR: {
        Node* current = liveBlock(getCurrentNode());
        Node* node = pointer ? liveBlock(pointer) : current;
        // A live current block is required even when the request names a different one.
        if (current && node) {
            node->errorMark = 0;
            repaintNode(node);
        }
        return 0;
    }
    case REQ_GET_FRAME_WINDOW:
        return reinterpret_cast<intptr_t>(modelHost().promptOwner());
    case REQ_GET_INPUTS:
        return blockInputs(liveBlock(pointer));
    case REQ_GET_OUTPUTS:
        return blockOutputs(liveBlock(pointer));
    case REQ_GET_CURRENT_BLOCK:
        return reinterpret_cast<intptr_t>(liveBlock(getCurrentNode()));
    default:
        return -1;
    }
}

} // namespace

intptr_t dxmRequest(DxmRequest* record, void* pointer) {
    MatOriginScope zeroBased(1);
    // The handler gets the pointer parameter; the pointer stored in the record is not consulted.
    return record ? handleRecordCode(record->code, pointer) : -1;
}

// Handles the codes that use the argument, then passes the rest on. A case that returns ends the
// request here, while one that breaks continues to dxmRequest with the same code and takes its
// result from there.
intptr_t dravelRequest(int code, void* pointer, intptr_t argument) {
    DxmRequest record{code, pointer, argument};
    switch (code) {
    case REQ_SET_USER_MENU:
        if (pointer) setUserBlockMenuExt(static_cast<UserBlockDesc*>(pointer), int(argument));
        break;
    case REQ_SET_CONNECTOR_COUNTS:
        if (Node* node = liveBlock(pointer))
            setConnectorCounts(node, int(argument & 0xFFFF), int((uint32_t(argument) >> 16) & 0xFFFF));
        return 0;
    case REQ_GET_GLOBAL_CONSTRAINT_BOUNDS:
        // The argument is the address of the second array: upper bounds go to pointer, lower
        // bounds to argument.
        boundsOf(globalConstraintList, static_cast<double*>(pointer), reinterpret_cast<double*>(argument));
        break;
    case REQ_GET_PARAM_UNKNOWN_BOUNDS:
        boundsOf(parameterUnknownList, static_cast<double*>(pointer), reinterpret_cast<double*>(argument));
        break;
    case REQ_GET_OPTIMIZER_INFO:
        return copyOptimizerInfo(pointer, argument);
    case REQ_GET_SIM_INFO:
        return copySimInfo(pointer, argument);
    case REQ_GET_STARTUP_DIR:
        return reinterpret_cast<intptr_t>(getStartUpDirectory());
    case REQ_SET_CONNECTOR_LABEL:
        return setConnectorLabelRequest(liveBlock(pointer), argument);
    case REQ_SNAP_STATES:
        // Allowed during a run, but not from inside a user block's function. A request made from a
        // library's own snap event is let through here and ends at the guard in snapStates.
        if (isEvaluatingUserBlock()) return -1;
        snapStates();
        break;
    case REQ_GET_CONNECTOR_COUNT: {
        Node* node = liveBlock(pointer);
        if (!node) return 0;
        // Any nonzero argument asks for the inputs, 0 for the outputs.
        return argument ? node->inputs.curSize : node->outputs.curSize;
    }
    case REQ_GET_BLOCK_POSITION:
        return blockPosition(liveBlock(pointer));
    case REQ_MOVE_BLOCK:
        // Each 16-bit half is read as signed, so negative coordinates survive: 0xFFFD becomes -3.
        if (Node* node = liveBlock(pointer))
            setNodeRect(node, int16_t(argument & 0xFFFF), int16_t((uint32_t(argument) >> 16) & 0xFFFF), 0, 0,
                        true);
        return 0;
    case REQ_SET_CONNECTOR_MARK:
        setConnectorMark(liveBlock(pointer), argument);
        break;
    case REQ_RESIZE_PARAMS:
        // Here a null pointer means the current block, so a user function can resize its own
        // parameters without knowing its block.
        return resizeParams(blockOrCurrent(pointer), argument);
    case REQ_IS_RUNNING:
        return isSimRunning() ? 1 : 0;
    default:
        break;
    }
    return dxmRequest(&record, pointer);
}

// Gives 1 when the versions match, 0 for a mismatch or an unknown code, and -1 when refused
// because an evaluation or a run is under way.
int draVelInternalRequest(int code, int version) {
    if (code != 1) return 0;
    if (isEvaluatingUserBlock() || isSimRunning()) return -1;
    // The step is issued before the versions are compared, so it happens even when the answer
    // turns out to be 0.
    if (executionList.curSize == 0) engineHost().stepCommand();
    // Versions are compared as tenths in whole numbers: 4.5 becomes 45, and the message splits it
    // back into 45 / 10 and 45 % 10.
    int own = int(simSettings.version * 10);
    if (version == own) return 1;
    alertMsg("Analyze version %d.%d differs from Dravel version %d.%d", version / 10, version % 10, own / 10,
             own % 10);
    return 0;
}
