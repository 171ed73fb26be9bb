// The Colors command. The colour table itself is the model's
// (sim/model/diagram_colors.h).
#pragma once

void colorSettingsCommand(); // the Color Selection dialog has no template yet: does nothing
