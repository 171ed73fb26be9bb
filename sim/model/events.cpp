// The event registry. An event function stays registered while a library
// that owns it has blocks in userBlockList (or, for an add-on, for the
// process); removeUserBlock drops a library's dxmEvent with the last block
// that uses the library, so no dangling function is ever called.
#include "sim/model/events.h"

#include "sim/model/aux_records.h"
#include "sim/model/block_errors.h"
#include "sim/model/node.h"
#include "sim/model/user_blocks.h"

List eventFuncList;
List userBlockList;

static EventFunc eventAt(unsigned i) {
    return reinterpret_cast<EventFunc>(eventFuncList.items[i]);
}

bool isEventFuncRegistered(EventFunc fn) {
    for (unsigned i = 0; i < eventFuncList.curSize; i++)
        if (eventAt(i) == fn) return true;
    return false;
}

void registerEventFunc(EventFunc fn) {
    if (!fn || isEventFuncRegistered(fn)) return;
    addListMember(&eventFuncList, reinterpret_cast<void*>(fn));
}

void broadcastEvent(int code, int a, int b) {
    for (unsigned i = 0; i < eventFuncList.curSize; i++)
        eventAt(i)(code, a, b);
}

void clearUserBlockList() {
    userBlockList.curSize = 0;
}

void addUserBlock(Node* node) {
    addListMember(&userBlockList, node);
}

static HMODULE moduleOf(const Node* node) {
    const UserBlockAux* aux =
        node && node->nodeType == BK_USER_FUNCTION ? static_cast<UserBlockAux*>(node->aux) : nullptr;
    return aux ? aux->module : nullptr;
}

void removeUserBlock(Node* node) {
    removeListMember(&userBlockList, node);
    HMODULE module = moduleOf(node);
    if (!module) return;
    for (unsigned i = 0; i < userBlockList.curSize; i++)
        if (moduleOf(static_cast<Node*>(userBlockList.items[i])) == module) return;
    // Looked up as it was when registered, decorated forms included.
    if (void* event = getDllProc(module, "dxmEvent")) removeListMember(&eventFuncList, event);
}

static UserBlockEventFunc eventFunctionOf(const Node* node) {
    if (!node || node->skip || node->nodeType != BK_USER_FUNCTION || !node->aux) return nullptr;
    return reinterpret_cast<UserBlockEventFunc>(static_cast<UserBlockAux*>(node->aux)->eventFunction);
}

void broadcastUserBlockEvent(int code, int argument) {
    for (unsigned i = 0; i < userBlockList.curSize; i++) {
        Node* node = static_cast<Node*>(userBlockList.items[i]);
        if (UserBlockEventFunc event = eventFunctionOf(node)) event(node->win, code, argument, node);
    }
}

void broadcastUserBlockParamEvent(int code, int argument) {
    for (unsigned i = 0; i < userBlockList.curSize; i++) {
        Node* node = static_cast<Node*>(userBlockList.items[i]);
        UserBlockEventFunc event = eventFunctionOf(node);
        if (!event) continue;
        setCurrentNode(node);
        event(node->win, code, argument, node->param);
    }
    setCurrentNode(nullptr);
}
