/*
 * Tests the two search routines LastBelowPlain and, when SSE2 is available, LastBelowWide, which
 * must agree on every input. From index from onward, they return the last index whose frequency is
 * still below count, or from - 1 when the first one is not below it. The fixed cases probe
 * vector-width edges and values around 0x8000; the random rounds compare against std::lower_bound
 * on sorted tables.
 */
#include "support/aThoroughTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace thorough_codec;

namespace {

// Frequencies followed by the eight sentinels that LastBelow may read up to.
std::vector<uint16_t> WithSentinels(std::vector<uint16_t> frequencies) {
    // 0xFFFF is above every count used here, so the scan always stops at the sentinels. Eight of
    // them make up a full 128-bit read of 16-bit values.
    frequencies.insert(frequencies.end(), 8, 0xFFFF);
    return frequencies;
}

// Returns the plain result and, when SSE2 is compiled in, checks that the wide routine gives the
// same answer.
int LastBelowEither(const std::vector<uint16_t>& frequency, int from, unsigned count) {
    const int plain = LastBelowPlain(frequency.data(), from, count);
#if defined(__SSE2__)
    EXPECT_EQ(LastBelowWide(frequency.data(), from, count), plain);
#endif
    return plain;
}

// Ones(8, 9) gives eight 1s then a 9. With count 2 the last index below is 7.
std::vector<uint16_t> Ones(int n, uint16_t after) {
    std::vector<uint16_t> v(n, 1);
    v.push_back(after);
    return v;
}

} // namespace

TEST(ThoroughTables, LastBelowFindsTheLastFrequencyBelowTheCount) {
    struct TCase {
        const char* name;
        std::vector<uint16_t> frequencies;
        int from;
        unsigned count;
        int expected;
    };
    const TCase cases[] = {
        {"none below", {5, 6, 7}, 0, 5, -1},
        {"none below, from inside", {1, 1, 5, 6}, 2, 5, 1},
        {"equal to the count is not below", {3, 3, 4}, 0, 3, -1},
        {"the first slot only", {1, 5, 9}, 0, 5, 0},
        {"up to the last slot before the sentinels", {1, 2, 3}, 0, 0x8000, 2},
        {"one slot", {7}, 0, 8, 0},
        {"a whole vector below", Ones(8, 9), 0, 2, 7},
        {"just past a whole vector", Ones(9, 9), 0, 2, 8},
        {"seven, not a whole vector", Ones(7, 9), 0, 2, 6},
        {"seventeen", Ones(17, 9), 0, 2, 16},
        {"from an odd index", {1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 5}, 3, 3, 11},
        {"below the top bit", {0x7FFE, 0x7FFF, 0x8000}, 0, 0x8000, 1},
        {"across the top bit", {0x7FFF, 0x7FFF, 0x8000, 0x8000}, 0, 0x8001, 3},
        {"at the top bit", {0x7FFF, 0x8000, 0x8000}, 0, 0x8000, 0},
        {"zero frequencies", {0, 0, 1}, 0, 1, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LastBelowEither(WithSentinels(c.frequencies), c.from, c.count), c.expected);
    }
}

TEST(ThoroughTables, LastBelowAgreesOnSortedFrequenciesFromEveryStart) {
    std::mt19937 gen(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<uint16_t> frequencies(1 + gen() % 40);
        // Odd rounds draw from 0-7 for many duplicates, and even rounds from the full 0-0x7FFF
        // range.
        const unsigned spread = round % 2 ? 8 : 0x8000;
        for (auto& f : frequencies)
            f = static_cast<uint16_t>(gen() % spread);
        std::sort(frequencies.begin(), frequencies.end());
        const std::vector<uint16_t> table = WithSentinels(frequencies);
        for (int from = 0; from < static_cast<int>(frequencies.size()); ++from) {
            const unsigned count = 1 + gen() % spread;
            // lower_bound finds the first value >= count from from onward, and one before it is
            // the last value below. When frequencies[from] >= count this is from - 1.
            const int expected = static_cast<int>(
                std::lower_bound(frequencies.begin() + from, frequencies.end(), count) -
                frequencies.begin() - 1);
            ASSERT_EQ(LastBelowEither(table, from, count), expected)
                << "round " << round << " from " << from << " count " << count;
        }
    }
}
