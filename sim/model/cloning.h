// Cloning, connecting and grouping. linkWarts is the one low-level link of an
// output (or pass-through) to an input (or pass-through); nodeConnect finds
// the connectors by block and port. Copy, paste, drag-copy and undo duplicate
// blocks and whole compound trees (cloneNode), then wire the copies as their
// originals were wired (connectClone): while a clone runs, every copied
// block's clone field points at its copy. Create Compound turns the selection
// into a compound with pass-through connectors.
#pragma once

#include "sim/dravel.h"

#include <cstddef>

struct DList;
struct List;
struct Node;
struct Polynomial;
struct Wart;

void linkWarts(Wart* from, Wart* to);

Node* duplicateNode(Node* node, bool wire);
Node* duplicateNodeWired(Node* node);
Node* cloneNode(Node* node, bool wire);
void connectClone(Node* node, bool onlyMarked);
void resetCloneRoot(); // a new copy operation begins

void copyParams(Node* target, const Node* source);
void copyPolynomial(Polynomial* target, const Polynomial* source);
void copyMemory(void* target, const void* source, size_t n);
void zeroDList(DList* list);

Node* getVariableSourceNode(Node* node);
bool variableHasWriter(const Node* node);
void renumberPorts(List* warts);
void setParentField(Node* node, Node* compound);
void isCompoundCallback(Node* node, int* out);

Node* createCompoundFromSelection(Node* compound); // null: the Create Compound command
