// Compound blocks and groups. A compound (kind 16) holds a sub-diagram: its
// members live in globalNodes like every block but have the compound as
// parent, and its connectors are pass-throughs joining the wires outside to
// the wires inside. The whole diagram hangs under one invisible top compound.
// One compound is shown at a time (the current compound); blocks made while
// it is shown join its member list (the current group). This module keeps
// those pointers, the compound group collected while a file is read, the
// selection and the clipboard group, entering and dissolving compounds, their
// protection, the window title, and deleting blocks and whole diagrams.
// Every walk up a parent chain is bounded, so a looping chain read from a
// crafted file cannot hang the program.
#pragma once

#include "sim/dravel.h"

#include <cstddef>

struct List;
struct Node;
struct CompoundRecord;

// Compound record flag bits.
constexpr unsigned char CF_LOCKED = 0x01;
constexpr unsigned char CF_UNLOCKED = 0x02; // the right password was entered this session
constexpr unsigned char CF_READ_ONLY = 0x04;
constexpr unsigned char CF_HIDDEN_IN_DISPLAY = 0x08;
constexpr unsigned char CF_PORTS_HIDDEN = 0x10;

CompoundRecord* compoundRecord(const Node* node); // null for any other kind
List* compoundMembers(const Node* node);          // null without members
// The compound's password, empty when it has none; the marker a new compound
// holds until its dialog first opens is never a password.
const char* compoundPassword(const Node* node);
unsigned char compoundFlags(const Node* node); // 0 for any other kind
void unlockCompound(Node* node);               // the right password was entered

// The top compound, the shown compound and the current group.
void makeTopCompound();
Node* getTopCompound();
Node* getCurrentCompound();
Node* getShownCompound();
void applyToCurrentCompound(void (*fn)(Node*, void*), void* data);
bool isTopLevelShown();
List* getCurrentGroup();
void setCurrentGroup(List* group);
List* getClipboardGroup();
void setClipboardGroup(List* group);
bool hasClipboardNodes();

// The selection (flag byte A bit 1 marks its blocks).
List* getSelection();
void setSelection(List* selection); // the list taken over by whoever sets a new one
void addToSelection(Node* node);
void removeFromSelection(Node* node);
Node* getSelectedCompound(); // exactly one block selected and it is (or embeds) a compound

// Code generation of one compound: input walks stop at the trace-stop
// compound while it is set (null when that generation is not running).
void setTraceStopCompound(Node* compound);
Node* getTraceStopCompound();
void markCompoundInputSources();

void enterCompound(Node* node);
void dissolveCompound(Node* node);
Node* findLockedCompound(Node* node); // the block or its nearest locked parent, or null
bool isReadOnlyCompound(Node* node);  // it or a compound above it is read only

int deleteNode(Node* node, int unlink); // returns 1
void clearDiagram();
void syncTopNodeWindows();
void shiftGroupNodes(int offset, bool horizontal);

// The window title follows the shown level: "Dravel/Tamsel32 -name::A.B".
constexpr size_t TITLE_SIZE = 128;
void setMainWindowTitle(Node* compound);
void buildWindowTitle(Node* compound, char* buffer, size_t size);
void buildCompoundPath(Node* compound, char* buffer, size_t size); // "A.B", empty at the top
const char* getTitlePrefix();                                      // "Dravel:" until the first title is built

void invalidateCanvas();

// The most steps any walk up a parent chain takes: longer than any real
// nesting (every compound is a block of the table), short of a loop.
size_t parentWalkLimit();
