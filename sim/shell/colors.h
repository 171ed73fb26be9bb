// The colour settings of the diagram.
#pragma once

void loadColorSettings(); // from the settings and the system colours
void freeColorResources();
void colorSettingsCommand(); // the colour setup dialog
