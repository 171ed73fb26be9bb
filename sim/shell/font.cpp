// Diagram font. The size is the diagram state's; zooming changes it and
// repaints the canvas. The font object itself belongs to the canvas's
// drawing, which is not built yet, and the font dialog has no template.
#include "sim/shell/font.h"

#include "sim/model/compounds.h"
#include "sim/model/diagram_state.h"

void ensureDiagramFont() {}

void freeDiagramFonts() {}

void zoomDiagramFont(int delta) {
    storeDiagramFontSize(getDiagramFontSize() + delta);
    invalidateCanvas();
}

void fontDialog() {}
