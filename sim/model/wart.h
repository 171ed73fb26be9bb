// Connectors. Every input, output and control input of a block is a Wart
// owned by that block: an input knows the output that feeds it (source), an
// output knows the inputs it feeds (fedInputs); a pass-through connector of a
// compound holds both. Ports are 1-based positions in the owner's list, 0 for
// the control input. How many connectors each kind may have, their data types
// and their one-letter labels are kept here; the record is in sim/dravel.h.
#pragma once

#include "platform/types.h"
#include "sim/model/lists.h"

Wart* makeWart(Node* node, bool isInput); // makes and appends one connector
void freeWart(Wart* wart);                // unwires it and frees it with its window

// Data type and label letter a connector of this block gets at this port.
int wartDataType(Node* node, bool isInput, int port);
bool givesMatrixOutput(int kind); // kinds whose output is always a matrix
char wartLabelLetter(const Node* node, bool isInput, int port);
void setWartLabelLetters(Node* node); // every connector's letter again (after a row change)

// The highest port a connector can carry (a signed byte, as in the files).
constexpr unsigned MAX_WART_PORT = 127;

// The editor's connector commands; each returns 1 when done, 0 when refused.
// No kind gets a connector beyond MAX_WART_PORT.
int addInputConnector(Node* node);
int addOutputConnector(Node* node);
int removeInputConnector(Node* node);
int removeOutputConnector(Node* node);
void addConnectorAtPoint(Node* node, int x); // x right of centre: right side
void removeConnectorAtPoint(Node* node, int x);
void setConnectorCounts(Node* node, int inputs, int outputs); // no kind limits
void addControlConnector(Node* node);
void removeControlConnector(Node* node);

void updateWartDataTypes(Node* node); // after the block's parameters changed
void clearWartSource(Wart* wart);     // the input loses its source
// An input fed through its block's shared value alone (a system variable)
// stays listed by the value's source; this takes it out of that list.
void unlistFromSharedSource(Wart* wart);
void revertWartVectorOnDisconnect(Wart* wart); // after the wire into it was removed
// The block's connectors on each side (top, right, bottom, left), its
// control input with them.
void countWartsPerSide(const Node* node, int counts[4]);

// Connector windows. Windows come with the diagram canvas; until it exists
// a connector has none and these leave the record as it is.
void createWartWindow(Wart* wart);
void showNodeWarts(Node* node);
void hideNodeWarts(Node* node);
