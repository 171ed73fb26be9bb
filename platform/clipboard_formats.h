// Clipboard format numbers: the standard ones and those registered by name
// (0xC000 upward, one number per name whatever its letter case), which the
// clipboard and DDE share so that a format travels between programs by
// its name.
#pragma once

#include "platform/types.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;
constexpr UINT CF_DIB = 8;
constexpr UINT FIRST_REGISTERED_FORMAT = 0xC000;

// The number of a named format, registering it the first time; 0 for an
// empty name or one longer than 255 characters, or when the range is full.
UINT RegisterClipboardFormat(const char* name);
// Copies the name of a registered format (at most max - 1 characters and a
// NUL); its length, or 0 for a format that is not registered.
int GetClipboardFormatName(UINT format, char* name, int max);
