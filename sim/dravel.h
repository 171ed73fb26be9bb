// The request interface of the simulator for add-ons and user libraries:
// the numbered requests, the records they exchange and the three entry
// points that serve them. Both sides build from this header, so its types
// are the ABI: plain C linkage, anything that may carry an address as a
// pointer or intptr_t, the integer fields of records as int32_t. Every
// request runs synchronously inside the caller's call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/userblock.h"

// Request codes. "block" is the pointer read as a block; a pointer that is
// not a live block of the diagram is answered 0 (or -1 where the code's
// result is always -1) without being touched.
enum DravelRequestCode {
    REQ_GET_CONSTRAINT_ERRORS = 1, // double[constraints]: the Newton-Raphson errors; 0
    REQ_GET_UNKNOWNS = 2,          // double[unknowns]: their outputs; 0
    REQ_SET_UNKNOWNS = 3,          // double[unknowns]: next iteration, new outputs; 0
    REQ_GET_SOLVER_SIZES = 4,      // double[5]: constraints, unknowns, relaxation, limit, tolerance; 0
    REQ_EVALUATE_ONCE = 5,         // one evaluation as a step does it; 0
    REQ_GET_UNKNOWN_INPUTS = 6,    // double[unknowns]: their input 1; 0
    REQ_SET_USER_MENU = 7,         // (UserBlockDesc table, flag): registers block rows; -1
    REQ_RESTORE_STATES = 8,        // selected linear-system blocks get their saved outputs; 0
    REQ_GET_VERSION = 9,           // 20
    REQ_GET_PARAMS = 10,           // block: its parameter array
    REQ_SET_CONNECTOR_COUNTS = 11, // block, inputs | outputs << 16; 0
    REQ_GET_GLOBAL_CONSTRAINT_VALUES = 12, // double[]: input 1 of each global constraint; 0
    REQ_GET_GLOBAL_CONSTRAINT_BOUNDS = 13, // (double[] upper, double[] lower as the argument); -1
    REQ_GET_COST_VALUES = 14,              // double[]: input 1 of each cost block; 0
    REQ_GET_PARAM_UNKNOWNS = 15,           // double[]: outputs of the parameter unknowns; 0
    REQ_GET_PARAM_UNKNOWN_BOUNDS = 16,     // (double[] upper, double[] lower as the argument); -1
    REQ_GET_PARAM_UNKNOWN_INPUTS = 17,     // double[]: their input 1; 0
    REQ_SET_PARAM_UNKNOWNS = 18,           // double[]: next iteration, new outputs; 0
    REQ_OPTIMIZER_RUN = 19,                // one run in optimize mode: its stop code; else 0
    REQ_GET_OPTIMIZER_INFO = 20,           // (OptimizerInfo*, 16); 0, -1 for null or another size
    REQ_GET_SIM_INFO = 21,                 // (SimInfo*, bytes up to 48); 0, -1 for null or a negative size
    REQ_REMOVE_BLOCK_MENU_ITEM = 22,       // block type name; 0
    REQ_GET_STARTUP_DIR = 23,              // the start-up directory text
    REQ_SET_CONNECTOR_LABEL = 24,          // block, ConnectorLabelRequest*; -1
    REQ_SNAP_STATES = 25,                  // the Snap States command; -1
    REQ_GET_VERSION_LETTER = 26,           // 'k'
    REQ_CLEAR_BLOCK_ERROR = 27,            // block or null for the current one; 0
    REQ_GET_CONNECTOR_COUNT = 28,          // block, nonzero for inputs: the count
    REQ_GET_BLOCK_POSITION = 29,           // block: left | top << 16; 0 for none
    REQ_MOVE_BLOCK = 30,                   // block, x | y << 16 (signed each); 0
    REQ_SET_CONNECTOR_MARK = 31,           // block, port << 16 (+ input, - output) | character; -1
    REQ_GET_FRAME_WINDOW = 32,             // the main frame window
    REQ_RESIZE_PARAMS = 33,     // user-function block or null for the current one, bytes: new param
    REQ_GET_INPUTS = 34,        // user-function block: inputs (at most 64 doubles) or Signal*[]
    REQ_GET_OUTPUTS = 35,       // user-function block: outputs (at most 200 doubles) or Signal[]
    REQ_GET_CURRENT_BLOCK = 36, // the block being evaluated
    REQ_IS_RUNNING = 37,        // a run is in progress
};

constexpr int DRAVEL_REQUEST_VERSION = 20;      // the answer to REQ_GET_VERSION: version x 10
constexpr int DRAVEL_VERSION_LETTER = 'k';      // the answer to REQ_GET_VERSION_LETTER
constexpr int DRAVEL_REQUEST_MAX_INPUTS = 64;   // doubles REQ_GET_INPUTS gives at most
constexpr int DRAVEL_REQUEST_MAX_OUTPUTS = 200; // doubles REQ_GET_OUTPUTS gives at most

// A request as a record, for dxmRequest.
struct DxmRequest {
    int32_t code;
    void* pointer;
    intptr_t argument;
};

// What REQ_GET_SIM_INFO copies out: 48 bytes, a layout shared with other
// processes. Bytes the table calls not written keep what the caller had.
struct SimInfo {
    float version;        // 0: settings version, 2.0
    uint8_t unused4[4];   // 4: not written
    double rangeStart;    // 8
    double stepSize;      // 16
    double rangeEnd;      // 24
    double currentTime;   // 32
    uint8_t options;      // 40: bits 0 and 1 of the view flags; bit 3 retain state; others kept
    uint8_t unused41;     // 41: not written
    uint8_t autoRestart;  // 42
    uint8_t notifySimEnd; // 43
    uint8_t methodIndex;  // 44: 0 Euler ... 6 backward Euler
    uint8_t padding[3];   // 45
};
static_assert(sizeof(SimInfo) == 48 && offsetof(SimInfo, rangeStart) == 8 &&
              offsetof(SimInfo, options) == 40 && offsetof(SimInfo, methodIndex) == 44);

// What REQ_GET_OPTIMIZER_INFO copies out: 16 bytes.
struct OptimizerInfo {
    double errorTolerance;
    int32_t maxIterations;
    int32_t runCount;
};
static_assert(sizeof(OptimizerInfo) == 16);

// The argument of REQ_SET_CONNECTOR_LABEL, passed by address.
struct ConnectorLabelRequest {
    int32_t port;
    const char* text;
    uint8_t isInput;
};

// A request by code: the result is an integer or an address, per code.
extern "C" __attribute__((visibility("default"))) intptr_t dravelRequest(int code, void* pointer,
                                                                         intptr_t argument);
// The requests handled from a record; the data pointer is the second argument.
extern "C" __attribute__((visibility("default"))) intptr_t dxmRequest(DxmRequest* record, void* pointer);
// Code 1 prepares a linearization and checks the add-on's version (x 10):
// 1 when it matches, 0 after a warning when not; other codes 0.
extern "C" __attribute__((visibility("default"))) int draVelInternalRequest(int code, int version);
