// The state of the tests' exchange library, which a test reads and sets
// through its export fakeGeneralState.
#pragma once

#include <cstdint>

struct FakeGeneralState {
    char calls[64][16]; // the entry points called, oldest first
    int callCount;
    void* owner;            // InitDLL's argument
    double lastInputs[122]; // the input buffer at the last PassToDravel
    double outputs[122];    // what PassFromDravel copies out
    int32_t passToResult;   // what PassToDravel answers
    int32_t passFromResult; // what PassFromDravel answers
};
