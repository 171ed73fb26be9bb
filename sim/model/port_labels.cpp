// Connector label texts by block kind. A user-function block's library is
// asked through its event function directly, without the block being laid
// out again: the layout itself asks.
#include "sim/model/port_labels.h"

#include "sim/model/aux_records.h"
#include "sim/model/connection_types.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/tracing.h"
#include "sim/userblock.h"

#include <cstdint>
#include <cstdio>

static const char* libraryLabel(Node* node, int port, bool isInput) {
    auto* aux = static_cast<UserBlockAux*>(node->aux);
    auto event = aux ? reinterpret_cast<UserBlockEventFunc>(aux->eventFunction) : nullptr;
    intptr_t text = event ? event(node->win, EVT_GET_CONNECTOR_LABEL, isInput ? port : -port, node) : 0;
    return reinterpret_cast<const char*>(text);
}

static const char* connectorName(Node* node, int port, bool isInput) {
    Wart* wart = getWart(node, port, isInput ? CON_INPUT : 0);
    return wart ? wartTypeName(wart) : nullptr;
}

// Port 1 shows the block's face text, the others their number (for a case
// block counted from its first data input, 0).
static const char* numbered(Node* node, int port) {
    static char number[16];
    if (port == 1) return getNodeLabel(node);
    std::snprintf(number, sizeof number, "%d", node->nodeType == BK_CASE ? port - 2 : port);
    return number;
}

const char* getPortLabel(Node* node, int port, bool isInput) {
    switch (node->nodeType) {
    case BK_USER_FUNCTION:
        if (const char* text = libraryLabel(node, port, isInput)) return text;
        return connectorName(node, port, isInput);
    case BK_COMPOUND:
        return connectorName(node, port, isInput);
    case BK_VEC_TO_SCALAR:
        return isInput ? nullptr : numbered(node, port);
    case BK_SCALAR_TO_VEC:
    case BK_CASE:
        return isInput ? numbered(node, port) : nullptr;
    default:
        return nullptr;
    }
}
