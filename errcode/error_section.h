// The section of memory that every process loading this library shares: the
// version stamp and the one error value. Its byte layout is fixed, because
// other processes map the same bytes; the value is only ever accessed as one
// aligned 8-byte unit.
#pragma once

#include <atomic>
#include <cstddef>

struct ErrorSection {
    char version[16];  // "104001.071697", NUL-terminated, the rest zero
    double errorValue; // last value a block stored; 0.0 after a fresh start
    char unused[270];  // zero
};

static_assert(offsetof(ErrorSection, version) == 0);
static_assert(offsetof(ErrorSection, errorValue) == 16);
static_assert(offsetof(ErrorSection, unused) == 24);
static_assert(std::atomic_ref<double>::is_always_lock_free);
static_assert(alignof(double) >= std::atomic_ref<double>::required_alignment);

extern const char versionStamp[]; // the stamp, in read-only data

// The section of this process: the shared one once the library is loaded,
// or a private one when no shared section could be had.
ErrorSection* errorSection();
