// The two numeric helpers the interpreter shares with the engine: the
// random generator's sequence and the saturating double-to-integer
// conversion.
#include "sim/model/numeric_cast.h"
#include "sim/model/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

TEST(Numeric, RandomSequenceAfterSeedOne) {
    dravelSrand(1);
    EXPECT_EQ(41, dravelRand());
    EXPECT_EQ(18467, dravelRand());
    EXPECT_EQ(6334, dravelRand());
    // Seeding again with 1 must restart the sequence, so the first number is 41 once more and not
    // the fourth of the run.
    dravelSrand(1);
    EXPECT_EQ(41, dravelRand());
}

TEST(Numeric, RandomStaysInRange) {
    dravelSrand(12345);
    for (int i = 0; i < 100000; i++) {
        int r = dravelRand();
        // ASSERT leaves the test at the first bad number, where EXPECT could report up to 100000
        // of them.
        ASSERT_GE(r, 0);
        ASSERT_LE(r, DRAVEL_RAND_MAX);
    }
}

TEST(Numeric, SaturatingConversions) {
    // Fractions are cut toward zero, values past either end clamp to it, and NaN gives 0. The
    // input 2147483648.0 is one above INT32_MAX, so the 32-bit result clamps while the 64-bit one
    // is exact; 9223372036854775808.0 is one above INT64_MAX and clamps in both.
    const struct {
        double x;
        int32_t i32;
        int64_t i64;
    } cases[] = {
        {0.0, 0, 0},
        {-0.0, 0, 0},
        {2.9, 2, 2},
        {-2.9, -2, -2},
        {2147483647.0, INT32_MAX, 2147483647},
        {2147483648.0, INT32_MAX, 2147483648},
        {-2147483648.0, INT32_MIN, -2147483648LL},
        {-2147483649.0, INT32_MIN, -2147483649LL},
        {1e300, INT32_MAX, INT64_MAX},
        {-1e300, INT32_MIN, INT64_MIN},
        {9223372036854775808.0, INT32_MAX, INT64_MAX},
        {-9223372036854775808.0, INT32_MIN, INT64_MIN},
        {HUGE_VAL, INT32_MAX, INT64_MAX},
        {-HUGE_VAL, INT32_MIN, INT64_MIN},
        {NAN, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.i32, saturatingToInt32(c.x)) << c.x;
        EXPECT_EQ(c.i64, saturatingToInt64(c.x)) << c.x;
    }
}

} // namespace
