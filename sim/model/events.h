// The two registries through which the engine talks to code outside the
// diagram: eventFuncList, the event functions of add-on and user libraries
// (each at most once, called in registration order), and userBlockList, the
// user-DLL blocks of the diagram, which hear diagram-wide events through
// their own event functions. userBlockList follows the editing of the
// diagram and is rebuilt by every run preparation.
#pragma once

#include "sim/model/lists.h"
#include "sim/userblock.h"

struct Node;

using EventFunc = void (*)(int code, int a, int b); // result, if any, ignored

// Add-on event codes, sent as (code, a, b); EVT_SIM_END (3027) is shared
// with the user-DLL blocks.
enum AddOnEvent {
    EVT_WINDOW_DESTROY = 2,   // the frame window is being destroyed
    EVT_COMM_NOTIFY = 68,     // the frame window got a communication-port notification
    EVT_APP_INIT = 3026,      // once at start-up, b the frame window
    EVT_DISPLAY_STEP = 4025,  // every pass of the step loop
    DXE_PRE_SIM_START = 4026, // a run starts with full initialisation
    EVT_SIM_INIT_DONE = 4027, // the start initialisation is done
    EVT_POST_SIM_END = 4028,  // after the end-of-run message, a the single-step flag
    EVT_AUTO_RESTART = 4029,  // before each further Auto Restart run, a the single-step flag
};

extern List eventFuncList; // EventFunc entries
extern List userBlockList; // Node* of kind 75

void registerEventFunc(EventFunc fn); // appended unless already there
bool isEventFuncRegistered(EventFunc fn);
void broadcastEvent(int code, int a, int b); // every function, in list order

void clearUserBlockList();        // before a diagram is read
void addUserBlock(Node* node);    // no duplicate check
void removeUserBlock(Node* node); // drops the library's dxmEvent with its last block

// Every user block that is not skipped and has an event function, as
// (window, code, argument, block).
void broadcastUserBlockEvent(int code, int argument);
// The same with the block's parameter array as the pointer; each block is
// the current block while it is called.
void broadcastUserBlockParamEvent(int code, int argument);
