// The global block table. globalNodes (lists.h) holds every block of the
// loaded diagram at every level of compound nesting, each exactly once, and
// a block's ID is its position plus one: the diagram file, the add-ons and the
// request interface name blocks by it. Whatever moves blocks in the table
// renumbers them. Internal blocks and clipboard copies are made in a detached
// mode and never entered.
#pragma once

#include "sim/dravel.h"

struct Node;

constexpr unsigned MAX_BLOCK_COUNT = 500000; // also tested by paste and the diagram reader

// Detached creation modes of makeNode.
enum DetachedMode : int {
    DETACH_NONE = 0,      // blocks are entered in globalNodes and the current group
    DETACH_INTERNAL = 1,  // the top compound, conversion and system-variable blocks
    DETACH_CLIPBOARD = 2, // clipboard copies, numbered by the clipboard's counter
};

// Enters a block at the end (ID = new count), in the current group too, and
// in the sink list when it has no outputs. At the limit it shows "Sorry, %s
// block count exceeded." and panics with code 7. Nothing in detached modes.
void addGlobalNode(Node* node);
// Takes a block out and renumbers the blocks after it; the block keeps its ID.
void RmGlbNd(Node* node);

int setDetachedNodeMode(int mode); // returns the previous mode
int getDetachedNodeMode();

// Diagram reading: put a block at the ID the file gives it (extending the
// table with empty positions), then close the holes from a first ID on (0:
// from the start), renumbering the blocks that move.
void moveNodeToID(Node* node, int id);
void compactGlobalNodes(int firstId);

// Before a save: blocks read from embedded diagrams' files go behind all others.
void moveEmbeddedBlocksToEnd();
