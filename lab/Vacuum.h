// Unit Vacuum: the map between the pumped-chamber panel and the exchange
// for the four vacuum families. Not built yet: the entry points run
// control calls are here and do nothing.
#pragma once

class TMainForm;

void InitVacuumPlus(TMainForm* form);
void ResetVacuumInputs();
void SendVacuumInputs();
void DisplayVacuumOutputs();
