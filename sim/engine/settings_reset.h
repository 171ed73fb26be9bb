// Resetting the simulation settings for a new or newly read diagram. The
// settings records are the model's (sim/model/sim_settings.h); the reset
// belongs to the engine because it also drops the last run's preparation.
#pragma once

#include "sim/model/sim_settings.h"

// A new diagram, and one about to be read: the template copied again (the
// top-level compound and the editor state kept), then resetSimSettings, so
// nothing of the previous diagram's settings (title, comment, checkpoint,
// Auto Restart, seed) reaches the next one.
void newDiagramSimSettings();
// Before a diagram is read and when a new one is made: the run lists and
// conversion blocks of the last preparation go, the profile's range, step
// and method return, and the step and error limits go back to their
// defaults. The seed, the texts and the other option bytes are kept.
void resetSimSettings();
