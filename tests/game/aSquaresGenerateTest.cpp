#include "FreshRules.h"
#include "game/aSquares.h"

#include "SquaresCheck.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

std::vector<uint8_t> OwnersOf(const TCustomSquares& m) {
    std::vector<uint8_t> owners;
    for (int r = 0; r < m.Height(); ++r)
        for (int c = 0; c < m.Width(); ++c)
            owners.push_back(m.GetOwner(SquarePoint(uint8_t(c), uint8_t(r))));
    return owners;
}

// Every square owned, marks equal to owners, sizes adding up to the area, each territory
// within one square of the fair share, and all bookkeeping equal to a recount.
void ExpectWellFormed(const TSquares& m, const std::string& what) {
    const int c = m.RegionCount();
    const int area = m.Width() * m.Height();
    for (int r = 0; r < m.Height(); ++r)
        for (int col = 0; col < m.Width(); ++col) {
            const TBytePoint p = SquarePoint(uint8_t(col), uint8_t(r));
            ASSERT_GE(m.GetOwner(p), 1) << what;
            ASSERT_LE(m.GetOwner(p), c) << what;
            ASSERT_EQ(m.GetMark(p), m.GetOwner(p)) << what;
        }
    int total = 0;
    for (int r = 1; r <= c; ++r) {
        const int size = m.RegionSize(uint8_t(r));
        total += size;
        EXPECT_GE(size, area / c - 1) << what << " region " << r;
        EXPECT_LE(size, area / c + 1) << what << " region " << r;
    }
    EXPECT_EQ(total, area) << what;
    EXPECT_EQ(squares_check::Verify(m, true), "") << what;
}

// The steps of generation up to the seeds.
void PlaceSeedsOn(TSquares& m) {
    m.Reset();
    m.InitGenerator();
    m.InitRegionLists();
    m.PlaceSeeds();
}

} // namespace

class GenerateSweep : public FreshRules, public ::testing::WithParamInterface<int> {};

// Every map size with this country count, each from its own seed; then cells are moved
// between neighbours as conquest does and the bookkeeping is checked again.
TEST_P(GenerateSweep, EverySizeGivesAWellFormedBalancedMap) {
    const int c = GetParam();
    for (int size = 50; size <= 100; ++size) {
        const std::string what =
            std::to_string(size) + "x" + std::to_string(size) + "/" + std::to_string(c);
        RandSeed = uint32_t(size * 7919 + c * 104729);
        TSquares m(static_cast<uint8_t>(size), static_cast<uint8_t>(size), 0,
                   static_cast<uint8_t>(c));
        m.Generate();
        ExpectWellFormed(m, what);
        for (int move = 0; move < 6; ++move) {
            const auto a = uint8_t(Random(c) + 1);
            for (int b = 1; b <= c; ++b)
                if (m.AreNeighbours(a, uint8_t(b))) {
                    m.TransferSquares(a, uint8_t(b), Random(200));
                    break;
                }
        }
        ASSERT_EQ(squares_check::Verify(m, true), "") << what << " after moves";
    }
}

INSTANTIATE_TEST_SUITE_P(Countries, GenerateSweep, ::testing::Range(2, 21));

// A watched map hears of every square that changes owner; it is generated as one that is not
// watched, which takes shorter ways, and keeps the same books.
TEST(Generate, AWatchedMapComesOutAsAnUnwatchedOne) {
    for (const auto& [size, c] : std::vector<std::pair<int, int>>{{60, 7}, {31, 20}}) {
        RandSeed = 99;
        TSquares quiet(static_cast<uint8_t>(size), static_cast<uint8_t>(size), 0,
                       static_cast<uint8_t>(c));
        quiet.Generate();
        const uint32_t after = RandSeed;
        RandSeed = 99;
        TSquares watched(static_cast<uint8_t>(size), static_cast<uint8_t>(size), 0,
                         static_cast<uint8_t>(c));
        int told = 0;
        watched.OnSquareChange = [&](TCustomSquares*, TBytePoint) { ++told; };
        watched.Generate();
        EXPECT_GE(told, size * size);
        EXPECT_EQ(RandSeed, after);
        EXPECT_EQ(OwnersOf(watched), OwnersOf(quiet));
        for (int r = 1; r <= c; ++r) {
            EXPECT_EQ(watched.RegionSquares(uint8_t(r)), quiet.RegionSquares(uint8_t(r)));
            EXPECT_EQ(watched.NeighbourCount(uint8_t(r)), quiet.NeighbourCount(uint8_t(r)));
            for (int b = 1; b <= c; ++b)
                EXPECT_EQ(watched.BorderLength(uint8_t(r), uint8_t(b)),
                          quiet.BorderLength(uint8_t(r), uint8_t(b)));
        }
        EXPECT_EQ(squares_check::Verify(quiet, true), "");
        EXPECT_EQ(squares_check::Verify(watched, true), "");
    }
}

