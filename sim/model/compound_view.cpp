// Level-view services. The compound's password is asked with the shared
// password prompt; a right answer unlocks the compound until the program
// ends. A locked compound without a password asks nothing: there is
// nothing to type.
#include "sim/model/compound_view.h"

#include "platform/msgbox.h"
#include "sim/model/aux_records.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_state.h"
#include "sim/model/host.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/password_dialog.h"
#include "sim/model/tree_walk.h"
#include "sim/model/wart.h"

namespace {

// Only the connectors on the left and right change sides; those on the top
// and bottom stay where they are.
void flipWart(Wart* wart, void*) {
    if (wart->side != WS_E && wart->side != WS_W) return;
    wart->ownerFlipped = !wart->ownerFlipped;
    wart->side = wart->side == WS_E ? WS_W : WS_E;
}

void showLevelNode(Node* node, void*) {
    showNode(node);
}

CompoundDialog compoundDialog;

} // namespace

void flipNode(Node* node) {
    node->flipped = !node->flipped;
    iterateNodeWarts(node, flipWart, nullptr);
    layoutNode(node);
}

void showViewNodes() {
    iterateGroupNodes(showLevelNode, nullptr);
}

void freezeNodeWindows() {
    modelHost().freezeNodeWindows();
}

void eraseNodeLabel(Node* node, int flag) {
    modelHost().eraseNodeLabel(node, flag);
}

void discardUndoState() {
    modelHost().discardUndoState();
}

bool isCompoundLocked(const Node* node) {
    unsigned char flags = compoundFlags(node);
    return (flags & CF_LOCKED) && !(flags & CF_UNLOCKED);
}

bool checkCompoundPassword(Node* node) {
    const char* password = compoundPassword(node);
    if (!password[0]) {
        unlockCompound(node);
        return true;
    }
    int answer = promptDiagramPassword(password);
    if (answer == IDOK) {
        unlockCompound(node);
        return true;
    }
    if (answer == IDNO) mBox(MB_ICONINFORMATION, "Wrong Password");
    return false;
}

void setCompoundDialog(CompoundDialog dialog) {
    compoundDialog = dialog;
}

bool showCompoundDialog(Node* compound) {
    if (compoundDialog) return compoundDialog(compound);
    if (CompoundRecord* rec = compoundRecord(compound)) rec->password[0] = '\0';
    return true;
}
