// The frame title: kept as text, and shown on the frame window once it exists.
#include "sim/shell/window_title.h"

#include "platform/window.h"
#include "sim/shell/startup.h"

#include <cstdio>

namespace {
char frameTitle[256];
}

void setFrameTitle(const char* text) {
    std::snprintf(frameTitle, sizeof frameTitle, "%s", text);
    if (frameWindow) SetWindowText(frameWindow, frameTitle);
}

const char* getFrameTitle() {
    return frameTitle;
}
