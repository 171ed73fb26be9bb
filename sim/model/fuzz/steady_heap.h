// The check every fuzz target of the simulator makes: the first run of an
// input may leave lists and tables grown for good, so a second run of the
// same text must find the heap exactly as the first left it.
#pragma once

#include "sim/model/compounds.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Runs the input twice through runOnce, which answers the heap blocks in
// use afterwards, and aborts when the second run leaves a different count.
template <class Run>
int runTwiceOnASteadyHeap(const char* target, const uint8_t* data, size_t size, Run runOnce) {
    static bool ready = (makeTopCompound(), true);
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t first = runOnce(text);
    size_t second = runOnce(text);
    if (second != first) {
        std::fprintf(stderr, "%s: %zu heap blocks in use after a second run, %zu after the first\n", target,
                     second, first);
        std::abort();
    }
    return 0;
}
