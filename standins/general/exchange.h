// The exchange library's shared section: the value set the lab hands to the
// model (inputs) and the set the model hands back (outputs), each 122 doubles
// in the lab's buffer layout (value i in element i + 1), each guarded by its
// own sequence counter. A writer makes the counter odd, writes the whole set
// and makes it even again; a reader copies the whole set and keeps the copy
// only when the counter was even and unchanged around it, so no reader ever
// sees half of one set and half of the next. Every field is accessed through
// atomic_ref as whole aligned 8-byte units, because other processes map the
// same bytes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

constexpr int EXCHANGE_SLOTS = 121;                      // values 0 to 120
constexpr int EXCHANGE_BUFFER_SIZE = EXCHANGE_SLOTS + 1; // element 0 is the lab's own

struct ExchangeSet {
    uint64_t sequence; // even when the set is whole; 0 before the first write
    double values[EXCHANGE_BUFFER_SIZE];
};

struct ExchangeSection {
    char version[16];    // the stamp below, NUL-terminated, the rest zero
    ExchangeSet inputs;  // written by the lab, read by the model
    uint64_t taken;      // sequence of the input set the model last read
    ExchangeSet outputs; // written by the model, read by the lab
};

static_assert(offsetof(ExchangeSection, inputs) % 8 == 0);
static_assert(offsetof(ExchangeSection, outputs) % 8 == 0);
static_assert(std::atomic_ref<uint64_t>::is_always_lock_free);

extern const char exchangeStamp[];

// The section of this process: the shared one once the library is loaded, or
// a private one when no shared section could be had (the lab and the model
// then do not meet, and each is told so once on standard error).
ExchangeSection* exchangeSection();

// Writes a whole set, after any other writer of it; a set left half written
// by a writer that died is taken over once it has stayed so for longer than
// a writer ever needs.
void writeSet(ExchangeSet& set, const double* values);
// Copies a whole set into values and gives its sequence; false, with values
// untouched, when no whole copy could be had in that time.
bool readSet(const ExchangeSet& set, double* values, uint64_t* sequence);
uint64_t loadWord(const uint64_t& word);
void storeWord(uint64_t& word, uint64_t value);
