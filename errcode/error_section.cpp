// Attaches the shared error section when the library is loaded and lets it go
// when the library is unloaded.
//
// The section is the POSIX shared-memory object "/QORError-<uid>" (with
// "-<tag>" appended when DRAVEL_QORERROR_TAG holds a tag of letters, digits,
// '-' and '_', so that test runs do not share the user's value), mode 0600.
// An object that is not owned by this user or that others may open is never
// used; the process then keeps its value in a private section.
//
// Who has the library loaded is told by flock() on the object, not by a
// count in it, so a process that dies without unloading cannot keep the old
// value alive:
//   1. Every loader opens (or creates) the object and tries an exclusive lock
//      without waiting. Getting it means no live process holds the section:
//      the loader sizes it, writes it afresh (stamp, 0.0, zeros) and turns
//      its lock into a shared one. Otherwise it waits for a shared lock,
//      which it gets once a first loader has finished writing.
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

// One try at step 1; -1 when the object vanished under us and the caller
// should open it again, 0 when it failed for good, 1 when attached.
int tryAttach() {
    int fd = shm_open(sectionName, O_RDWR | O_CREAT, 0600);
    if (fd < 0) return 0;
    bool first = lockFd(fd, LOCK_EX | LOCK_NB) == 0;
    struct stat st;
    if ((!first && lockFd(fd, LOCK_SH) != 0) || fstat(fd, &st) != 0) {
        close(fd);
        return 0;
    }
    if (st.st_nlink == 0) {
        close(fd);
        return -1;
    }
    bool ownOnly = st.st_uid == geteuid() && (st.st_mode & 077) == 0;
    bool sized = ownOnly && (first ? ftruncate(fd, sizeof(ErrorSection)) == 0
                                   : st.st_size >= off_t(sizeof(ErrorSection)));
    void* map =
        sized ? mmap(nullptr, sizeof(ErrorSection), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (map == MAP_FAILED) {
        close(fd);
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
    int rc;
    do
        rc = tryAttach();
    while (rc < 0);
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
