// The frame title: kept as text, and shown by the host once it has a frame.
#include "sim/model/window_title.h"

#include "sim/model/host.h"

#include <cstdio>

namespace {
char frameTitle[256];
}

void setFrameTitle(const char* text) {
    std::snprintf(frameTitle, sizeof frameTitle, "%s", text);
    modelHost().showFrameTitle(frameTitle);
}

const char* getFrameTitle() {
    return frameTitle;
}
