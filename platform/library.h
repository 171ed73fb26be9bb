// Shared libraries, loaded by the names the system gives them. A name "x",
// "x.dll" or a path ending in ".dll" loads as "x.so" or else "libx.so"; a
// name ending in ".so" loads as written. A name with a directory is looked
// up only there: an absolute one as written, a relative one below the first
// directory given (the diagram's) or else below the settings directory,
// never below the current or the program's one; a bare name in the first
// directory given, then in the program's directory, then in
// each directory of the setting libraryPath (section Dravel of dravel.ini,
// ':'-separated), then by the system's own search. The current directory is
// never searched.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

// System error codes of the last failure, as Win32 reports them.
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;  // no candidate file exists
constexpr DWORD ERROR_PROC_NOT_FOUND = 127; // GetProcAddress found no such export
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193; // a candidate exists but would not load

HMODULE LoadLibrary(const char* name);
// As LoadLibrary, with one directory searched before all others (the diagram
// directory of a user-function block); null or "" searches as LoadLibrary.
HMODULE loadLibraryFrom(const char* firstDirectory, const char* name);
// The module's own export of that name (never one of the libraries it
// depends on); a decorated name "Name@16" is looked up as
// "Name". An ordinal (a value below 0x10000 in place of the name) is found
// through the library's table dravelOrdinalExports, when it has one.
void* GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);

// The last load or lookup failure: its text ("" after a success) and code.
const std::string& libraryError();
DWORD libraryErrorCode();

// The file names tried for a name, in order, as absolute paths, except the
// final bare names handed to the system's search. For tests and messages.
std::vector<std::string> librarySearchList(const char* firstDirectory, const char* name);

// An ordinal export of a stand-in library: a library that serves imports by
// ordinal exports "dravelOrdinalExports", an array of these ended by
// {0, nullptr}, naming the export behind each ordinal.
struct OrdinalExport {
    int ordinal;      // the number the importer uses
    const char* name; // the named export it stands for
};
