// Window procedures of the canvas and block windows.
#pragma once

#include "platform/types.h"

struct Node;

LRESULT CanvasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT NodeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
Node* zoomedBlock(); // the block that fills the canvas, or null
