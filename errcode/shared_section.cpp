#include "errcode/shared_section.h"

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

namespace {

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

int lockFd(int fd, int operation) {
    int rc;
    do
        rc = flock(fd, operation);
    while (rc != 0 && errno == EINTR);
    return rc;
}

// How long a loader waits for the lock of a section in use: a first loader
// holds it exclusively only while it writes the fresh contents.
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

// One try at step 1; -1 when the object vanished or was removed and the
// caller should open it again, 0 when it failed for good, 1 when attached.
int tryAttach(SharedSection& s, const SharedSectionKind& kind) {
    int fd = shm_open(s.name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        kind.refuse(s.name, errno == EACCES ? "belongs to another user" : "cannot be opened");
        return 0;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        kind.refuse(s.name, "belongs to another user");
        return 0;
    }
    if ((st.st_mode & 077) != 0) {
        close(fd);
        if (shm_unlink(s.name) != 0) {
            kind.refuse(s.name, "is open to other users and cannot be removed");
            return 0;
        }
        return -1;
    }
    bool first = lockFd(fd, LOCK_EX | LOCK_NB) == 0;
    if ((!first && !lockSharedBounded(fd)) || fstat(fd, &st) != 0) {
        close(fd);
        kind.refuse(s.name, "stays locked by another process");
        return 0;
    }
    if (st.st_nlink == 0) {
        close(fd);
        return -1;
    }
    bool sized = first ? ftruncate(fd, off_t(kind.size)) == 0 : st.st_size >= off_t(kind.size);
    void* map = sized ? mmap(nullptr, kind.size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (map == MAP_FAILED) {
        close(fd);
        kind.refuse(s.name, "cannot be mapped");
        return 0;
    }
    if (first) {
        kind.fresh(map);
        lockFd(fd, LOCK_SH);
    }
    s.memory = map;
    s.size = kind.size;
    s.fd = fd;
    return 1;
}

} // namespace

bool attachSharedSection(SharedSection& s, const SharedSectionKind& kind) {
    if (s.memory) return true;
    const char* tag = getenv(kind.tagVariable);
    if (tag && isValidTag(tag))
        snprintf(s.name, sizeof s.name, "/%s-%u-%s", kind.base, unsigned(geteuid()), tag);
    else
        snprintf(s.name, sizeof s.name, "/%s-%u", kind.base, unsigned(geteuid()));
    // A few rounds cover an object that vanishes while it is opened; someone
    // who keeps remaking a bad one gets a private section instead.
    int rc = -1;
    for (int round = 0; rc < 0 && round < 16; round++)
        rc = tryAttach(s, kind);
    if (rc < 0) kind.refuse(s.name, "keeps changing");
    return rc == 1;
}

void detachSharedSection(SharedSection& s) {
    if (!s.memory) return;
    munmap(s.memory, s.size);
    s.memory = nullptr;
    if (lockFd(s.fd, LOCK_EX | LOCK_NB) == 0) shm_unlink(s.name);
    close(s.fd);
    s.fd = -1;
}
