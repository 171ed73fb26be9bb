// Block windows: a child window of the canvas for every block of the shown
// level, made by kind (a framed window for the display blocks and comments,
// one window for the others), and their window procedures.
#pragma once

#include "platform/types.h"

struct Node;

constexpr int COMMENT_TEXT_LIMIT = 8000; // characters of a comment's edit control

LRESULT CanvasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT NodeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The window of a block by its kind, its connector windows and its layout;
// "Out of windows, close other applications" when none can be made.
void createBlockWindow(Node* node);
void destroyBlockWindow(Node* node); // the window and its connector windows; win becomes null
void showBlockWindow(Node* node);    // made when missing, else shown; then taken out of the clip
void freezeNodeWindow(Node* node);   // redrawing off
void thawNodeWindow(Node* node);     // on again; display windows disabled while the diagram is locked
void freezeBlockWindows();
void thawBlockWindows();
Node* nodeOfWindow(HWND window); // the block a block window (or its inner window) shows, or null
HWND innerWindow(Node* node);    // the inner window of a framed block, else null
// A comment's text from its edit control into its record; null when empty.
const char* fetchCommentText(Node* node);

Node* zoomedBlock();  // the block that fills the canvas, or null
Node* draggedBlock(); // the block being dragged alone, or null
bool isDraggingSelection();
// The model's layout of a block with a window: a zoomed block keeps the
// canvas's size; another takes the geometry's and its window follows, then
// its connectors are placed and it is repainted.
void layoutBlockWindow(Node* node);
// Moves the block's window to its rectangle (snapped to the grid), except a zoomed plot.
void syncNodeWindowPos(Node* node);
