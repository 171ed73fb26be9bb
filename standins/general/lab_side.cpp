// The lab's entry points. The lab hands its two exchange buffers (122
// doubles, value i in element i + 1) on every tick: PassToDravel offers the
// input set to the model, PassFromDravel fetches the model's latest outputs.
#include <cstdint>
#include <cstring>

#include "sim/userblock.h"
#include "standins/general/exchange.h"

namespace {

void* ownerWindow;    // the lab's main form, kept only
uint64_t lastOutputs; // sequence of the output set this process fetched last

} // namespace

USERBLOCK_EXPORT int32_t InitDLL(void* owner) {
    ownerWindow = owner;
    return 1;
}

// 0 when the model has already read a set equal to the one handed over, so
// a request sent in it has been seen; 1 while the set is new to the model
// (it is then published) or the model has not read it yet.
USERBLOCK_EXPORT int32_t PassToDravel(double* buffer) {
    ExchangeSection* s = exchangeSection();
    double current[EXCHANGE_BUFFER_SIZE];
    uint64_t sequence = 0;
    // A set that cannot be read whole is rewritten (taken over) like a new one.
    if (!readSet(s->inputs, current, &sequence) || sequence == 0 ||
        memcmp(current, buffer, sizeof current) != 0) {
        writeSet(s->inputs, buffer);
        return 1;
    }
    return loadWord(s->taken) == sequence ? 0 : 1;
}

// Fills the buffer with the model's latest output set: 0 when the model has
// published a set since this process last fetched one, else 1 (the buffer
// then holds the same set again, or is untouched when none could be read).
USERBLOCK_EXPORT int32_t PassFromDravel(double* buffer) {
    uint64_t sequence = 0;
    if (!readSet(exchangeSection()->outputs, buffer, &sequence)) return 1;
    bool fresh = sequence != 0 && sequence != lastOutputs;
    lastOutputs = sequence;
    return fresh ? 0 : 1;
}
