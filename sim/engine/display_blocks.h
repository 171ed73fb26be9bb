// Display-value blocks: display, light, animate and lineDraw keep the value,
// state or coordinates their inputs give and ask the editor shell to lay out
// or repaint their windows; the painting itself is the shell's. A display
// block takes a new value only on a refreshing display pass, so the picture
// changes at most once per wall-clock second and once more at the end.
#pragma once

struct Node;

// Set by the run loop for the display pass after a tick of the one-second
// timer and for the last pass of a run; cleared after that pass.
extern bool displayRefresh;
// The one-second timer's request for a refreshing pass, set through
// requestDisplayRefresh; the run loop reads and clears it at display passes.
extern bool displayRefreshRequest;
void requestDisplayRefresh();

int displayBlockFunc(Node* node);
int lightBlockFunc(Node* node);
int animateBlockFunc(Node* node);  // input 1 picks the picture
int lineDrawBlockFunc(Node* node); // inputs 1 to 4 give x1, y1, x2, y2

// The light's state for a value: 0 below "Lower Bound", 1 up to "Upper Bound", else 2.
int lightStateForValue(Node* node, double x);
