// The Colors command. Its dialog comes with the dialogs; until then the
// command does nothing.
#include "sim/shell/colors.h"

void colorSettingsCommand() {}
