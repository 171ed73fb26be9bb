// String utilities on zero-terminated byte strings. They differ from the C
// library's in the points callers rely on: strNCmp treats a prefix as equal,
// strNCpy neither terminates nor pads, strNCat always terminates.
#pragma once

#include <cstddef>

const char* strChr(const char* text, int c);               // first occurrence before the terminator
const char* strRChr(const char* text, int c);              // last occurrence
int strNCmp(const char* a, const char* b, size_t n);       // 0 when either ends first
int strNICmp(const char* a, const char* b, size_t n);      // the same, ASCII letters in upper case
const char* strStr(const char* text, const char* part);    // an empty part matches at the start
bool strIStr(const char* text, const char* part);          // an empty part is in any non-empty text
char* strLwr(char* text);                                  // in place
char* strNCpy(char* target, const char* source, size_t n); // at most n characters, the terminator included
char* strNCat(char* target, const char* source, size_t n); // appends at most n characters, then a terminator
int fullPathName(char* out, size_t outSize, const char* name); // 1, or 0 when the name cannot be resolved
void writeStreamString(const char* text);                      // each character through filePutC
int writeStreamStringEnd(const char* text);                    // the same; returns the terminating character
void* passThrough(void* p);
// A character as a message shows it beside its code: printable ASCII as is, anything else as a
// blank, so the message keeps to one line and a NUL cannot cut it short.
inline int shownChar(int c) {
    return c >= ' ' && c < 127 ? c : ' ';
}
