// The level being shown: the windows of its blocks, flipping a block, a
// block's label on the canvas, the compound password prompt and the undo
// state that leaving a level discards. The windows, the label and the undo
// state are the host's (host.h); the records here are kept right without one.
#pragma once

struct Node;

void flipNode(Node* node); // toggles the flipped flag and moves every connector to the opposite side
void showViewNodes();      // windows for the blocks of the shown level
void freezeNodeWindows();  // block windows stop redrawing
void eraseNodeLabel(Node* node, int flag);
void discardUndoState();

bool isCompoundLocked(const Node* node); // locked and not unlocked this session
// True when the user enters the compound's password ("Wrong Password"
// otherwise); a compound without a password passes without the dialog.
bool checkCompoundPassword(Node* node);

// The compound dialog "COMPOUND": true for OK. It clears the password marker
// of a new compound. Until the dialog exists the stand-in accepts the
// compound as made; tests install their own answer.
using CompoundDialog = bool (*)(Node*);
void setCompoundDialog(CompoundDialog dialog); // null: the stand-in
bool showCompoundDialog(Node* compound);
