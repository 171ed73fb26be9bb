// The Fonts command's dialog. The diagram font itself is the model's
// (sim/model/diagram_font.h).
#pragma once

void fontDialog(); // has no template yet: does nothing