TEST(Generate, TheSameSeedGivesTheSameMap) {
    for (const auto& [size, c] : std::vector<std::pair<int, int>>{{100, 20}, {50, 2}, {77, 9}}) {
        RandSeed = 2024;
        TSquares first(static_cast<uint8_t>(size), static_cast<uint8_t>(size), 0,
                       static_cast<uint8_t>(c));
        first.Generate();
        const uint32_t after = RandSeed;
        RandSeed = 2024;
        TSquares second(static_cast<uint8_t>(size), static_cast<uint8_t>(size), 0,
                        static_cast<uint8_t>(c));
        second.Generate();
        EXPECT_EQ(OwnersOf(first), OwnersOf(second));
        EXPECT_EQ(RandSeed, after);
        for (int r = 1; r <= c; ++r)
            EXPECT_EQ(first.RegionSquares(uint8_t(r)), second.RegionSquares(uint8_t(r)));
        RandSeed = 2025;
        second.Generate(); // a generated map can be generated again
        EXPECT_NE(OwnersOf(first), OwnersOf(second));
    }
}

TEST(Generate, TargetsShareTheRemainderFromADrawnRegion) {
    RandSeed = 31;
    const int start = Random(7);
    RandSeed = 31;
    TSquares m(10, 10, 0, 7); // 100 = 7 x 14 + 2
    m.InitGenerator();
    std::vector<uint16_t> expected(7, 14);
    expected[start] = 15;
    expected[(start + 1) % 7] = 15;
    EXPECT_EQ(m.MakeData.Targets, expected);
    EXPECT_EQ(m.MakeData.Spacing, 10 / 7 + 4);
}

TEST(Generate, SpacingStartsAtTheWidthShareAndFour) {
    for (const auto& [size, c, spacing] :
         std::vector<std::tuple<int, int, int>>{{100, 2, 54}, {50, 20, 6}, {77, 9, 12}}) {
        TSquares m(static_cast<uint8_t>(size), static_cast<uint8_t>(size), 0,
                   static_cast<uint8_t>(c));
        m.InitGenerator();
        EXPECT_EQ(m.MakeData.Spacing, spacing);
    }
}

TEST(Generate, SeedsOfTwoCountriesLieFarApartInsideTheMargin) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        RandSeed = seed;
        TSquares m(100, 100, 0, 2);
        PlaceSeedsOn(m);
        if (m.MakeData.Restarts != 0) continue;
        const TBytePoint a = m.RegionSquares(1)[0], b = m.RegionSquares(2)[0];
        EXPECT_GE(SquareDistance(a, b), 54);
        for (const TBytePoint p : {a, b}) {
            EXPECT_GT(SquareColumn(p), 12);
            EXPECT_GT(SquareRow(p), 12);
            EXPECT_GT(100 - SquareColumn(p), 12);
            EXPECT_GT(100 - SquareRow(p), 12);
        }
    }
}

// The first round's margin is the width's share divided by 4 for 2..5 regions, by 2 for
// 6..9, and by 1 (plus 1) otherwise; a round that succeeds leaves it one lower.
TEST(Generate, TheSeedMarginFollowsTheRegionCount) {
    struct {
        int size, regions, margin;
    } cases[] = {{100, 2, 12}, {100, 5, 5}, {90, 6, 7}, {100, 9, 5}, {100, 10, 11}, {50, 20, 3}};
    for (const auto& c : cases) {
        bool seen = false;
        for (uint32_t seed = 1; seed <= 40 && !seen; ++seed) {
            RandSeed = seed;
            TSquares m(uint8_t(c.size), uint8_t(c.size), 0, uint8_t(c.regions));
            PlaceSeedsOn(m);
            if (m.MakeData.Restarts != 0) continue;
            seen = true;
            EXPECT_EQ(m.MakeData.Margin, std::max(c.margin - 1, 2)) << c.size << " " << c.regions;
        }
        EXPECT_TRUE(seen) << c.size << " " << c.regions;
    }
    // One region: a margin of the whole width leaves no candidate inside it, so every round
    // fails and the seed goes to a free square anywhere.
    RandSeed = 5;
    TSquares one(50, 50, 0, 1);
    PlaceSeedsOn(one);
    EXPECT_GT(one.MakeData.Restarts, 200);
    EXPECT_EQ(one.RegionSize(1), 1);
}

