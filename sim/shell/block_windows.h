// Window procedures of the canvas and block windows.
#pragma once

#include "platform/types.h"

struct Node;

LRESULT CanvasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT NodeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
Node* zoomedBlock(); // the block that fills the canvas, or null
// The model's layout of a block with a window: a zoomed block keeps the
// canvas's size; another takes the geometry's and its window follows, then
// its connectors are placed and it is repainted.
void layoutBlockWindow(Node* node);
