// The add-on libraries. linsys32 is looked for once, beside the program and
// along the library path; a missing add-on handles nothing. Diagram filters
// and further add-ons named in the settings are not loaded by this build.
#include "sim/shell/addons.h"

#include "platform/library.h"
#include "sim/engine/optimizer.h"

namespace {

using AnalyzeInit = int (*)(HWND);
using AnalyzeCmd = int (*)(int);
using SelLinRefPoint = void (*)(void*);

HMODULE linsys;
bool looked;
AnalyzeInit analyzeInit;
AnalyzeCmd analyzeCmd;
SelLinRefPoint selLinRefPoint;

void findAddOn() {
    if (looked) return;
    looked = true;
    linsys = LoadLibrary("linsys32");
    if (!linsys) return;
    analyzeInit = reinterpret_cast<AnalyzeInit>(GetProcAddress(linsys, "analyzeInit"));
    analyzeCmd = reinterpret_cast<AnalyzeCmd>(GetProcAddress(linsys, "analyzeCmd"));
    selLinRefPoint = reinterpret_cast<SelLinRefPoint>(GetProcAddress(linsys, "selLinRefPoint"));
}

} // namespace

int analyzeMenuPresent;

int callAnalyzeInit(HWND frame) {
    findAddOn();
    return analyzeInit ? analyzeInit(frame) : 0;
}

int callAnalyzeCmd(int commandId) {
    findAddOn();
    return analyzeCmd ? analyzeCmd(commandId & 0xFFFF) : 0;
}

void callSelLinRefPoint(void* target) {
    findAddOn();
    if (selLinRefPoint) selLinRefPoint(target);
}

void freeAddonDlls() {
    if (linsys) FreeLibrary(linsys);
    linsys = nullptr;
    analyzeInit = nullptr;
    analyzeCmd = nullptr;
    selLinRefPoint = nullptr;
    looked = false;
    unloadOptimizerDll();
}
