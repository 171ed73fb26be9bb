// The top row a control that scrolls by whole rows shows after a vertical
// scroll bar's WM_VSCROLL: a row for the arrows, a box of rows for the
// track, the thumb's row while it is dragged and where it is let go. Other
// codes leave the top row as it is; the control clamps the result.
#pragma once

#include "platform/window.h"

inline int RowAfterScroll(WPARAM wParam, int topRow, int visibleRows) {
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        return topRow - 1;
    case SB_LINEDOWN:
        return topRow + 1;
    case SB_PAGEUP:
        return topRow - visibleRows;
    case SB_PAGEDOWN:
        return topRow + visibleRows;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return int(HIWORD(wParam));
    default:
        return topRow;
    }
}
