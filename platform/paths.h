// File names as the system's files and settings write them, mapped to this
// file system, and the two directories the layer itself needs.
#pragma once

#include <string>

// The name with its drive letter dropped and "\" turned into "/", without
// asking the file system.
std::string mapSeparators(const char* name);

// Maps a name that may hold a drive letter and backslashes to a path here,
// as mapSeparators does. When that exact path does not exist, each
// component is looked up without regard to case, from the root (absolute
// names) or the current directory (relative ones); components
// from the first one not found onward are kept as written, so the result
// also names a file that is about to be created.
std::string resolvePath(const char* name);

// "$XDG_CONFIG_HOME/dravel", else "$HOME/.config/dravel"; created (with its
// parents) when missing. No trailing slash.
std::string settingsDirectory();

// The directory of the running program (of /proc/self/exe), without a
// trailing slash.
std::string programDirectory();

// The directory part of a path ("" when it has none) and the rest.
std::string directoryOf(const std::string& path);
std::string fileNameOf(const std::string& path);

// The last path component of a name written with '/', '\' or a drive colon.
const char* lastPathComponent(const char* path);
// The extension of the last path component, from its last '.', or the end of
// the text when that component has none: a '.' in a directory name is no
// extension.
const char* findFileSuffix(const char* path);

// Opens a file for reading, as open(2) with O_RDONLY | O_CLOEXEC does, but
// only a regular file: a FIFO would wait for a writer that may never come
// and a device such as /dev/zero never ends. Anything else is refused at
// once with -1 and errno set: EISDIR for a directory, EINVAL for the rest.
int openToRead(const char* path);
