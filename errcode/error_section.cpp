// Attaches the shared error section when the library is loaded and lets it go
// when the library is unloaded.
//
// The section is the POSIX shared-memory object "/QORError-<uid>" (with
// "-<tag>" appended when DRAVEL_QORERROR_TAG holds a tag of letters, digits,
// '-' and '_', so that test runs do not share the user's value), mode 0600.
// The object is checked on the descriptor that opened it, before any lock is
// taken, so that nobody else can make a load wait:
//  - an object of another user is refused with one line on standard error,
//    and the process keeps its value in a private section;
//  - an object of this user that others may open is left over from an older
//    build or tampered with: it is removed and made afresh;
//  - the locks below are waited for a bounded time only; a loader that does
//    not get one in time says so and stays private too.
//
// Who has the library loaded is told by flock() on the object, not by a
// count in it, so a process that dies without unloading cannot keep the old
// value alive:
//   1. Every loader opens (or creates) the object and tries an exclusive lock
//      without waiting. Getting it means no live process holds the section:
//      the loader sizes it, writes it afresh (stamp, 0.0, zeros) and turns
//      its lock into a shared one. Otherwise it waits (bounded) for a shared
//      lock, which it gets once a first loader has finished writing.
//   2. Every loaded process holds its shared lock until it unloads (a crash
//      drops it too). At unload a process that can turn its lock exclusive
//      is the last one and unlinks the object.
//   3. A loader that opened the object just before the last one unlinked it
//      finds it unlinked once it holds its lock, and starts over.
// So the value lives exactly as long as some process has the library loaded,
// and a load after the last unload starts from 0.0.
#include "errcode/error_section.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

const char versionStamp[] = "104001.071697";

namespace {

ErrorSection privateSection; // used until, or instead of, the shared one
ErrorSection* section = &privateSection;
int sectionFd = -1; // the locked object, -1 when private
char sectionName[192];

// A tag is used only when it can form a name of its own.
bool isValidTag(const char* tag) {
    size_t n = strlen(tag);
    if (n == 0 || n > 128) return false;
    for (size_t i = 0; i < n; i++) {
        char c = tag[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_';
        if (!ok) return false;
    }
    return true;
}

void makeName() {
    const char* tag = getenv("DRAVEL_QORERROR_TAG");
    if (tag && isValidTag(tag))
        snprintf(sectionName, sizeof sectionName, "/QORError-%u-%s", unsigned(geteuid()), tag);
    else
        snprintf(sectionName, sizeof sectionName, "/QORError-%u", unsigned(geteuid()));
}

void writeFresh(ErrorSection* s) {
    memset(s, 0, sizeof *s);
    memcpy(s->version, versionStamp, sizeof versionStamp);
    std::atomic_ref<double>(s->errorValue).store(0.0, std::memory_order_release);
}

int lockFd(int fd, int operation) {
    int rc;
    do
        rc = flock(fd, operation);
    while (rc != 0 && errno == EINTR);
    return rc;
}

// How long a loader waits for the lock of a section in use: a first loader
// holds it exclusively only while it writes 294 bytes.
constexpr long LOCK_WAIT_MS = 2000;

// A shared lock within the bound; false when it could not be had.
bool lockSharedBounded(int fd) {
    for (long waited = 0;; waited += 10) {
        if (lockFd(fd, LOCK_SH | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK || waited >= LOCK_WAIT_MS) return false;
        struct timespec pause {
            0, 10 * 1000 * 1000
        };
        nanosleep(&pause, nullptr);
    }
}

void refuse(const char* why) {
    fprintf(stderr, "QORError: %s %s; the error value is kept in this process only\n", sectionName, why);
}

// One try at step 1; -1 when the object vanished or was removed and the
// caller should open it again, 0 when it failed for good, 1 when attached.
int tryAttach() {
    int fd = shm_open(sectionName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        refuse(errno == EACCES ? "belongs to another user" : "cannot be opened");
        return 0;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        refuse("belongs to another user");
        return 0;
    }
    if ((st.st_mode & 077) != 0) {
        close(fd);
        if (shm_unlink(sectionName) != 0) {
            refuse("is open to other users and cannot be removed");
            return 0;
        }
        return -1;
    }
    bool first = lockFd(fd, LOCK_EX | LOCK_NB) == 0;
    if ((!first && !lockSharedBounded(fd)) || fstat(fd, &st) != 0) {
        close(fd);
        refuse("stays locked by another process");
        return 0;
    }
    if (st.st_nlink == 0) {
        close(fd);
        return -1;
    }
    bool sized = first ? ftruncate(fd, sizeof(ErrorSection)) == 0 : st.st_size >= off_t(sizeof(ErrorSection));
    void* map =
        sized ? mmap(nullptr, sizeof(ErrorSection), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (map == MAP_FAILED) {
        close(fd);
        refuse("cannot be mapped");
        return 0;
    }
    section = static_cast<ErrorSection*>(map);
    if (first) {
        writeFresh(section);
        lockFd(fd, LOCK_SH);
    }
    sectionFd = fd;
    return 1;
}

__attribute__((constructor)) void attachSection() {
    writeFresh(&privateSection);
    makeName();
    // A few rounds cover an object that vanishes while it is opened; someone
    // who keeps remaking a bad one gets a private section instead.
    int rc = -1;
    for (int round = 0; rc < 0 && round < 16; round++)
        rc = tryAttach();
    if (rc < 0) refuse("keeps changing");
}

__attribute__((destructor)) void detachSection() {
    if (sectionFd < 0) return;
    ErrorSection* shared = section;
    section = &privateSection;
    munmap(shared, sizeof(ErrorSection));
    if (lockFd(sectionFd, LOCK_EX | LOCK_NB) == 0) shm_unlink(sectionName);
    close(sectionFd);
    sectionFd = -1;
}

} // namespace

ErrorSection* errorSection() {
    return section;
}
