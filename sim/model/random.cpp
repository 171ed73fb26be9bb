// The shared linear congruential generator (see random.h). Unsigned
// arithmetic gives the modulo-2^32 wrap the sequence is defined by.
#include "sim/model/random.h"

#include <cstdint>

static uint32_t randomState = 1;

void dravelSrand(unsigned seed) {
    randomState = seed;
}

int dravelRand() {
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int>((randomState >> 16) & DRAVEL_RAND_MAX);
}
