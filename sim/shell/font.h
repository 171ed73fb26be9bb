// The diagram font: made at start-up, zoomed by two points a step, chosen
// in the font dialog.
#pragma once

void ensureDiagramFont();
void freeDiagramFonts();
void zoomDiagramFont(int delta); // the signed size + delta
void fontDialog();
