// Replacing a file by a new version without ever losing the old one: the new
// text goes to a temporary file beside it, which is synced and renamed over
// the old file, and the directory is synced after the rename.
//
// The temporary file is created exclusively under a name nobody can guess
// ("<file>.tmp~XXXXXX"), so a link planted beside the file is never written
// through and never becomes the file. It takes the old file's mode. A file
// that is a symbolic link is replaced where the link points, so the link
// stays. While it is written the temporary file is locked; temporaries of
// that naming that nobody holds locked (left by a save that was killed) are
// removed when the next replacement of the file begins.
#pragma once

#include <string>

class FileReplacement {
public:
    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement(); // abandons a replacement not committed

    // Resolves the file to replace and creates its temporary; false (with
    // error() set) when the file is not a regular file or nothing can be
    // created beside it. olderSettingsNames: the file is a settings file,
    // whose earlier saves left "<file>.XXXXXX" when killed.
    bool begin(const std::string& path, bool olderSettingsNames = false);
    // The descriptor to write the new content on (open for writing).
    int descriptor() const { return fd; }
    // Syncs and closes the temporary and renames it over the file, then
    // syncs the directory; false (with error() set, the old file intact and
    // the temporary removed) on any failure.
    bool commit();
    // Removes the temporary; the old file stays as it was.
    void abandon();

    const std::string& target() const { return path; }    // the file replaced
    const std::string& temporary() const { return temp; } // its temporary
    const std::string& error() const { return failure; }

private:
    bool fail(const char* what);
    std::string path, temp, failure;
    int fd = -1;
};

// Removes the temporaries of path's naming that nobody is writing (also the
// older name "<file>.tmp~" and, with olderSettingsNames, the
// "<file>.XXXXXX" of earlier settings saves); only regular files of this
// user are touched.
void removeStaleTemporaries(const std::string& path, bool olderSettingsNames = false);
