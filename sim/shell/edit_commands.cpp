// Edit commands. The selection list is the compound module's; error marks
// are cleared on every block. Undo, rotation and flipping of the selection
// need the canvas's block geometry, which is not built yet, so they leave
// the diagram as it is.
#include "sim/shell/edit_commands.h"

#include "sim/model/compounds.h"
#include "sim/model/lists.h"
#include "sim/model/node.h"
#include "sim/model/tree_walk.h"

void refreshCommandStates(int) {}

bool hasSelection() {
    List* selection = getSelection();
    return selection && selection->curSize > 0;
}

void undoLastEdit() {}

void rotateSelection() {}

void flipSelectionVertical() {}

void clearErrorMarks() {
    iterateAllNodes0([](Node* node) { node->errorMark = 0; });
    invalidateCanvas();
}
