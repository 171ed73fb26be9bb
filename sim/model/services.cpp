// Shared services. The start-up directory is the directory of the running
// program, taken once; the control panel and the status bar are the host's.
#include "sim/model/services.h"

#include "platform/paths.h"
#include "sim/model/heap.h"
#include "sim/model/host.h"

#include <cstdio>

char* scratchBuffer = static_cast<char*>(galloc(SCRATCH_BUFFER_SIZE));

const char* getStartUpDir() {
    static char dir[256];
    if (!dir[0]) std::snprintf(dir, sizeof dir, "%s", programDirectory().c_str());
    return dir;
}

const char* getStartUpDirectory() {
    return getStartUpDir();
}

void enableControlPanel(bool enable) {
    modelHost().enableControlPanel(enable);
}

void showStatusMessage(const char* text, bool longDisplay) {
    modelHost().showStatusMessage(text, longDisplay);
}

void beginStatusProgress(int total, const char* text) {
    modelHost().beginStatusProgress(total, text);
}

void stepStatusProgress(int done) {
    modelHost().stepStatusProgress(done);
}
