// Colour settings. The colour brushes are made by the canvas when it paints;
// until then there is nothing to load or free, and the setup dialog has no
// template yet.
#include "sim/shell/colors.h"

void loadColorSettings() {}

void freeColorResources() {}

void colorSettingsCommand() {}
