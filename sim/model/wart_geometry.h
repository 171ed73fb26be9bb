// Where a block's connectors sit: their size from the diagram font, their
// slot on the block's sides, the move of a connector window to its slot and
// the canvas point its wires attach to. The connector windows and the wires
// belong to the program that shows the diagram (host.h); headless no
// connector has a window and nothing moves.
#pragma once

#include "platform/types.h"

struct Node;
struct Wart;

// Connector metrics from the diagram font: width two characters, height one.
void updateWartMetrics(int charWidth, int charHeight);
int wartWidth();
int wartHeight();
int oppositeSide(int side); // {2, 3, 0, 1}
bool isVerticalSide(int side);

// The size the connectors are placed in: the block's, the canvas's for the
// opened compound, half the height for a slider.
void wartOwnerSize(const Node* node, int* width, int* height);
// Position of the connector window in its block window; false when its side holds none.
bool calcWartPosition(Wart* wart, int* x, int* y);
int layoutNodeWarts(Node* node);              // nonzero when a connector moved
int moveWart(Wart* wart);                     // nonzero when it moved; its old wires are erased first
void getWartAnchor(Wart* wart, POINT* point); // canvas point where its wires attach
