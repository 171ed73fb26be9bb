// Shell services for the model. The start-up directory is the directory of
// the running program, taken once; the control panel and the status bar have
// no window yet, so their services accept their calls and show nothing.
#include "sim/shell/services.h"

#include "platform/paths.h"
#include "sim/model/heap.h"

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

void enableControlPanel(bool) {}

void showStatusMessage(const char*, bool) {}

void beginStatusProgress(int, const char*) {}

void stepStatusProgress(int) {}
