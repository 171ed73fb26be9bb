// Block geometry: how large a block is from its kind, its face text, its
// connector counts and the diagram font's metrics. The sizes are computed
// without any window, so blocks made headless, read from a file or laid out
// before the canvas shows them have the sizes the canvas will give them.
// layoutNode (node_windows.h) applies them through the host, whose headless
// default is sizeNode.
#pragma once

#include "platform/gdi.h"

#include <string>

struct Node;
struct StateBitmap;

int aspectScale(int n);                          // n * aspectY / aspectX of the screen
bool isIconBlockType(int type);                  // drawn as a picture (kinds 32 to 45)
int connectorLength();                           // the stub outside a side with connectors; 0 in display mode
int calcNodeSize(Node* node, const char* label); // width in pixels
// The size layoutNode gives the block; false when the block keeps the size
// it has (a plot, meter, histogram or comment, an opened compound), which it
// still takes while it has none.
bool computeNodeSize(Node* node, int* width, int* height);
// Gives the block the size computeNodeSize gives it when it may take it or
// has none yet; true when the rectangle was sized.
bool sizeNode(Node* node);
// A bezel resized by the user: its frame's size (outside display mode less
// twice the frame thickness) stored in the grid cell stored with it, the
// inverse of its size in computeNodeSize; a size below the frame is stored as 0.
void storeBezelSize(Node* node, int width, int height);
// The widest input plus the widest output port label and the margins; 0
// when no port has a label or the block shows a picture.
int portLabelWidth(Node* node);
// A picture's size on the block, scaled from the grid cell stored with it
// to the current one; the width takes the connector stubs.
int bitmapNodeSize(Node* node, const StateBitmap* bitmap, int* height);
// The rectangle of a text in the diagram font (or a label block's own):
// widened by two character widths (not for a label block) and by the
// connector stub of each side with connectors.
void calcTextRect(Node* node, const char* text, int* width, int* height);
// A transfer function's texts: 0 its numerator and 1 its denominator
// coefficient lists (at most seven numbers, then " ..."; "1" when empty),
// 2 its gain; "0" without its record.
std::string xferFuncText(Node* node, int which);
// A display's matrix input as a table: element (row j, column i) in cell
// (i, j), right-aligned, between grey lines.
void drawMatrixValues(HDC dc, Node* node, const RECT* rect);
