// The main frame's title text. The model builds it for the level shown;
// until the frame window exists the text is only kept here.
#pragma once

void setFrameTitle(const char* text);
const char* getFrameTitle();
