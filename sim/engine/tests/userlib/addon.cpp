// An add-on of our own for the request tests: it reaches the simulator only
// through the request entry points, as a real add-on does, and its block
// function Reenter issues a chosen request from inside its own evaluation.
#include "sim/dravel.h"

static int reentryCode;        // request issued by Reenter; 0 none, -1 the internal request 1
static intptr_t reentryResult; // its answer at the last evaluation
static int reentryCalls;

USERBLOCK_EXPORT intptr_t addonRequest(int code, void* pointer, intptr_t argument) {
    return dravelRequest(code, pointer, argument);
}

// The record form, with an argument that must never be read.
USERBLOCK_EXPORT intptr_t addonRecordRequest(int code, void* pointer) {
    DxmRequest record{code, nullptr, intptr_t(0x5A5A5A5A)};
    return dxmRequest(&record, pointer);
}

USERBLOCK_EXPORT int addonInternalRequest(int code, int version) {
    return draVelInternalRequest(code, version);
}

USERBLOCK_EXPORT void addonSetReentry(int code) {
    reentryCode = code;
    reentryResult = 0;
    reentryCalls = 0;
}

USERBLOCK_EXPORT intptr_t addonReentryResult() {
    return reentryResult;
}

USERBLOCK_EXPORT int addonReentryCalls() {
    return reentryCalls;
}

// out1 = in1; the chosen request is issued first.
USERBLOCK_EXPORT void Reenter(double*, double* inSig, double* outSig) {
    reentryCalls++;
    if (reentryCode > 0) reentryResult = dravelRequest(reentryCode, nullptr, 0);
    if (reentryCode < 0) reentryResult = draVelInternalRequest(1, DRAVEL_REQUEST_VERSION);
    outSig[0] = inSig[0];
}

// A block whose snap event asks for a snap again, at most 50 times deep.
static int snapEvents;

USERBLOCK_EXPORT int addonSnapEvents() {
    return snapEvents;
}

USERBLOCK_EXPORT void SnapAgain(double*, double* inSig, double* outSig) {
    outSig[0] = inSig[0];
}

USERBLOCK_EXPORT intptr_t SnapAgainEvent(HWND, int code, int, void*) {
    if (code == EVT_SNAP_STATES && ++snapEvents < 50) dravelRequest(REQ_SNAP_STATES, nullptr, 0);
    return code == EVT_ADD_CONNECTOR || code == EVT_REMOVE_CONNECTOR ? 1 : 0;
}

// A block table built from the public header alone, registered as an add-on
// registers its blocks.
USERBLOCK_EXPORT intptr_t addonRegisterMenu() {
    static UserBlockDesc table[] = {
        {"Registered Block", "dravel_test_addon.Reenter", 1, 1, 0, "Passes its input"},
        {nullptr, nullptr, 0, 0, 0, nullptr}};
    return dravelRequest(REQ_SET_USER_MENU, table, 1);
}
