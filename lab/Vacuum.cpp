/*
 * Gives the four entry points empty bodies, so calls change nothing.
 */
#include "lab/Vacuum.h"

void InitVacuumPlus(TMainForm*) {}
void ResetVacuumInputs() {}
void SendVacuumInputs() {}
void DisplayVacuumOutputs() {}
