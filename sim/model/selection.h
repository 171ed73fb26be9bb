// The editor's selection: a block counts as selected when it or any compound
// enclosing it carries the selected flag. The list itself belongs to the
// compound module (getSelection); the Edit menu that follows it is the
// host's.
#pragma once

struct Node;

bool isInSelection(const Node* node);
void clearSelection();                // clears every selected block's flag and empties the list
void toggleNodeSelection(Node* node); // flag and membership together
void updateEditMenu();                // greys or enables the Edit items (no menu yet)
