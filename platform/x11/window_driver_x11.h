// The X11 window driver: each top-level window is an X window of its window
// size at its screen place, titled with its text; what the window system
// painted into the window's framebuffer is copied into it. Child windows,
// controls and painting stay in the window system.
#pragma once

#include "platform/window_driver.h"

// The driver on the display that DISPLAY names; null when it cannot be opened.
std::unique_ptr<WindowDriver> makeX11WindowDriver();
