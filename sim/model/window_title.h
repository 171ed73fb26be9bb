// The main frame's title text. The model builds it for the level shown;
// the host shows it on its frame window (host.h).
#pragma once

void setFrameTitle(const char* text);
const char* getFrameTitle();
