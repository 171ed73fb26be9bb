// The exchange blocks of diagrams. "general.DXin" (no input, one output)
// gives input value Slot of the set the lab handed over; "general.DXout"
// (one input, no output) puts its input into output value Slot. Within a
// display step every DXin reads the same set: the first DXin evaluated after
// a display step takes a whole copy, and the model counts as having read it
// from then on. The DXout blocks fill one local set that is published whole
// at each display step and at the end of a run.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <type_traits>

#include "sim/userblock.h"
#include "standins/general/exchange.h"

// The simulator's OK box, when the library is loaded by it.
extern "C" int winMsg(const char* format, ...) __attribute__((weak));

namespace {

// Broadcast events of the run loop that the blocks act on.
constexpr int EVENT_DISPLAY_STEP = 4025;
constexpr int EVENT_RUN_START = 4026;

double modelInputs[EXCHANGE_BUFFER_SIZE];
bool inputsTaken; // modelInputs holds this display step's set
double modelOutputs[EXCHANGE_BUFFER_SIZE];
bool outputsWritten;              // a DXout ran since the last publication
std::set<const double*> reported; // parameter blocks whose bad slot was shown this run

// The element of a valid slot; 0 (and a message once a run) for any other.
int element(const double* param, const char* block) {
    double slot = param ? param[0] : NAN;
    if (std::isfinite(slot) && slot >= 0 && slot <= EXCHANGE_SLOTS - 1 && slot == std::floor(slot))
        return int(slot) + 1;
    if (reported.insert(param).second) {
        const char* format = "%s: Slot %g is not a whole number from 0 to 120; the block gives 0";
        if (winMsg) {
            winMsg(format, block, slot);
        } else {
            fprintf(stderr, format, block, slot);
            fputc('\n', stderr);
        }
    }
    return 0;
}

void takeInputs() {
    ExchangeSection* s = exchangeSection();
    uint64_t sequence = 0;
    // A set another process holds too long leaves the last one in use.
    if (readSet(s->inputs, modelInputs, &sequence)) storeWord(s->taken, sequence);
    inputsTaken = true;
}

void publishOutputs() {
    if (!outputsWritten) return;
    writeSet(exchangeSection()->outputs, modelOutputs);
    outputsWritten = false;
}

// A value from outside that is not a number, or not finite, counts as 0.
double finiteOrZero(double v) {
    return std::isfinite(v) ? v : 0.0;
}

intptr_t answer(int code, intptr_t capabilities) {
    return code == EVT_BLOCK_INIT ? capabilities : 0;
}

} // namespace

USERBLOCK_EXPORT void dxmEvent(int code, int, int) {
    if (code == EVENT_RUN_START) {
        reported.clear();
        inputsTaken = false;
    } else if (code == EVENT_DISPLAY_STEP) {
        publishOutputs();
        inputsTaken = false;
    } else if (code == EVT_SIM_END) {
        publishOutputs();
    }
}

// ---- DXin ----

USERBLOCK_EXPORT void DXin(double* param, double*, double* outSig) {
    int e = element(param, "general.DXin");
    if (e && !inputsTaken) takeInputs();
    outSig[0] = e ? finiteOrZero(modelInputs[e]) : 0.0;
}

USERBLOCK_EXPORT int DXinPA(int16_t* info) {
    info[0] = 1;
    return sizeof(double);
}

USERBLOCK_EXPORT void DXinPI(double* param) {
    param[0] = 0.0;
}

USERBLOCK_EXPORT const char* DXinPC(double*) {
    return "Slot";
}

USERBLOCK_EXPORT intptr_t DXinEvent(HWND, int code, int, void*) {
    return answer(code, 0);
}

// ---- DXout ----

USERBLOCK_EXPORT void DXout(double* param, double* inSig, double*) {
    int e = element(param, "general.DXout");
    if (!e) return;
    modelOutputs[e] = finiteOrZero(inSig[0]);
    outputsWritten = true;
}

USERBLOCK_EXPORT int DXoutPA(int16_t* info) {
    info[0] = 1;
    return sizeof(double);
}

USERBLOCK_EXPORT void DXoutPI(double* param) {
    param[0] = 0.0;
}

USERBLOCK_EXPORT const char* DXoutPC(double*) {
    return "Slot";
}

// Evaluated although nothing in the diagram depends on it.
USERBLOCK_EXPORT intptr_t DXoutEvent(HWND, int code, int, void*) {
    return answer(code, USERBLOCK_ALWAYS_EVALUATE);
}

static_assert(std::is_same_v<decltype(&DXin), UserBlockFunc>);
static_assert(std::is_same_v<decltype(&DXinPA), UserBlockParamSizeFunc>);
static_assert(std::is_same_v<decltype(&DXinPI), UserBlockParamInitFunc>);
static_assert(std::is_same_v<decltype(&DXinPC), UserBlockPromptFunc>);
static_assert(std::is_same_v<decltype(&DXout), UserBlockFunc>);
static_assert(std::is_same_v<decltype(&DXinEvent), UserBlockEventFunc>);
static_assert(std::is_same_v<decltype(&DXoutEvent), UserBlockEventFunc>);
