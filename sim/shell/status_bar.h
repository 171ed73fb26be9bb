// The status bar: a child strip at the bottom of the frame.
#pragma once

#include "platform/types.h"

HWND createStatusBar(HWND frame);
LRESULT StatusProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int statusBarHeight();     // pixels
bool statusBarOutOfDate(); // shown, and of another height
void updateStatusBar();    // repaints at once, clearing a transient message
