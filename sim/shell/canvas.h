// The diagram canvas's drawing tools as the frame and the commands use them:
// the fixed pen and brush table, the diagram pen table, the connector
// metrics and the canvas regions.
#pragma once

void createPenBrushTable(); // the fixed table, with the default wire pens selected
void rebuildPenTables();    // both tables again (pen width, colours), wire pens selected
void deletePenTables();
void deleteCanvasRegions(); // the two connector shapes and the clip region
void swapBlueCyanPen();     // the fixed table's solid blue pen: blue <-> cyan (anything else becomes blue)
unsigned long fixedBluePenColor();
void updateConnectorMetrics();
void refreshNodeWires(struct Node* node, void*); // redraws a block's wires
