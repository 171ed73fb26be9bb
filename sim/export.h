// Marks a routine of the simulator that the libraries it loads may call.
// Every entry point across a library boundary is plain C linkage; the program
// is linked with its symbols exported, the libraries hide their own.
#pragma once

#define DRAVEL_EXPORT extern "C" __attribute__((visibility("default")))
