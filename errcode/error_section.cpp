// Attaches the shared error section when the library is loaded and lets it go
// when the library is unloaded: the per-user section of shared_section.h with
// base name "QORError" and tag variable DRAVEL_QORERROR_TAG, written afresh
// with the stamp, 0.0 and zeros. When no shared section can be had the
// process says so on standard error and keeps its value in a private section.
#include "errcode/error_section.h"

#include <cstdio>
#include <cstring>

#include "errcode/shared_section.h"

const char versionStamp[] = "104001.071697";

namespace {

ErrorSection privateSection; // used until, or instead of, the shared one
ErrorSection* section = &privateSection;
SharedSection shared;

void writeFresh(void* memory) {
    auto* s = static_cast<ErrorSection*>(memory);
    memset(s, 0, sizeof *s);
    memcpy(s->version, versionStamp, sizeof versionStamp);
    std::atomic_ref<double>(s->errorValue).store(0.0, std::memory_order_release);
}

void refuse(const char* name, const char* why) {
    fprintf(stderr, "QORError: %s %s; the error value is kept in this process only\n", name, why);
}

__attribute__((constructor)) void attachSection() {
    writeFresh(&privateSection);
    if (attachSharedSection(shared,
                            {"QORError", "DRAVEL_QORERROR_TAG", sizeof(ErrorSection), writeFresh, refuse}))
        section = static_cast<ErrorSection*>(shared.memory);
}

__attribute__((destructor)) void detachSection() {
    section = &privateSection;
    detachSharedSection(shared);
}

} // namespace

ErrorSection* errorSection() {
    return section;
}
