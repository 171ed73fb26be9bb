// Preparing a diagram for a run: the run lists and the routine that builds
// them. buildExecutionOrder classifies every block reachable from the sinks
// into kind lists, binds each block's input signals, then sorts depth first
// from the state blocks and the sinks so that every block of executionList
// comes after the blocks feeding it. Cycles through no state block are
// algebraic loops and are reported once per block. All lists hold Node* and
// live until the next preparation; none may change while one is walked.
#pragma once

#include "sim/dravel.h"
#include "sim/model/lists.h"

struct Node;

// The run lists, rebuilt by each preparation; in classification order unless noted.
extern List executionList;        // blocks evaluated each step, sources before consumers
extern List displayList;          // the sorted roots: blocks without outputs, evaluated at display passes
extern List integratorList;       // kinds 9, 10, 11; numbered 0, 1, ... in this order
extern List unitDelayList;        // kind 23
extern List timeDelayList;        // kind 24
extern List sampleHoldList;       // kind 25
extern List linearSystemList;     // kinds 82, 83
extern List stateUserBlockList;   // user-DLL blocks with states (capability 1)
extern List constraintList;       // kind 14, by ID
extern List globalConstraintList; // kind 15
extern List unknownList;          // kind 12, by ID
extern List parameterUnknownList; // kind 13
extern List costList;             // kind 85
extern List crossDetectList;      // kind 72
extern List dataFileList;         // kinds 7 and 56
extern List exportList;           // kind 8
extern List conversionList;       // convert blocks made by checkTypes, deleted at each preparation
extern List sortRootList;         // the roots of the last preparation

// Prepares a run; running is false when only an order is wanted (code generation).
void buildExecutionOrder(bool running);
void classifyNode(Node* node); // first visit: kind lists and the evaluation-function check
void sortNode(Node* node);     // second visit: appends to executionList after the sources

// Walking lists of blocks.
void evaluateExecutionList(); // one evaluation as a step does it (clamps, list, unit-delay latch)
bool userBlockTakesSignals(const Node* node); // a user-function block with capability 2
bool isEvaluatingUserBlock(); // a user block's function is running (it may be issuing a request)

// Blocks that cut an algebraic loop (checkTypes counts every transfer function).
bool isStateNode(const Node* node);
bool hasLimitedIntegrators(); // a limitedIntegrator was sorted
// The code generator restricts a preparation to the selected compound's blocks.
void setRestrictToSelection(bool on);

// Services of the add-ons and the editor.
bool hasPreparedRun();
void markVisited(Node* node);
void markStrictlyProperVisited(Node* node);     // only a transfer function of lower numerator order
int getExecutionIndex(Node* node, int* second); // first position or -1; *second the last other one

// A new or newly read diagram: the conversion blocks go, the run lists empty.
void clearPreparedRun();
