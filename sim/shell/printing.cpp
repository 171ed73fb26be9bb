// Printing. The printer dialogs have no template yet, so a print request
// ends as a cancelled print dialog does.
#include "sim/shell/printing.h"

void printDiagram(Node*) {}

void pageSetupCommand() {}
