// Connector tracing and accessors. A wire does not always run straight from
// an output to an input: it may pass through compound pass-throughs, wire
// positioners, variables (which carry the value by name) and vector splits
// and bundles. These walks find an input's real source, an output's real
// destination and the value slot that feeds an input. Every walk is bounded
// by a step or nesting count; a loop ends in "Connection loop" (or "Connect
// loop"), shown once per block because the block then carries its error
// mark, and a null answer, which callers take as "not connected".
#pragma once

#include "sim/dravel.h"

struct Node;
struct Signal;
struct Wart;

constexpr int CON_INPUT = 1; // connect type of getWart: input; anything else is an output
constexpr int WALK_STEP_LIMIT = 125;

// Plain accessors.
Wart* getInputWart(Node* node, int port);
Wart* getOutputWart(Node* node, int port);
Wart* getWartSource(Wart* wart);
Wart* getFedWart(Wart* wart, unsigned n); // 1-based
bool isInputConnected(Node* node, int port);
Wart* followPassThroughs(Wart* wart);

// Upstream: the output connector that really feeds an input.
Node* getIndirectInputNode(Node* node, int port);
Signal* getWartValuePtr(Wart* wart);
Signal* getInputValuePtr(Node* node, int port);
Wart* resolveSourceWart(Wart* wart);

// Downstream: the first connector that is not a pass-through, wire
// positioner or variable, depth first.
Wart* resolveDestWart(Wart* wart);
Wart* findFirstDestWart(Wart* wart);

// The walk switches. Through variables at start; code generation turns it off.
void setTraceThroughVariables(bool on);
bool getTraceThroughVariables();
void setStopAtVectorSplit(bool on);

void reportUnassignedVariable(Node* node);
