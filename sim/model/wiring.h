// Wiring rules and signal kinds. connectWarts decides whether an output may
// feed an input and shows why not; disconnectWart and disconnectAllWires take
// wires off again. Every connector is scalar-only, vector (carries a matrix,
// data type 11) or untyped (accepts both); the kinds follow the wires: a
// matrix reaching a block that passes vectors through makes that block's
// inputs and outputs matrix-typed, and everything it feeds follows, and
// taking the wire off turns them back.
#pragma once

#include "sim/dravel.h"

struct Node;
struct Wart;

// Seen from inside an opened compound its input connectors are sources and
// its output connectors sinks.
bool actsAsInput(const Wart* wart);
bool isVectorPassNode(const Node* node); // the output follows the inputs' kind
bool acceptsMatrix(const Node* node);    // the block's output can hold a matrix
int wartKindMask(const Wart* wart);      // 1 scalar, 2 vector, 3 either

// Wires. A refusal shows its text in an OK box and changes nothing.
int connectWarts(Wart* a, Wart* b); // either order; 1 wired, 0 refused
int disconnectWart(Wart* wart);     // an input's wire; nonzero when one was removed
void disconnectAllWires(Wart* wart, int erase);

// Connectors added and removed by the editor.
void removeWartAt(Node* node, int index, int isInput); // 1-based index
void removeLastWart(Node* node, int isInput);
void toggleCompoundControlPorts(Node* node); // the control-flow pair of a compound

// Signal kinds (type_propagation.cpp).
void setWartVectorFlag(Wart* wart, int kind); // 2 vector, else scalar; then the block follows
void setWartVectorType(Wart* wart, int kind); // 0 untyped, 1 scalar, 2 vector; the connector alone
void propagateVectorType(Node* node);
// Every block that vectors reach along the wires takes the vector kind, as
// connecting those wires one by one would have given it: a diagram read
// from a file (with or without the connectors' vector marks), merged,
// pasted or made in code gets the kinds its wires imply. Kinds only spread.
void deriveVectorKinds();
void setNodeMatrixOutput(Node* node);
void calcMatrixOutputSize(Node* node, int report); // report: size 1 x 1 and say so when nothing tells
void setNodeOutputType(Node* node, int matrix);
int resetNodeScalarOutput(Node* node); // 1 when the block went back to scalar
// A user-library block whose output matrices the wiring rules size owns them
// as a built-in block does; those its library sizes itself are the library's.
bool outputsSizedByWiring(const Node* node);
void freeOutputMatrices(Node* node); // every output Signal's matrix freed; the Signals stay typed
// After the wire into an input was removed: every block downstream that
// passes vectors (through the input itself when it is a pass-through) takes
// its kind again from what still feeds it.
void rederiveDownstream(Wart* input);
