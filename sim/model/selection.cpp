// Selection services. The walk up the enclosing compounds is bounded, so a
// looping parent chain read from a crafted file still ends.
#include "sim/model/selection.h"

#include "sim/model/compounds.h"
#include "sim/model/host.h"
#include "sim/model/linsys_calls.h"
#include "sim/model/lists.h"
#include "sim/model/node.h"

bool isInSelection(const Node* node) {
    size_t steps = parentWalkLimit();
    for (const Node* n = node; n && steps; n = n->parent, steps--)
        if (n->selected) return true;
    return false;
}

void clearSelection() {
    List* selection = getSelection();
    if (!selection) return;
    for (unsigned i = 0; i < selection->curSize; i++)
        static_cast<Node*>(selection->items[i])->selected = 0;
    selection->curSize = 0;
    callLinResetRefPoints();
    updateEditMenu();
}

void toggleNodeSelection(Node* node) {
    node->selected = !node->selected;
    if (node->selected)
        addToSelection(node);
    else
        removeFromSelection(node);
}

void updateEditMenu() {
    modelHost().updateEditMenu();
}
