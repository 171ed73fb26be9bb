// Block geometry: how large a block is from its kind, its face text, its
// connector counts and the diagram font's metrics. The sizes are computed
// without any window, so blocks made headless, read from a file or laid out
// before the canvas shows them have the sizes the canvas will give them.
// layoutNode (node_windows.h) applies them through the host, whose headless
// default is sizeNode.
#pragma once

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
