// The one-second clock: the seconds follow the timer's time, and each tick
// asks the next display pass of a run to refresh the display blocks.
#include "sim/shell/dialog_boxes.h"

#include "platform/window.h"
#include "sim/engine/display_blocks.h"

#include <gtest/gtest.h>

TEST(Clock, ATickSetsTheSecondsAndAsksForARefresh) {
    displayRefreshRequest = false;
    dxmTimerProc(nullptr, WM_TIMER, 0, 5400);
    EXPECT_EQ(getClockSeconds(nullptr), 5);
    EXPECT_TRUE(displayRefreshRequest);
}
