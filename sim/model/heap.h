// The simulator heap and panic: every block, connector, list, matrix and
// record is allocated here, and add-ons and user-function libraries allocate
// through the same exports, so what crosses the boundary has one owner.
#pragma once

#include "sim/dravel.h"

#include <cstddef>

// What panic throws: the recovery point of the message loop and the test
// harness catch it. Code 1 is out of memory, 3 also closes the main window,
// 7 comes from the global block table.
struct PanicError {
    int code;
};

// Accounting, for tests and benchmarks: bytes and blocks currently in use.
struct HeapUsage {
    size_t bytesInUse;  // usable bytes of blocks handed out and not freed
    size_t blocksInUse; // blocks handed out and not freed
    size_t arenaCount;  // arenas taken from the system
};
HeapUsage heapUsage();

// Makes the arena allocation fail after the given number of further arenas
// (-1: never), so tests can drive the out-of-memory path.
void setHeapArenaLimit(long arenasLeft);
