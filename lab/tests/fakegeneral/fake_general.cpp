// An exchange library for the lab's tests: the three entry points of the
// real one, logging each call in order with what it was given, answering
// with the results and the output set a test puts in its state.
#include "lab/tests/fakegeneral/fake_general.h"

#include <cstring>

namespace {

FakeGeneralState state{{}, 0, nullptr, {}, {}, 1, 0};

void log(const char* name) {
    if (state.callCount < 64) std::strncpy(state.calls[state.callCount++], name, 15);
}

} // namespace

extern "C" __attribute__((visibility("default"))) FakeGeneralState* fakeGeneralState() {
    return &state;
}

extern "C" __attribute__((visibility("default"))) int32_t InitDLL(void* owner) {
    log("InitDLL");
    state.owner = owner;
    return 1;
}

extern "C" __attribute__((visibility("default"))) int32_t PassToDravel(double* buffer) {
    log("PassToDravel");
    std::memcpy(state.lastInputs, buffer, sizeof state.lastInputs);
    return state.passToResult;
}

extern "C" __attribute__((visibility("default"))) int32_t PassFromDravel(double* buffer) {
    log("PassFromDravel");
    std::memcpy(buffer, state.outputs, sizeof state.outputs);
    return state.passFromResult;
}
