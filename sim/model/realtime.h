// The simulator's side of the outside real-time I/O library DxmRT32. The
// library is loaded on first use and each of its services is found by name
// (the names below stand for the library's ordinals); a library that cannot
// be loaded, or lacks a service, counts as one that reports no unit. The
// real-time blocks hand the library their 32-byte channel record (RtChannel,
// aux_records.h) whose name field points at the block's 64-byte name buffer.
#pragma once

#include <cstdint>

struct Node;
struct RtChannel;

// The 16-byte timing record of a run start.
struct RtTiming {
    int16_t version;       // always 2
    uint8_t realTime;      // 1 in real-time mode when 1 / timer frequency exceeds the display step
    uint8_t unused[5];
    double displayStep;
};
static_assert(sizeof(RtTiming) == 16, "the library reads 16 bytes");

constexpr int RT_CONFIG_BUFFER_SIZE = 512;
constexpr const char* RT_NO_UNIT_CONFIG = "stub"; // configuration text of a library without hardware

// Exported names of the library's services, with the ordinal each stands for.
#define RT_UNIT_COUNT "rtUnitCount"         // 16: () -> nonzero when a unit is present
#define RT_START_TIMING "rtStartTiming"     // 12: (RtTiming*) -> 1 when the unit paces the run
#define RT_INIT_CHANNEL "rtInitChannel"     // 6: (RtChannel*) -> nonzero when ready
#define RT_READ_CHANNEL "rtReadChannel"     // 5: (RtChannel*, double*) -> nonzero when read
#define RT_WRITE_CHANNEL "rtWriteChannel"   // 4: (RtChannel*, double) -> nonzero when written
#define RT_REPORT_FAILURE "rtReportFailure" // 7: () after a failed 4, 5 or 6
#define RT_STEP "rtStep"                    // 13: () every step
#define RT_END_RUN "rtEndRun"               // 8: () at the end of every run
#define RT_DATA_IN_DIALOG "rtDataInDialog"  // 3: (RtChannel*, char name[64]) -> 1 when changed
#define RT_DATA_OUT_DIALOG "rtDataOutDialog" // 2: (RtChannel*, char name[64]) -> 1 when changed
#define RT_CONFIG_DIALOG "rtConfigDialog"   // 10: ()
#define RT_CONFIG_BUFFER "rtConfigBuffer"   // 17: () -> 512-character buffer or null
#define RT_INFO "rtInfo"                    // (1 or 5, RtChannel*, int* count) -> text or null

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
void realTimeEndRun(); // also after an abandoned run
int realTimeNodeDialog(Node* node); // the library's set-up dialog of the block; 1 when changed
void realTimeConfigDialog();
char* realTimeConfigBuffer();       // null when the library has none
const char* realTimeInfo(int code, Node* node, int* count);
