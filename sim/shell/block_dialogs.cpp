// Block and diagram dialogs. No dialog template exists yet, so the dialogs
// end as cancelled; marking the variable blocks of a name needs none.
#include "sim/shell/block_dialogs.h"

#include "sim/model/block_kinds.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/tree_walk.h"

#include <cstring>

int changeNodeParams(Node* node, int) {
    return openBlockDialog(node);
}

void simSetupCommand() {}

void diagramInfoCommand() {}

void findBlockByIdCommand() {}

void markVariableBlocks(const char* name) {
    iterateAllNodes(
        [](Node* node, void* text) {
            if (node->nodeType != BK_VARIABLE || !node->name) return;
            if (std::strcmp(node->name, static_cast<const char*>(text)) != 0) return;
            node->selected = 1;
            repaintNode(node);
        },
        const_cast<char*>(name));
}
