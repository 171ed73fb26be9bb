// User-function blocks: blocks whose text "lib.Function" names a function of
// a user's shared library. The binding side loads the library (the text
// before the last '.'), finds the block function and its companions (the
// function name plus a suffix, sim/userblock.h), sizes the one-bank parameter
// block and learns the block's capabilities from its event function. The
// event side sends the editing and run events to one block and runs the
// "SS"/"SE" hooks at the start and end of runs; the diagram's user blocks
// as a whole are reached through the event registry (events.h).
// A block's module, once loaded, stays in its record and serves every later
// lookup; a block whose function is not bound never runs.
#pragma once

#include "platform/types.h"
#include "sim/dravel.h"

#include <cstdint>

struct Node;

// ---- Binding a block ----
// The entry point "function + suffix" of the block's library; null when the
// text has no '.' or the library or entry is missing (reported when asked).
void* getDllBlockProc(Node* node, const char* suffix, bool report);
// Sizes ("PA"), allocates and initialises ("PI") the parameter block, then
// binds the entry points (initDllFunction). Not "PI" while pasting.
void allocDllParams(Node* node);
// Binds the event and block functions and takes the capabilities.
void initDllFunction(Node* node);
// The editor's mode (0 idle, 1 placing, 2 pasting, 3 editing), the argument
// of the block-init event; the command dispatcher keeps it current.
void setEditorMode(int mode);
int getEditorMode();

// ---- Events to one block ----
// The event function called as (block window, code, argument, block); null
// without one. Label events lay the block out again.
intptr_t sendBlockEvent(Node* node, int code, int argument);
// The event function called as (block window, code, argument, pointer); 0 without one.
int callBlockEventFn(Node* node, int code, int argument, void* pointer);
bool hasBlockEventFn(Node* node);
// The ';'-separated prompts of the parameter dialog ("PC"), or null.
const char* getDllParamPrompts(Node* node);

// ---- Run hooks of one block ----
// Run start, fresh or Continue: binds what is missing, "SS", then the
// start event. An unbound block function is marked, reported and panics.
void startUserBlockRun(Node* node);
void endUserBlockRun(Node* node); // "SE"
