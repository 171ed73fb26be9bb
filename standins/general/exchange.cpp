// The shared section of the exchange library and the sequence lock of its
// two value sets. The section is attached when the library is loaded (by the
// simulator, for the exchange blocks, and by the lab) and let go when it is
// unloaded; both sides meet in it as long as one of them has it loaded.
#include "standins/general/exchange.h"

#include <sched.h>
#include <time.h>

#include <cstdio>
#include <cstring>

#include "errcode/shared_section.h"

const char exchangeStamp[] = "general 1";

namespace {

ExchangeSection privateSection;
ExchangeSection* section = &privateSection;
SharedSection shared;

// How long a reader waits for a set another process is writing, and how long
// a writer waits before it takes a set over: far longer than any writer
// needs, even one the system keeps waiting, so only a dead one is taken over.
constexpr int64_t READ_LIMIT_NS = 50'000'000;
constexpr int64_t TAKE_OVER_NS = 1'000'000'000;

void writeFresh(void* memory) {
    auto* s = static_cast<ExchangeSection*>(memory);
    memset(s, 0, sizeof *s);
    memcpy(s->version, exchangeStamp, sizeof exchangeStamp);
}

void refuse(const char* name, const char* why) {
    fprintf(stderr, "general: %s %s; the exchange values stay in this process\n", name, why);
}

__attribute__((constructor)) void attachSection() {
    writeFresh(&privateSection);
    if (attachSharedSection(
            shared, {"dravel-general", "DRAVEL_GENERAL_TAG", sizeof(ExchangeSection), writeFresh, refuse}))
        section = static_cast<ExchangeSection*>(shared.memory);
}

__attribute__((destructor)) void detachSection() {
    section = &privateSection;
    detachSharedSection(shared);
}

int64_t nowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Waits a little; false once the limit since start has passed.
bool backOff(int64_t start, int& tries, int64_t limit) {
    if (++tries < 64) return true;
    sched_yield();
    return nowNs() - start < limit;
}

uint64_t bitsOf(double v) {
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    return bits;
}

double doubleOf(uint64_t bits) {
    double v;
    memcpy(&v, &bits, sizeof v);
    return v;
}

std::atomic_ref<uint64_t> word(const uint64_t& w) {
    return std::atomic_ref<uint64_t>(const_cast<uint64_t&>(w));
}

std::atomic_ref<uint64_t> word(const double& d) {
    return std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(const_cast<double*>(&d)));
}

} // namespace

ExchangeSection* exchangeSection() {
    return section;
}

uint64_t loadWord(const uint64_t& w) {
    return word(w).load(std::memory_order_acquire);
}

void storeWord(uint64_t& w, uint64_t value) {
    word(w).store(value, std::memory_order_release);
}

void writeSet(ExchangeSet& set, const double* values) {
    std::atomic_ref<uint64_t> sequence = word(set.sequence);
    int64_t start = nowNs();
    int tries = 0;
    uint64_t s = sequence.load(std::memory_order_relaxed);
    uint64_t held = s; // the odd counter being waited for since start
    uint64_t writing;  // the odd counter while this writer writes
    // Writers of one set take turns: the one that makes the counter odd
    // writes. A counter that stays at one odd value for longer than any
    // writer needs belongs to a writer that died while writing: the set is
    // taken over, so that it does not stay unreadable.
    for (;;) {
        if (!(s & 1)) {
            if (sequence.compare_exchange_weak(s, s + 1, std::memory_order_acquire)) {
                writing = s + 1;
                break;
            }
            continue;
        }
        if (s != held) {
            held = s;
            start = nowNs();
            tries = 0;
        }
        if (!backOff(start, tries, TAKE_OVER_NS) &&
            sequence.compare_exchange_strong(s, s + 2, std::memory_order_acquire)) {
            writing = s + 2;
            break;
        }
        s = sequence.load(std::memory_order_relaxed);
    }
    std::atomic_thread_fence(std::memory_order_release);
    for (int i = 0; i < EXCHANGE_BUFFER_SIZE; i++)
        word(set.values[i]).store(bitsOf(values[i]), std::memory_order_relaxed);
    sequence.store(writing + 1, std::memory_order_release);
}

bool readSet(const ExchangeSet& set, double* values, uint64_t* sequenceOut) {
    std::atomic_ref<uint64_t> sequence = word(set.sequence);
    double copy[EXCHANGE_BUFFER_SIZE];
    int64_t start = nowNs();
    int tries = 0;
    for (;;) {
        uint64_t before = sequence.load(std::memory_order_acquire);
        if (!(before & 1)) {
            for (int i = 0; i < EXCHANGE_BUFFER_SIZE; i++)
                copy[i] = doubleOf(word(set.values[i]).load(std::memory_order_relaxed));
            std::atomic_thread_fence(std::memory_order_acquire);
            if (sequence.load(std::memory_order_relaxed) == before) {
                memcpy(values, copy, sizeof copy);
                *sequenceOut = before;
                return true;
            }
        }
        if (!backOff(start, tries, READ_LIMIT_NS)) return false;
    }
}
