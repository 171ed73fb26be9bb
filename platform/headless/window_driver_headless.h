// The headless window driver: a fixed 1024 x 768 desktop, no real windows,
// input only from the test injection, time from the test clock.
#pragma once

#include "platform/window_driver.h"

std::unique_ptr<WindowDriver> makeHeadlessWindowDriver();
