// The modeless control panel.
#pragma once

void toggleControlPanel(); // closes it when open, else opens it from "controlPanel"
