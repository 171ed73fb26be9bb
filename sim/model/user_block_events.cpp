// Events to one user-function block and its run hooks. A block is told
// through its event function as (block window, code, argument, pointer);
// the events to all user blocks of the diagram go through the registry
// (events.h). A run starts for a block only with its block function bound:
// otherwise the block is marked and the run abandoned.
#include "sim/model/user_blocks.h"

#include "sim/model/aux_records.h"
#include "sim/model/block_errors.h"
#include "sim/model/block_types.h"
#include "sim/model/heap.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/userblock.h"

// Code of the panic that abandons a run whose user block cannot run.
constexpr int PANIC_USER_BLOCK = 0;

static UserBlockAux* userAux(Node* node) {
    return node && node->nodeType == BK_USER_FUNCTION ? static_cast<UserBlockAux*>(node->aux) : nullptr;
}

static UserBlockEventFunc eventOf(Node* node) {
    UserBlockAux* aux = userAux(node);
    return aux ? reinterpret_cast<UserBlockEventFunc>(aux->eventFunction) : nullptr;
}

intptr_t sendBlockEvent(Node* node, int code, int argument) {
    UserBlockEventFunc event = eventOf(node);
    if (!event) return 0;
    intptr_t result = event(node->win, code, argument, node);
    if (code == EVT_GET_LABEL || code == EVT_GET_CONNECTOR_LABEL) layoutNode(node);
    return result;
}

int callBlockEventFn(Node* node, int code, int argument, void* pointer) {
    UserBlockEventFunc event = eventOf(node);
    return event ? int(event(node->win, code, argument, pointer)) : 0;
}

bool hasBlockEventFn(Node* node) {
    return eventOf(node) != nullptr;
}

const char* getDllParamPrompts(Node* node) {
    auto prompts = reinterpret_cast<UserBlockPromptFunc>(getDllBlockProc(node, USERBLOCK_SUFFIX_PC, false));
    return prompts ? prompts(node->param) : nullptr;
}

// ---- Run hooks ----

void startUserBlockRun(Node* node) {
    UserBlockAux* aux = userAux(node);
    if (!aux) return;
    int32_t runCount = getRunCount();
    if (!node->param) allocDllParams(node);
    if (!aux->function) {
        setNodeErr(node);
        winMsg("Can't open DLL function %s", node->name ? node->name : "");
        panic(PANIC_USER_BLOCK);
    }
    if (auto runStart = reinterpret_cast<UserBlockRunFunc>(getDllBlockProc(node, USERBLOCK_SUFFIX_SS, false)))
        runStart(node->param, &runCount);
    if (UserBlockEventFunc event = eventOf(node)) event(nullptr, EVT_SIM_START, runCount, node);
}

void endUserBlockRun(Node* node) {
    if (!userAux(node)) return;
    int32_t runCount = getRunCount();
    if (auto runEnd = reinterpret_cast<UserBlockRunFunc>(getDllBlockProc(node, USERBLOCK_SUFFIX_SE, false)))
        runEnd(node->param, &runCount);
}
