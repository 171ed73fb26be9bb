// Clipboard commands. The platform has no clipboard yet, so the diagram
// format is never on it: Paste goes on with the clipboard group as it is,
// Copy and Cut have nowhere to put the text (so Cut leaves the blocks, as
// Copy does), and a Link record cannot be read. Clear deletes the selected
// blocks, as it does with any clipboard.
#include "sim/shell/edit_commands.h"

#include "sim/model/compounds.h"
#include "sim/model/lists.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/selection.h"
#include "sim/model/wart.h"
#include "sim/model/wiring.h"
#include "sim/shell/commands.h"

#include <algorithm>
#include <climits>

void registerDiagramClipboardFormat() {}

namespace {

// Each wire of a block that goes is taken off as a person would take it off,
// so the kinds it gave the blocks downstream revert before the block is
// deleted; outputs lose their wires from the last fed input to the first.
void cutWires(Node* node) {
    for (unsigned i = 0; i < node->inputs.curSize; i++)
        disconnectWart(static_cast<Wart*>(node->inputs.items[i]));
    for (unsigned i = 0; i < node->outputs.curSize; i++) {
        List& fed = static_cast<Wart*>(node->outputs.items[i])->fedInputs;
        while (fed.curSize)
            if (!disconnectWart(static_cast<Wart*>(fed.items[fed.curSize - 1]))) break;
    }
}

} // namespace

void removeSelection(int commandId) {
    // Cut is a copy and then a clear; while Copy has nowhere to put the
    // blocks, a Cut that cleared them would lose them, so it refuses as Copy does.
    if (commandId == CMD_CUT) return;
    List* selection = getSelection();
    if (!selection) return;
    for (unsigned i = 0; i < selection->curSize; i++)
        cutWires(static_cast<Node*>(selection->items[i]));
    while (selection->curSize) {
        auto* node = static_cast<Node*>(selection->items[selection->curSize - 1]);
        node->selected = 0;
        selection->curSize--;
        deleteNode(node, 1);
    }
    diagramChanged = true;
    updateEditMenu();
    invalidateCanvas();
}

void copySelection() {}

bool pasteFromClipboard() {
    return false;
}

bool diagramFormatOnClipboard() {
    return false;
}

RECT clipboardBounds() {
    RECT bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    List* group = getClipboardGroup();
    for (unsigned i = 0; group && i < group->curSize; i++) {
        const NodeRect& r = static_cast<Node*>(group->items[i])->rect;
        bounds.left = std::min<LONG>(bounds.left, r.left);
        bounds.top = std::min<LONG>(bounds.top, r.top);
        bounds.right = std::max<LONG>(bounds.right, r.right);
        bounds.bottom = std::max<LONG>(bounds.bottom, r.bottom);
    }
    if (bounds.left > bounds.right) bounds = {0, 0, 0, 0};
    return bounds;
}

void copyPictureCommand() {}

void forgetClipboardPicture() {}

bool pasteDdeLink(Node*) {
    return false;
}
