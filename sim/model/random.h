// The process-wide pseudo-random generator shared by the noise blocks and
// the expression interpreter's rand(). It is our own linear congruential
// generator so that a diagram's random seed gives the same sequence on
// every platform: state = state * 214013 + 2531011 (mod 2^32), and each
// value is bits 16 to 30 of the new state. The state starts as if seeded
// with 1.
#pragma once

constexpr int DRAVEL_RAND_MAX = 0x7FFF;

void dravelSrand(unsigned seed); // restarts the sequence
int dravelRand();                // next value, 0 to DRAVEL_RAND_MAX
