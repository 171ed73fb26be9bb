// Connector tracing and accessors. A wire does not always run straight from
// an output to an input: it may pass through compound pass-throughs, wire
// positioners, variables (which carry the value by name) and vector splits
// and bundles. These walks find an input's real source, an output's real
// destination and the value slot that feeds an input. Every walk is bounded
// by a step or nesting count; a loop ends in "Connection loop" (or "Connect
// loop"), shown once per block because the block then carries its error
// mark, and a null answer, which callers take as "not connected".
#pragma once

#include "sim/export.h"

struct Node;
struct Signal;
struct Wart;

constexpr int CON_INPUT = 1; // connect type of getWart: input; anything else is an output
constexpr int WALK_STEP_LIMIT = 125;

// Plain accessors.
DRAVEL_EXPORT Wart* getWart(Node* node, int port, int connectType); // port 0: the control input
Wart* getInputWart(Node* node, int port);
Wart* getOutputWart(Node* node, int port);
Wart* getWartSource(Wart* wart);
Wart* getFedWart(Wart* wart, unsigned n); // 1-based
bool isInputConnected(Node* node, int port);
DRAVEL_EXPORT Node* getInputNode(Node* node, int port);
Wart* followPassThroughs(Wart* wart);
DRAVEL_EXPORT Wart* getOutWart(Wart* wart);

// Upstream: the output connector that really feeds an input.
DRAVEL_EXPORT Wart* getIndirectInputWart(Node* node, int port);
Node* getIndirectInputNode(Node* node, int port);
DRAVEL_EXPORT Wart* getVecConnect(Wart* wart, int index);
Signal* getWartValuePtr(Wart* wart);
Signal* getInputValuePtr(Node* node, int port);
Wart* resolveSourceWart(Wart* wart);

// Downstream: the first connector that is not a pass-through, wire
// positioner or variable, depth first.
Wart* resolveDestWart(Wart* wart);
Wart* findFirstDestWart(Wart* wart);

// Reference points of the linear analysis.
DRAVEL_EXPORT Wart* getVisitedInput(Node* node, int flag);
DRAVEL_EXPORT Wart* getVisitedOutput(Node* node, int flag);
DRAVEL_EXPORT int isLinInputRef(Wart* wart);
DRAVEL_EXPORT int isLinOutputRef(Wart* wart);

// The walk switches. Through variables at start; code generation turns it off.
void setTraceThroughVariables(bool on);
bool getTraceThroughVariables();
void setStopAtVectorSplit(bool on);

void reportUnassignedVariable(Node* node);
