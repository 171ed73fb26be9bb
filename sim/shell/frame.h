// The window classes of the simulator and its main frame window: the frame's
// three children and their layout, the placement kept in the settings,
// menu help in the status bar, and closing (refused while a run is going on).
#pragma once

#include "platform/accelerators.h"
#include "platform/types.h"

// The classes, in order; false at the first that fails to register.
bool registerWindowClasses(HINSTANCE instance);

LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The placement keys (maximized, winX, winY, winW, winH) into framePlacement,
// a place off the right or bottom of the desktop moved back onto it.
void readFramePlacement();
// Shows the frame as start-up chooses (minimized, maximized, or as asked).
void showFrame(int showCommand);

HACCEL frameAccelerators(); // the table "Dravel" loaded by the frame; null before
HWND getStatusWindow();
HWND getToolbarWindow();

constexpr int TOOLBAR_HEIGHT = 29;

// The frame's layout for a client area of that size.
void layoutFrame(int width, int height);
