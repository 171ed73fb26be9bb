#include "platform/file_replace.h"

#include "platform/paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char TEMP_MARK[] = ".tmp~";
constexpr size_t RANDOM_PART = 6; // the XXXXXX of mkstemp

bool isRandomChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The six characters mkstemp chose. Most of its names mix both cases and a
// digit; a name a person gave a copy rarely does ("backup", "201231",
// "v2beta", "old123", "Copy01" all stay). A leftover this misses is only
// left lying, while a copy taken for one would be lost.
bool looksChosenAtRandom(const char* tail) {
    if (std::strlen(tail) != RANDOM_PART) return false;
    int lower = 0, upper = 0, digits = 0;
    for (size_t i = 0; i < RANDOM_PART; i++) {
        char c = tail[i];
        if (!isRandomChar(c)) return false;
        lower += c >= 'a' && c <= 'z';
        upper += c >= 'A' && c <= 'Z';
        digits += c >= '0' && c <= '9';
    }
    size_t i = 0;
    while (i < RANDOM_PART && !(tail[i] >= '0' && tail[i] <= '9'))
        i++;
    bool wordAndNumber = i > 0 && digits == int(RANDOM_PART - i);
    return lower > 0 && upper > 0 && digits > 0 && !wordAndNumber;
}

// A temporary of this file's naming: "<base>.tmp~XXXXXX", the older
// "<base>.tmp~", or, where earlier settings saves made them, "<base>.XXXXXX".
bool isOurTemporary(const std::string& base, const char* entry, bool olderSettingsNames) {
    if (std::strncmp(entry, base.c_str(), base.size()) != 0) return false;
    const char* rest = entry + base.size();
    if (std::strncmp(rest, TEMP_MARK, sizeof TEMP_MARK - 1) == 0) {
        const char* tail = rest + sizeof TEMP_MARK - 1;
        if (!*tail) return true;
        if (std::strlen(tail) != RANDOM_PART) return false;
        for (const char* c = tail; *c; c++)
            if (!isRandomChar(*c)) return false;
        return true;
    }
    return olderSettingsNames && rest[0] == '.' && looksChosenAtRandom(rest + 1);
}

std::string directoryPart(const std::string& path) {
    std::string dir = directoryOf(path);
    return dir.empty() ? "." : dir;
}

// The file a replacement writes: for a symbolic link, the file it names.
std::string fileToReplace(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* target = realpath(path.c_str(), nullptr);
    if (target) {
        std::string resolved = target;
        std::free(target);
        return resolved;
    }
    // A dangling link: the file it names is about to be created.
    std::string link(size_t(st.st_size) + 1, '\0');
    ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n <= 0) return path;
    link.resize(size_t(n));
    if (link[0] == '/') return link;
    return directoryPart(path) + "/" + link;
}

bool syncDirectory(const std::string& dir) {
    int handle = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return false;
    bool ok = fsync(handle) == 0 || errno == EINVAL; // some file systems cannot
    ::close(handle);
    return ok;
}

} // namespace

void removeStaleTemporaries(const std::string& path, bool olderSettingsNames) {
    std::string dir = directoryPart(path), base = fileNameOf(path);
    if (base.empty()) return;
    DIR* listing = opendir(dir.c_str());
    if (!listing) return;
    int dirFd = dirfd(listing);
    while (dirent* entry = readdir(listing)) {
        if (!isOurTemporary(base, entry->d_name, olderSettingsNames)) continue;
        int handle = openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (handle < 0) continue;
        struct stat st;
        // A save in progress holds its temporary locked; a killed one does not.
        if (fstat(handle, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1 &&
            flock(handle, LOCK_EX | LOCK_NB) == 0) {
            struct stat now;
            if (fstatat(dirFd, entry->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
                now.st_dev == st.st_dev)
                unlinkat(dirFd, entry->d_name, 0);
        }
        ::close(handle);
    }
    closedir(listing);
}

FileReplacement::~FileReplacement() {
    abandon();
}

bool FileReplacement::fail(const char* what) {
    failure = path + ": " + what + ": " + std::strerror(errno);
    return false;
}

bool FileReplacement::begin(const std::string& linkOrFile, bool olderSettingsNames) {
    abandon();
    failure.clear();
    path = fileToReplace(linkOrFile);
    struct stat st;
    bool exists = stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return fail("not a regular file");
    }
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    removeStaleTemporaries(path, olderSettingsNames);
    for (int round = 0; round < 8; round++) {
        temp = path + TEMP_MARK + "XXXXXX";
        int handle = mkostemp(temp.data(), O_CLOEXEC);
        if (handle < 0) {
            temp.clear();
            return fail("cannot create a temporary file");
        }
        // Locked before anyone may take it for a leftover; one removed in
        // between is given up for another.
        struct stat own;
        if (flock(handle, LOCK_EX) != 0 || fstat(handle, &own) != 0 || own.st_nlink == 0) {
            ::close(handle);
            continue;
        }
        fd = handle;
        break;
    }
    if (fd < 0) {
        temp.clear();
        return fail("cannot create a temporary file");
    }
    if (fchmod(fd, mode) != 0) {
        fail("cannot set the mode of the temporary file");
        abandon();
        return false;
    }
    return true;
}

bool FileReplacement::commit() {
    if (fd < 0) {
        errno = EBADF;
        return fail("nothing to replace with");
    }
    bool ok = fsync(fd) == 0 || fail("cannot flush");
    if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = fail("cannot replace");
    if (!ok) {
        abandon();
        return false;
    }
    ::close(fd);
    fd = -1;
    temp.clear();
    if (!syncDirectory(directoryPart(path))) return fail("cannot flush the directory");
    return true;
}

void FileReplacement::abandon() {
    if (fd < 0) return;
    unlink(temp.c_str());
    ::close(fd);
    fd = -1;
    temp.clear();
}
