// Calls into the real-time I/O library. The library is looked up once, the
// first time any service is wanted; every entry found is kept, so a library
// lacking one service still serves the others. Without the library the
// answers are those of a library without hardware: no unit, no pacing,
// channels never ready, no configuration buffer.
#include "sim/model/realtime.h"

#include "platform/library.h"
#include "sim/model/aux_records.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"

#include <cstdint>

namespace {

// A null entry marks a service that was not found, so each wrapper tests its entry before calling
// it. The signatures must match the library's own, because the lookups cast to them unchecked.
struct RealTimeLibrary {
    bool looked = false;
    int (*unitCount)() = nullptr;
    int (*startTiming)(RtTiming*) = nullptr;
    int (*initChannel)(RtChannel*) = nullptr;
    int (*readChannel)(RtChannel*, double*) = nullptr;
    int (*writeChannel)(RtChannel*, double) = nullptr;
    void (*reportFailure)() = nullptr;
    void (*step)() = nullptr;
    void (*endRun)() = nullptr;
    int (*dataInDialog)(RtChannel*, char*) = nullptr;
    int (*dataOutDialog)(RtChannel*, char*) = nullptr;
    void (*configDialog)() = nullptr;
    char* (*configBuffer)() = nullptr;
    const char* (*info)(int, RtChannel*, int*) = nullptr;
};

RealTimeLibrary rt;

// GetProcAddress reads a pointer whose value fits in 16 bits as an ordinal rather than a name,
// hence the integer cast to a pointer. F is deduced from the field passed, which gives the entry
// its signature; a failed lookup stores null.
template <typename F> void find(HMODULE module, int ordinal, F& entry) {
    entry = reinterpret_cast<F>(GetProcAddress(module, reinterpret_cast<const char*>(uintptr_t(ordinal))));
}

RealTimeLibrary& library() {
    if (rt.looked) return rt;
    // Set before the load, so a failed LoadLibrary is not tried again: later calls return at once
    // with every entry still null.
    rt.looked = true;
    HMODULE module = LoadLibrary("DxmRT32");
    if (!module) return rt;
    find(module, RT_UNIT_COUNT, rt.unitCount);
    find(module, RT_START_TIMING, rt.startTiming);
    find(module, RT_INIT_CHANNEL, rt.initChannel);
    find(module, RT_READ_CHANNEL, rt.readChannel);
    find(module, RT_WRITE_CHANNEL, rt.writeChannel);
    find(module, RT_REPORT_FAILURE, rt.reportFailure);
    find(module, RT_STEP, rt.step);
    find(module, RT_END_RUN, rt.endRun);
    find(module, RT_DATA_IN_DIALOG, rt.dataInDialog);
    find(module, RT_DATA_OUT_DIALOG, rt.dataOutDialog);
    find(module, RT_CONFIG_DIALOG, rt.configDialog);
    find(module, RT_CONFIG_BUFFER, rt.configBuffer);
    rt.info = reinterpret_cast<decltype(rt.info)>(GetProcAddress(module, RT_INFO));
    return rt;
}

RtChannel* channelOf(Node* node) {
    return static_cast<RtChannel*>(node->aux);
}

// The constant false lets the read and write wrappers report and return in one statement.
bool failed() {
    if (library().reportFailure) rt.reportFailure();
    return false;
}

} // namespace

bool realTimeUnitPresent() {
    // The left operand must come first: library() fills rt, and only then may rt be used directly.
    // The other wrappers rely on the same order.
    return library().unitCount && rt.unitCount() != 0;
}

bool realTimeStartRun(double displayStep, bool realTimeMode) {
    if (!library().startTiming) return false;
    RtTiming timing{};
    timing.version = 2;
    timing.realTime = realTimeMode ? 1 : 0;
    timing.displayStep = displayStep;
    // Only an answer of exactly 1 means the unit paces the run; 0, 2 or -1 all give false.
    return rt.startTiming(&timing) == 1;
}

bool realTimeInitNode(Node* node) {
    // A missing entry, a block without a channel record and a zero answer all take the failure
    // path, so the message also appears when the library is absent.
    if (library().initChannel && channelOf(node) && rt.initChannel(channelOf(node))) return true;
    failed();
    winMsg("Cannot initialize real time unit, check installation.");
    return false;
}

bool realTimeRead(Node* node, double* value) {
    // Without the entry or the channel record, *value is left as the caller set it.
    if (library().readChannel && channelOf(node) && rt.readChannel(channelOf(node), value)) return true;
    return failed();
}

bool realTimeWrite(Node* node, double value) {
    if (library().writeChannel && channelOf(node) && rt.writeChannel(channelOf(node), value)) return true;
    return failed();
}

void realTimeStep() {
    if (library().step) rt.step();
}

void realTimeEndRun() {
    if (library().endRun) rt.endRun();
}

int realTimeNodeDialog(Node* node) {
    auto dialog = node->nodeType == BK_RT_DATA_IN ? library().dataInDialog : library().dataOutDialog;
    if (!dialog || !channelOf(node)) return 0;
    // Only the low byte of the answer counts: 0x101 gives 1 and 0x100 gives 0.
    return static_cast<unsigned char>(dialog(channelOf(node), node->name));
}

void realTimeConfigDialog() {
    if (library().configDialog) rt.configDialog();
}

char* realTimeConfigBuffer() {
    return library().configBuffer ? rt.configBuffer() : nullptr;
}

const char* realTimeInfo(int code, Node* node, int* count) {
    // The channel may be null here and is passed on as it is, but node itself must not be null.
    // Without the entry, *count is not written.
    return library().info ? rt.info(code, channelOf(node), count) : nullptr;
}

void realTimeUnitsDialog() {}
