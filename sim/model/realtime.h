// The simulator's side of the outside real-time I/O library DxmRT32. The
// library is loaded on first use; its services are found by ordinal, the
// code generator's text by name. A library that cannot be loaded, or lacks a
// service, counts as one that reports no unit. The real-time blocks hand the
// library their 32-byte channel record (RtChannel, aux_records.h), whose name
// field points at the block's 64-byte name buffer.
#pragma once

#include <cstdint>

struct Node;
struct RtChannel;

// The 16-byte timing record of a run start.
struct RtTiming {
    int16_t version;  // always 2
    uint8_t realTime; // 1 in real-time mode when 1 / timer frequency exceeds the display step
    uint8_t unused[5];
    double displayStep;
};
static_assert(sizeof(RtTiming) == 16, "the library reads 16 bytes");

constexpr int RT_CONFIG_BUFFER_SIZE = 512;
constexpr const char* RT_NO_UNIT_CONFIG = "stub"; // configuration text of a library without hardware

// The library's services by ordinal, with the signature each has.
enum RtOrdinal : int {
    RT_DATA_OUT_DIALOG = 2, // (RtChannel*, char name[64]) -> 1 when changed
    RT_DATA_IN_DIALOG = 3,  // (RtChannel*, char name[64]) -> 1 when changed
    RT_WRITE_CHANNEL = 4,   // (RtChannel*, double) -> nonzero when written
    RT_READ_CHANNEL = 5,    // (RtChannel*, double*) -> nonzero when read
    RT_INIT_CHANNEL = 6,    // (RtChannel*) -> nonzero when ready
    RT_REPORT_FAILURE = 7,  // () after a failed 4, 5 or 6
    RT_END_RUN = 8,         // () at the end of every run
    RT_CONFIG_DIALOG = 10,  // ()
    RT_START_TIMING = 12,   // (RtTiming*) -> 1 when the unit paces the run
    RT_STEP = 13,           // () every step
    RT_UNIT_COUNT = 16,     // () -> nonzero when a unit is present
    RT_CONFIG_BUFFER = 17,  // () -> 512-character buffer or null
};
constexpr const char* RT_INFO = "rtInfo"; // (1 or 5, RtChannel*, int* count) -> text or null

// Start-up: loads the library and asks for a unit.
bool realTimeUnitPresent();
// Run start, when the unit is used: true when the unit paces the run.
bool realTimeStartRun(double displayStep, bool realTimeMode);
// Channel set-up of an rt-DataIn or rt-DataOut block at run start; a failure
// is reported to the library and shown, and the caller abandons the run.
bool realTimeInitNode(Node* node);
// Per-step read and write; a failure is reported to the library.
bool realTimeRead(Node* node, double* value);
bool realTimeWrite(Node* node, double value);
void realTimeStep();
void realTimeEndRun();              // also after an abandoned run
int realTimeNodeDialog(Node* node); // the library's set-up dialog of the block; 1 when changed
void realTimeConfigDialog();
char* realTimeConfigBuffer(); // null when the library has none
const char* realTimeInfo(int code, Node* node, int* count);

// The Real Time units command. The library's own configuration dialog is
// not reached yet, so it shows nothing.
void realTimeUnitsDialog();
