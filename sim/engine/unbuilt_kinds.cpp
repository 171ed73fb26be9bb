// The table of block kinds not built yet, and the run-start check over the
// diagram's blocks (every block of the diagram is in globalNodes, inside
// compounds too).
#include "sim/engine/unbuilt_kinds.h"

#include "sim/model/block_errors.h"
#include "sim/model/block_types.h"
#include "sim/model/lists.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"

#include <iterator>

static const int unavailableKinds[] = {
    BK_HISTOGRAM,
    BK_NEURAL_NET,
};
constexpr int UNAVAILABLE_COUNT = int(std::size(unavailableKinds));

static int unavailableIndex(int nodeType) {
    for (int i = 0; i < UNAVAILABLE_COUNT; i++)
        if (unavailableKinds[i] == nodeType) return i;
    return -1;
}

bool isKindUnavailable(int nodeType) {
    return unavailableIndex(nodeType) >= 0;
}

int reportUnavailableBlocks() {
    bool said[UNAVAILABLE_COUNT] = {};
    int marked = 0;
    for (unsigned i = 0; i < globalNodes.curSize; i++) {
        Node* node = static_cast<Node*>(globalNodes.items[i]);
        int kind = node ? unavailableIndex(node->nodeType) : -1;
        if (kind < 0) continue;
        setNodeErr(node);
        marked++;
        if (said[kind]) continue;
        said[kind] = true;
        const char* name = node->nodeGenInfo && node->nodeGenInfo->name ? node->nodeGenInfo->name : "?";
        winMsg("The %s block is not available here", name);
    }
    return marked;
}
