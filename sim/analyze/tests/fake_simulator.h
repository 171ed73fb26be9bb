// What the fake simulator answers and counts.
#pragma once

extern int fakeVersion;     // REQ_GET_VERSION: version x 10
extern int fakeLetter;      // REQ_GET_VERSION_LETTER
extern int fakeWaitCursors; // setWaitCursor(1) calls
extern int fakeRequests;    // dravelRequest calls
