// Names of blocks and connectors and what they mean. Variable blocks (kind
// 71, and kind 60 alike) of one name share one SharedValue, so a value written
// into one is read by all: a ":" name shares only within one compound, a "$"
// name binds to a system value, any other name across the diagram. At most
// one block of a name has its input connected; it writes, the others read.
// Blocks with the shared-value flag keep their output values in a SharedValue
// (slot p - 1 for output p) whose count says how many blocks point at it.
// Also here: connector labels and their label blocks, the search by name used
// by the Find dialog and the expression interpreter, and the face text.
#pragma once

#include "sim/dravel.h"
#include "sim/model/node.h"

#include <ctime>

struct Wart;

struct SharedValue {
    int refCount;    // blocks whose value word points here
    Wart* source;    // output writing the value (the writer's input 1 source), null when none
    int slotCount;   // value slots: the outputs of the allocating block plus one
    Signal values[]; // slot of output p at p - 1
};

// Name strings: a heap copy of at least 65 bytes, reusing the old block when
// it is large enough. A null text leaves the slot alone and returns null.
char* setString(const char* text, char** slot);
// Flag non-zero: side-byte bit 1 takes value bit 0; else bit 0 (a label block is wanted).
// Label blocks for the labelled connectors of a block; returns 1.

// Shared values.
void allocSharedValue(Node* node);                   // a record of the block's own (keeps one it holds alone)
void releaseSharedValue(Node* node);                 // gives up the block's record
Signal* sharedValueSlot(const Node* node, int port); // null without a record or past its slots

// Binding variables by name.
void rebindVariable(Node* node);   // after a rename or a paste
void bindVariableNode(Node* node); // kinds 71 and 60 only
bool isLocalVariable(const Node* node);
bool isVariableKind(int kind); // 71 or 60
// While deferring (a merge or paste), a second writer of a name waits on the
// pending list instead of losing its wire.
void setVariableBindingMode(bool defer, int fileKind);
bool getVariableBindingDefer();
int getVariableBindingFileKind();
void addPendingVariable(Node* node);
void bindPendingVariables(unsigned firstId, unsigned endId);
const char* makeUniqueVariableName(Node* node); // shared buffer

// Search by name, over globalNodes from a remembered position.
void resetNodeSearch();
// The two options of the Find dialog.
void setFindOptions(bool variablesOnly, bool connectedOnly);
Node* findNextNamedNode(const char* text, bool exactCase, bool wholeName);
// The value slot feeding the input 1 of the first block named exactly name;
// 1 when one was found. The expression interpreter binds identifiers by it.
int getNamedValuePtr(const char* name, void** out);

// Face text and value texts (shared buffers, overwritten by the next call).
const char* getNodeLabel(Node* node);
const char* formatDisplayValue(Node* node, double value);
const char* getNumberFormat(); // "%.14g" with the high-precision option, else "%.6g"
// The shown level is in display mode: blocks have no connector stubs.
bool displayModeShown();
extern bool highPrecisionDisplay;              // the Preferences option
const char* getTimeString(const time_t* when); // ctime text without its newline; now for null
const char* getCurrentTimeString();