TEST(Generate, SeedingRelaxesSpacingAndMarginAfterEachRound) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        RandSeed = seed;
        TSquares m(50, 50, 0, 20);
        PlaceSeedsOn(m);
        const int rounds = m.MakeData.Restarts + 1;
        EXPECT_EQ(m.MakeData.Spacing, std::max(6 - rounds, 3));
        EXPECT_EQ(m.MakeData.Margin, std::max(3 - rounds, 2));
        for (int r = 1; r <= 20; ++r)
            ASSERT_EQ(m.RegionSize(uint8_t(r)), 1);
    }
}

// Maps far outside the usual sizes, where the seeding rounds can never place every seed:
// generation still ends with every square owned.
TEST(Generate, EndsOnMapsTooSmallForTheSeedingRounds) {
    for (const auto& [w, h, c] : std::vector<std::tuple<int, int, int>>{
             {10, 10, 20}, {5, 4, 20}, {1, 30, 3}, {3, 3, 9}, {7, 1, 2}, {2, 2, 2}}) {
        RandSeed = uint32_t(w * 100 + h * 10 + c);
        TSquares m(static_cast<uint8_t>(w), static_cast<uint8_t>(h), 0, static_cast<uint8_t>(c));
        m.Generate();
        for (const uint8_t owner : OwnersOf(m))
            EXPECT_GE(owner, 1);
        EXPECT_EQ(squares_check::Verify(m, true), "");
    }
}

TEST(Generate, RefusesMapsThatCannotHoldTheirRegions) {
    TSquares none(10, 10, 0, 0);
    EXPECT_THROW(none.Generate(), EInvalidOperation);
    TSquares tiny(3, 3, 0, 10);
    EXPECT_THROW(tiny.Generate(), EInvalidOperation);
}

TEST(Generate, ShuffleByZeroMovesNothingAndAboveHundredActsAsHundred) {
    RandSeed = 99;
    TSquares m(60, 60, 0, 6);
    PlaceSeedsOn(m);
    m.GrowRegions();
    m.RecountNeighbours();
    m.TrimOversized();
    const auto before = OwnersOf(m);
    m.ShuffleBorders(0);
    EXPECT_EQ(OwnersOf(m), before);
    TSquares full = m;
    TSquares over = m;
    full.ShuffleBorders(100);
    over.ShuffleBorders(250);
    EXPECT_EQ(OwnersOf(full), OwnersOf(over));
    EXPECT_NE(OwnersOf(full), before);
    EXPECT_EQ(squares_check::Verify(full, true), "");
}

// The search starts at a drawn direction (0 left, 1 up, 2 right, 3 down) and goes round:
// the first neighbour owned by the region is found; without one, the answer is false and
// the neighbour is the last one that exists. Each case is tried from every start.
TEST(Generate, NeighbourSearchGoesRoundFromADrawnDirection) {
    struct {
        uint8_t wrap;
        int column, row;
        uint8_t region;
        const char* owners; // of the left, up, right and down neighbour; '-' none
    } cases[] = {
        {0, 2, 1, 0, "1010"}, {0, 2, 1, 0, "0111"}, {0, 2, 1, 0, "1111"}, {0, 2, 1, 2, "2222"},
        {0, 0, 0, 0, "--10"}, {0, 0, 0, 0, "--11"}, {0, 4, 2, 0, "11--"}, {0, 4, 2, 1, "01--"},
        {1, 0, 1, 0, "1110"}, {1, 4, 0, 0, "1-01"}, {1, 4, 0, 3, "1-01"},
    };
    std::set<int> starts;
    for (const auto& c : cases) {
        TSquares m(5, 3, c.wrap, 3);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 5; ++col)
                m.SetOwner(SquarePoint(uint8_t(col), uint8_t(r)), 3);
        const TBytePoint p = SquarePoint(uint8_t(c.column), uint8_t(c.row));
        const TBytePoint around[4] = {m.LeftOf(p), m.UpOf(p), m.RightOf(p), m.DownOf(p)};
        for (int d = 0; d < 4; ++d)
            if (c.owners[d] != '-') m.SetOwner(around[d], uint8_t(c.owners[d] - '0'));
        for (uint32_t seed = 1; seed <= 64; ++seed) {
            RandSeed = seed;
            const int first = Random(4);
            starts.insert(first);
            bool expected = false;
            TBytePoint expectedNeighbour = 0xFFFF;
            for (int i = 0; i < 4 && !expected; ++i) {
                const int d = (first + i) % 4;
                if (c.owners[d] == '-') continue;
                expectedNeighbour = around[d];
                expected = c.owners[d] - '0' == c.region;
            }
            RandSeed = seed;
            TBytePoint found = 0xFFFF;
            EXPECT_EQ(m.FindNeighbourOwnedBy(p, c.region, found), expected) << c.owners;
            EXPECT_EQ(found, expectedNeighbour) << c.owners << " from " << first;
        }
    }
    EXPECT_EQ(starts.size(), 4u);
}
