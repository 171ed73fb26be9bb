// The frame title, kept as text until the frame window exists.
#include "sim/shell/window_title.h"

#include <cstdio>

namespace {
char frameTitle[256];
}

void setFrameTitle(const char* text) {
    std::snprintf(frameTitle, sizeof frameTitle, "%s", text);
}

const char* getFrameTitle() {
    return frameTitle;
}
