// The Fonts command. Its dialog comes with the dialogs; until then the
// command does nothing.
#include "sim/shell/font.h"

void fontDialog() {}
