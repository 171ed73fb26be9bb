// The toolbar: a child strip at the top of the frame.
#pragma once

#include "platform/types.h"

LRESULT ToolbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void customizeToolbarCommand(); // dialog "EDITTOOLBAR"
