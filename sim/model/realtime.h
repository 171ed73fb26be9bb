// The simulator's side of the outside real-time I/O library DxmRT32. The
// library is loaded on first use; its services are found by ordinal, the
// code generator's text by name. A library that cannot be loaded, or lacks a
// service, counts as one that reports no unit. The real-time blocks hand the
// library their 32-byte channel record, whose name field points at the
// block's 64-byte name buffer; the library's side (ordinals, records) is in
// sim/dravel.h.
#pragma once

#include "sim/dravel.h"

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
