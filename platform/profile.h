// Settings files (INI) with the semantics of the Windows private-profile
// functions: sections and keys compare without regard to case, the first
// match wins, the order of everything in the file is kept, and a missing
// file reads as empty. A file named without a directory ("dravel.ini") lives
// in settingsDirectory(); any other name goes through resolvePath.
// Files are written with CR LF and read with LF or CR LF. A save writes a
// temporary file beside the old one, checks every write and then renames it
// over, so a failed save leaves the previous file as it was.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <string>

// Copies the value of key in section to buffer (at most size - 1 characters
// and a NUL) and returns the characters copied; a missing key gives the
// default (null reads as ""). A null key lists the keys of the section, a
// null section the names of the sections: each followed by a NUL, the list
// by one more; a list cut short ends in two NULs and returns size - 2.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                              DWORD size, const char* file);
// The value read as a decimal integer (a leading sign and digits; what
// follows is ignored, no digits give 0), or the default when the key is
// missing or empty.
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file);
// Sets key to value, adding the section and key when missing. A null value
// deletes the key, a null key the whole section. False when the file could
// not be saved (the old file is then unchanged; profileError() says why).
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file);

// The path a profile file name stands for.
std::string profilePath(const char* file);
// Why the last failed write failed, as "<path>: <reason>".
const std::string& profileError();

// Tests: the count-th write of the next saves fails (1 = the first one);
// 0 turns the failure off.
void failProfileWriteAt(int count);
