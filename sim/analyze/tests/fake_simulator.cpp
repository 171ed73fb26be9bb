// A simulator of the tests' own for the version gate: it answers the two
// version requests as the test sets them, shows messages through the
// platform's message boxes and counts the wait cursor; nothing else of the
// simulator exists here, so the add-on is loaded with lazy binding and only
// these routines may be reached.
#include "fake_simulator.h"

#include "platform/msgbox.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

int fakeVersion = 20;
int fakeLetter = 'k';
int fakeWaitCursors;
int fakeRequests;

extern "C" __attribute__((visibility("default"))) intptr_t dravelRequest(int code, void*, intptr_t) {
    fakeRequests++;
    if (code == 9) return fakeVersion;
    if (code == 26) return fakeLetter;
    return 0;
}

extern "C" __attribute__((visibility("default"))) int winMsg(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return MessageBox(nullptr, text, "Dravel", MB_OK);
}

extern "C" __attribute__((visibility("default"))) void setWaitCursor(int on) {
    if (on) fakeWaitCursors++;
}
