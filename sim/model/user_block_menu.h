// User-library block rows: a library (an add-on, or a user library through
// the request interface) registers a table of its block functions, and each
// function becomes a block-type row with command id 832 + its row index. At
// most 15 libraries and 255 rows are registered; rows, their descriptions and
// the libraries stay for the whole run of the program. The Blocks-menu
// builder takes the rows of each registration as a pending menu action.
#pragma once

#include "sim/dravel.h"

struct Node;
struct NodeGenInfo;

constexpr int MAX_USER_DLLS = 15; // registrations beyond this are refused

// The library whose registration comes next: its name gives the short name.
void setLoadingUserDll(const char* name);
// Registers a library's table as rows (the flag has no effect).

// What the last registration left for the Blocks-menu builder.
struct UserBlockMenuAction {
    int firstRow;          // index in userNodeGenInfo of the first new row
    int rowCount;          // rows made by the registration
    const char* menuTitle; // a menu of its own after Blocks, or null for the Blocks menu
    bool popupHeading;     // the first new row heads a popup holding the rest
};
bool takeUserBlockMenuAction(UserBlockMenuAction* out); // false when none is pending

// Names a new block of a row "short.function".
void setUserBlockNodeName(Node* node, NodeGenInfo* row);
// The path registered for the library named by the block text before its
// first '.', or null.
const char* findUserDllPath(Node* node);
// The row of "short.function" (function in any case) with non-negative inputs, or null.
NodeGenInfo* findUserBlockByName(const char* text);
