// Whether a simulation run is in progress, and how to abandon it.
#pragma once

bool isSimRunning();
void abortSimulation(); // ends a running simulation at once (panic, fatal errors)
