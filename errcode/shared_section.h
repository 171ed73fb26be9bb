// A section of memory shared by every process of this user that loads one of
// our libraries: the error-code library's error value, the exchange library's
// value sets. Each section is a POSIX shared-memory object named
// "/<base>-<uid>" (with "-<tag>" appended when the environment variable the
// library names holds a tag of letters, digits, '-' and '_', so that test runs
// do not share the user's section), mode 0600.
//
// The object is checked on the descriptor that opened it, before any lock is
// taken, so that nobody else can make a load wait:
//  - an object of another user is refused with one line on standard error,
//    and the process keeps its own private memory;
//  - an object of this user that others may open is left over from an older
//    build or tampered with: it is removed and made afresh;
//  - the locks below are waited for a bounded time only; a loader that does
//    not get one in time says so and stays private too.
//
// Who has the section attached is told by flock() on the object, not by a
// count in it, so a process that dies without detaching cannot keep old
// contents alive:
//   1. Every loader opens (or creates) the object and tries an exclusive lock
//      without waiting. Getting it means no live process holds the section:
//      the loader sizes it, writes it afresh and turns its lock into a shared
//      one. Otherwise it waits (bounded) for a shared lock, which it gets once
//      a first loader has finished writing.
//   2. Every attached process holds its shared lock until it detaches (a
//      crash drops it too). A process that can turn its lock exclusive at
//      detach is the last one and unlinks the object.
//   3. A loader that opened the object just before the last one unlinked it
//      finds it unlinked once it holds its lock, and starts over.
// So the contents live exactly as long as some process has the section
// attached, and an attach after the last detach starts afresh.
#pragma once

#include <cstddef>

// What one library's section is.
struct SharedSectionKind {
    const char* base;        // "QORError", "dravel-general"
    const char* tagVariable; // the environment variable of the test tag
    size_t size;
    void (*fresh)(void* memory);                       // writes the initial contents
    void (*refuse)(const char* name, const char* why); // says why the section is not used
};

struct SharedSection {
    void* memory = nullptr; // the mapping; null while not attached
    size_t size = 0;
    int fd = -1;         // the locked object
    char name[192] = {}; // "/<base>-<uid>[-<tag>]"
};

// Attaches the section; false when no shared section could be had (the
// caller then keeps private memory, and refuse has said why).
bool attachSharedSection(SharedSection& section, const SharedSectionKind& kind);
// Lets the section go; the last process to detach removes the object.
void detachSharedSection(SharedSection& section);
