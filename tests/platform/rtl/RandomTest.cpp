/*
 * Checks that each draw advances RandSeed by one 32-bit linear congruential step and then scales
 * it: Random(n) takes the top 32 bits of n times the state, and Random() divides the state by
 * 2^32.
 */
#include "platform/rtl/Random.h"

#include <gtest/gtest.h>

TEST(Random, DrawsFollowTheLinearCongruentialFormula) {
    RandSeed = 12345;
    uint32_t state = 12345;
    for (int i = 0; i < 100; ++i) {
        state = state * 134775813u + 1u;
        const int32_t range = 1 + i * 37;
        EXPECT_EQ(Random(range), static_cast<int32_t>((uint64_t(uint32_t(range)) * state) >> 32));
        state = state * 134775813u + 1u;
        EXPECT_DOUBLE_EQ(Random(), state / 4294967296.0);
    }
}

TEST(Random, KnownFirstDrawsForSeedZero) {
    RandSeed = 0;
    EXPECT_EQ(Random(100), 0);  // state 1
    EXPECT_EQ(RandSeed, 1u);
    EXPECT_EQ(Random(100), 3); // state 134775814
    EXPECT_EQ(Random(0), 0);
}
