// Canvas drawing tools. The canvas module that paints with them is not
// built yet, so the tables hold their colours and widths only; the swap of
// the blue pen is real because the frame's Alt+F10 shows its effect.
#include "sim/shell/canvas.h"

#include "platform/gdi.h"

namespace {
COLORREF bluePen = RGB(0, 0, 255);
}

void createPenBrushTable() {
    bluePen = RGB(0, 0, 255);
}

void rebuildPenTables() {}

void deletePenTables() {}

void deleteCanvasRegions() {}

void swapBlueCyanPen() {
    bluePen = bluePen == RGB(0, 0, 255) ? RGB(0, 255, 255) : RGB(0, 0, 255);
    rebuildPenTables();
}

unsigned long fixedBluePenColor() {
    return bluePen;
}

void updateConnectorMetrics() {}

void refreshNodeWires(Node*, void*) {}
