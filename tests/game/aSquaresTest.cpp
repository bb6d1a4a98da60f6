#include "game/aSquares.h"

#include "SquaresCheck.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A map drawn as rows of digits, one owner per character; lists and counts rebuilt.
TSquares MapOf(const std::vector<std::string>& rows, uint8_t regions, uint8_t wrap = 0) {
    TSquares m(uint8_t(rows[0].size()), uint8_t(rows.size()), wrap, regions);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            m.SetOwner(SquarePoint(uint8_t(c), uint8_t(r)), uint8_t(rows[r][c] - '0'));
    m.Recount();
    return m;
}

std::vector<std::string> RowsOf(const TCustomSquares& m) {
    std::vector<std::string> rows(m.Height(), std::string(m.Width(), '0'));
    for (int r = 0; r < m.Height(); ++r)
        for (int c = 0; c < m.Width(); ++c)
            rows[r][c] = char('0' + m.GetOwner(SquarePoint(uint8_t(c), uint8_t(r))));
    return rows;
}

TBytePoint P(int c, int r) {
    return SquarePoint(uint8_t(c), uint8_t(r));
}

} // namespace

TEST(Squares, NeighboursWithAndWithoutWrap) {
    TSquares flat(5, 4, 0, 2);
    TSquares wrapped(5, 4, 1, 2);
    EXPECT_FALSE(flat.HasLeft(P(0, 2)));
    EXPECT_EQ(flat.LeftOf(P(0, 2)), P(0, 2));
    EXPECT_FALSE(flat.HasRight(P(4, 2)));
    EXPECT_EQ(flat.RightOf(P(4, 2)), P(4, 2));
    EXPECT_TRUE(wrapped.HasLeft(P(0, 2)));
    EXPECT_EQ(wrapped.LeftOf(P(0, 2)), P(4, 2));
    EXPECT_TRUE(wrapped.HasRight(P(4, 2)));
    EXPECT_EQ(wrapped.RightOf(P(4, 2)), P(0, 2));
    for (const TSquares* m : {&flat, &wrapped}) {
        EXPECT_FALSE(m->HasUp(P(2, 0)));
        EXPECT_EQ(m->UpOf(P(2, 0)), P(2, 0));
        EXPECT_FALSE(m->HasDown(P(2, 3)));
        EXPECT_EQ(m->DownOf(P(2, 3)), P(2, 3));
        EXPECT_EQ(m->UpOf(P(2, 1)), P(2, 0));
        EXPECT_EQ(m->DownOf(P(2, 1)), P(2, 2));
        EXPECT_EQ(m->LeftOf(P(2, 1)), P(1, 1));
        EXPECT_EQ(m->RightOf(P(2, 1)), P(3, 1));
    }
}

TEST(Squares, OwnerOutsideTheMapIsNobody) {
    const TSquares m = MapOf({"12", "21"}, 2);
    EXPECT_EQ(m.GetOwner(P(1, 1)), 1);
    EXPECT_EQ(m.GetOwner(P(2, 0)), 0);
    EXPECT_EQ(m.GetOwner(P(0, 2)), 0);
    EXPECT_EQ(m.GetOwner(P(255, 255)), 0);
}

TEST(Squares, ClearedCellsCountTheirNeighbours) {
    TSquares m(4, 3, 0, 1);
    EXPECT_EQ(m.SameOwnerCount(P(0, 0)), 2);
    EXPECT_EQ(m.SameOwnerCount(P(3, 2)), 2);
    EXPECT_EQ(m.SameOwnerCount(P(1, 0)), 3);
    EXPECT_EQ(m.SameOwnerCount(P(0, 1)), 3);
    EXPECT_EQ(m.SameOwnerCount(P(1, 1)), 4);
    TSquares w(4, 3, 1, 1);
    EXPECT_EQ(w.SameOwnerCount(P(0, 1)), 4);
    EXPECT_EQ(w.SameOwnerCount(P(0, 0)), 3);
}

TEST(Squares, ClearMapKeepsMarksAndClearCellsDoesNot) {
    TSquares m = MapOf({"112", "122"}, 2);
    m.RememberOwners();
    m.SetWorkMark(P(0, 0), 1);
    m.ClearMap();
    EXPECT_EQ(m.GetOwner(P(2, 0)), 0);
    EXPECT_EQ(m.GetMark(P(2, 0)), 2);
    EXPECT_EQ(m.GetWorkMark(P(0, 0)), 0);
    EXPECT_EQ(m.SameOwnerCount(P(1, 0)), 3);
    m.ClearCells();
    EXPECT_EQ(m.GetMark(P(2, 0)), 0);
}

TEST(Squares, SetOwnerFiresOnlyOnEffectiveChange) {
    TSquares m(3, 3, 0, 2);
    std::vector<TBytePoint> changed;
    m.OnSquareChange = [&](TCustomSquares*, TBytePoint p) { changed.push_back(p); };
    m.SetOwner(P(1, 1), 1);
    m.SetOwner(P(1, 1), 1);
    m.SetOwner(P(2, 1), 0);
    EXPECT_EQ(changed, std::vector<TBytePoint>{P(1, 1)});
}

TEST(Squares, SetOwnerRefusesARegionAboveTheCountOrASquareOutside) {
    TSquares m(3, 3, 0, 2);
    EXPECT_THROW(m.SetOwner(P(1, 1), 3), EListError);
    EXPECT_THROW(m.SetOwner(P(3, 0), 1), EListError);
    EXPECT_THROW(m.SetOwner(P(0, 3), 1), EListError);
    EXPECT_THROW(m.SetOwner(P(255, 255), 1), EListError);
    EXPECT_EQ(m.GetOwner(P(1, 1)), 0);
    EXPECT_EQ(squares_check::Verify(m, false), "");
}

// Random owner changes, including back to nobody, on maps with and without wrap: the
// counts and border lengths kept square by square equal a recount.
TEST(Squares, SetOwnerKeepsCountsAndBordersExact) {
    for (const uint8_t wrap : {0, 1}) {
        RandSeed = 77 + wrap;
        TSquares m(7, 5, wrap, 4);
        for (int step = 0; step < 600; ++step) {
            m.SetOwner(P(Random(7), Random(5)), uint8_t(Random(5)));
            if (step % 50 == 0) {
                ASSERT_EQ(squares_check::Verify(m, false), "") << "step " << step;
            }
        }
        ASSERT_EQ(squares_check::Verify(m, false), "");
        for (int a = 1; a <= 4; ++a)
            for (int b = 1; b <= 4; ++b)
                EXPECT_EQ(m.BorderLength(uint8_t(a), uint8_t(b)),
                          m.BorderLength(uint8_t(b), uint8_t(a)));
        m.Recount();
        EXPECT_EQ(squares_check::Verify(m, true), "");
    }
}

TEST(Squares, BordersAndNeighbourhood) {
    const TSquares m = MapOf({"1122", "1122", "3333"}, 4);
    EXPECT_TRUE(m.IsBorderRight(P(1, 0)));
    EXPECT_TRUE(m.IsBorderLeft(P(2, 0)));
    EXPECT_FALSE(m.IsBorderLeft(P(0, 0))); // the map's edge is no border
    EXPECT_FALSE(m.IsBorderUp(P(0, 0)));
    EXPECT_TRUE(m.IsBorderDown(P(0, 1)));
    EXPECT_FALSE(m.IsBorderDown(P(0, 2)));
    EXPECT_EQ(m.BorderLength(1, 2), 2);
    EXPECT_EQ(m.BorderLength(1, 1), 8); // four inner edges, each counted from both sides
    EXPECT_EQ(m.EdgeLength(3), 6);
    EXPECT_TRUE(m.AreNeighbours(1, 3));
    EXPECT_FALSE(m.AreNeighbours(1, 1));
    EXPECT_FALSE(m.AreNeighbours(1, 4));
    EXPECT_EQ(m.NeighbourCount(1), 2);
    EXPECT_EQ(m.NeighbourCount(4), 0);
    EXPECT_EQ(m.CountNeighboursOwnedBy(P(1, 1), 3), 1);
    EXPECT_EQ(m.CountNeighboursOwnedBy(P(1, 1), 1), 2);
}

TEST(Squares, RegionOperationsRefuseNumbersOutsideTheMap) {
    TSquares m = MapOf({"12", "21"}, 2);
    EXPECT_THROW(m.RegionSize(0), EListError);
    EXPECT_THROW(m.RegionSize(3), EListError);
    EXPECT_THROW(m.AreNeighbours(1, 3), EListError);
    EXPECT_THROW(m.TransferSquares(0, 1, 1), EListError);
    EXPECT_THROW(m.RegionBounds(9), EListError);
}

TEST(Squares, ListsAreRebuiltInReadingOrder) {
    const TSquares m = MapOf({"121", "112"}, 2);
    EXPECT_EQ(m.RegionSquares(1), (std::vector<TBytePoint>{P(0, 0), P(2, 0), P(0, 1), P(1, 1)}));
    EXPECT_EQ(m.RegionSize(2), 2);
}

TEST(Squares, RegionBounds) {
    const TSquares m = MapOf({"0000", "0110", "0010"}, 3);
    EXPECT_EQ(m.RegionBounds(1), SquareRect(1, 1, 3, 3));
    EXPECT_EQ(m.RegionBounds(2), SquareRect(0, 0, 0, 0));
}

TEST(Squares, LabelGoesOnTheLongestFirstRun) {
    struct Case {
        std::vector<std::string> rows;
        int column, row, length;
    } cases[] = {
        {{"0110", "1110", "0000"}, 0, 1, 3},          // the longer run below wins
        {{"0110", "1100", "0000"}, 1, 0, 2},          // a tie keeps the upper row
        {{"1011111", "0110000", "0000000"}, 1, 1, 2}, // only the first run of a row counts
        {{"0000", "0000", "0000"}, 0, 0, 0},          // empty region
        {{"00001", "00011", "00000"}, 3, 1, 2},       // runs that end at the map's right edge
        {{"00100", "01110", "00100"}, 1, 1, 3},       // a run that ends at the region's right
    };
    for (const Case& c : cases) {
        const TSquares m = MapOf(c.rows, 1);
        uint8_t column = 99, row = 99, length = 99;
        m.RegionLabelColumn(1, column, row, length);
        EXPECT_EQ(column, c.column) << c.rows[0];
        EXPECT_EQ(row, c.row) << c.rows[0];
        EXPECT_EQ(length, c.length) << c.rows[0];
    }
}

TEST(Squares, ResetEmptiesTheMapAndFiresItsEvent) {
    TSquares m = MapOf({"12", "21"}, 2);
    int resets = 0;
    m.OnReset = [&](TCustomSquares*) { ++resets; };
    m.Reset();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(m.RegionSize(1), 0);
    EXPECT_EQ(m.GetOwner(P(0, 0)), 0);
    EXPECT_EQ(squares_check::Verify(m, true), "");
    m.SetOwner(P(0, 0), 2); // the borders are there to be kept after a reset
    EXPECT_EQ(squares_check::Verify(m, false), "");
}

TEST(TransferSquares, MovesNothingWithoutCountOrCommonBorder) {
    TSquares m = MapOf({"1122", "1122", "3333"}, 4);
    const auto before = RowsOf(m);
    m.TransferSquares(1, 2, 0);
    m.TransferSquares(1, 2, -5);
    m.TransferSquares(1, 4, 3);
    m.TransferSquares(1, 1, 3);
    EXPECT_EQ(RowsOf(m), before);
}

TEST(TransferSquares, TakesTheMostExposedSquaresFirst) {
    // (1,0) is queued first but has two squares of its own; (1,1) has one and goes first.
    TSquares m = MapOf({"2111", "2133", "2333"}, 3);
    m.TransferSquares(1, 2, 1);
    EXPECT_EQ(RowsOf(m), (std::vector<std::string>{"2111", "2233", "2333"}));
    EXPECT_EQ(squares_check::Verify(m, true), "");
}

TEST(TransferSquares, PeelsWaveByWaveFromTheBorder) {
    TSquares m = MapOf({"21111", "21111", "21111"}, 2);
    m.TransferSquares(1, 2, 3);
    EXPECT_EQ(RowsOf(m), (std::vector<std::string>{"22111", "22111", "22111"}));
    m.TransferSquares(1, 2, 4);
    EXPECT_EQ(m.RegionSize(1), 5);
    EXPECT_EQ(squares_check::Verify(m, true), "");
}

// Work marks are the transfers' scratch: marks set before a transfer hide no square from it.
TEST(TransferSquares, IgnoresWorkMarksSetBeforeIt) {
    TSquares clean = MapOf({"21111", "21111", "21111"}, 2);
    TSquares marked = clean;
    for (const TBytePoint p : marked.RegionSquares(1))
        marked.SetWorkMark(p, 1);
    clean.TransferSquares(1, 2, 7);
    marked.TransferSquares(1, 2, 7);
    EXPECT_EQ(RowsOf(marked), RowsOf(clean));
    EXPECT_EQ(marked.RegionSquares(1), clean.RegionSquares(1));
}

TEST(TransferSquares, MovesWhatItCanReachAndKeepsTheGiversOrder) {
    // Region 1 has a part that region 2 cannot reach through region 1's own squares.
    TSquares m = MapOf({"211311", "211311", "333333"}, 3);
    const auto giverBefore = m.RegionSquares(1);
    m.TransferSquares(1, 2, 100);
    EXPECT_EQ(RowsOf(m), (std::vector<std::string>{"222311", "222311", "333333"}));
    EXPECT_EQ(m.RegionSize(1), 4);
    EXPECT_EQ(m.RegionSize(2), 6);
    std::vector<TBytePoint> kept;
    for (const TBytePoint p : giverBefore)
        if (m.GetOwner(p) == 1) kept.push_back(p);
    EXPECT_EQ(m.RegionSquares(1), kept);
    EXPECT_EQ(squares_check::Verify(m, true), "");
}

TEST(TransferSquares, RandomTransfersKeepTheBookkeeping) {
    for (const uint8_t wrap : {0, 1}) {
        RandSeed = 4242;
        TSquares m(30, 30, wrap, 5);
        m.Generate();
        int total = 0;
        for (int r = 1; r <= 5; ++r)
            total += m.RegionSize(uint8_t(r));
        for (int step = 0; step < 200; ++step) {
            const auto a = uint8_t(Random(5) + 1), b = uint8_t(Random(5) + 1);
            const int sizeA = m.RegionSize(a), sizeB = m.RegionSize(b);
            m.TransferSquares(a, b, Random(60));
            if (a != b) {
                EXPECT_EQ(sizeA - m.RegionSize(a), m.RegionSize(b) - sizeB) << int(wrap);
            }
        }
        ASSERT_EQ(squares_check::Verify(m, true), "") << int(wrap);
        int after = 0;
        for (int r = 1; r <= 5; ++r)
            after += m.RegionSize(uint8_t(r));
        EXPECT_EQ(after, total) << int(wrap);
    }
}

// Squares taken across the joined edge of a wrapping map, and the bookkeeping after.
TEST(TransferSquares, ReachesAcrossTheJoinedEdge) {
    TSquares m = MapOf({"21112", "21112", "33333"}, 3, 1);
    // Region 2's four squares, each with two of its own across the edge, go in the order
    // region 1's frontier meets them.
    m.TransferSquares(2, 1, 3);
    EXPECT_EQ(RowsOf(m), (std::vector<std::string>{"11111", "11112", "33333"}));
    EXPECT_EQ(squares_check::Verify(m, true), "");
    m.TransferSquares(3, 1, 6);
    EXPECT_EQ(squares_check::Verify(m, true), "");
}

// A watched map tells of every square as it moves, with its borders already right, and
// ends as an unwatched one does.
TEST(TransferSquares, AWatchedMapTellsOfEverySquareMoved) {
    RandSeed = 77;
    TSquares quiet(24, 24, 0, 4);
    quiet.Generate();
    TSquares watched = quiet;
    std::vector<TBytePoint> told;
    watched.OnSquareChange = [&](TCustomSquares* sender, TBytePoint p) {
        told.push_back(p);
        EXPECT_EQ(sender->GetOwner(p), 2);
        EXPECT_EQ(squares_check::Verify(*sender, false), "");
    };
    uint8_t giver = 1;
    while (!quiet.AreNeighbours(giver, 2))
        ++giver;
    quiet.TransferSquares(giver, 2, 40);
    watched.TransferSquares(giver, 2, 40);
    EXPECT_EQ(RowsOf(watched), RowsOf(quiet));
    EXPECT_EQ(told.size(), size_t(watched.RegionSize(2) - quiet.RegionSize(2) + 40));
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(watched.RegionSquares(uint8_t(r)), quiet.RegionSquares(uint8_t(r)));
        EXPECT_EQ(watched.NeighbourCount(uint8_t(r)), quiet.NeighbourCount(uint8_t(r)));
    }
}

// Region numbers up to the largest a map may have: the last two regions of a map with 253
// or 254 regions take the same squares, in the same order, as regions 1 and 2 of a small
// map drawn alike; and a transfer whose count runs out mid-wave leaves no square marked.
TEST(TransferSquares, TheHighestRegionNumbersMoveAsTheLowest) {
    const std::vector<std::string> rows = {"221111", "221111", "222111", "333311"};
    for (const int regions : {253, 254}) {
        TSquares low = MapOf(rows, 3);
        TSquares high(uint8_t(rows[0].size()), uint8_t(rows.size()), 0, uint8_t(regions));
        const auto giver = uint8_t(regions), taker = uint8_t(regions - 1);
        const uint8_t renumbered[] = {0, giver, taker, 3};
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                high.SetOwner(P(int(c), int(r)), renumbered[rows[r][c] - '0']);
        high.Recount();
        for (const int count : {3, 5}) {
            low.TransferSquares(1, 2, count);
            high.TransferSquares(giver, taker, count);
            for (size_t r = 0; r < rows.size(); ++r)
                for (size_t c = 0; c < rows[r].size(); ++c)
                    EXPECT_EQ(high.GetOwner(P(int(c), int(r))),
                              renumbered[low.GetOwner(P(int(c), int(r)))])
                        << regions << ": " << c << "," << r;
            EXPECT_EQ(high.RegionSquares(giver), low.RegionSquares(1));
            EXPECT_EQ(high.RegionSquares(taker), low.RegionSquares(2));
            EXPECT_EQ(squares_check::Verify(low, true), "");
            EXPECT_EQ(squares_check::Verify(high, true), "");
        }
    }
}

// Owners set one by one leave the neighbour counts to the next recount; a transfer is one,
// for every region, also those it does not touch.
TEST(TransferSquares, CountsEveryRegionsNeighboursAfterOwnersWereSet) {
    TSquares m = MapOf({"11223", "11223", "44553"}, 5);
    ASSERT_FALSE(m.AreNeighbours(4, 3));
    m.SetOwner(P(3, 2), 4); // now 4 meets 2 and 3, and 5 no longer meets 3
    EXPECT_EQ(m.NeighbourCount(4), 2);
    m.TransferSquares(1, 2, 1);
    TSquares recounted = m;
    recounted.Recount();
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(m.NeighbourCount(uint8_t(r)), recounted.NeighbourCount(uint8_t(r))) << r;
    EXPECT_EQ(m.NeighbourCount(4), 4);
}

TEST(Squares, SquareDistanceRoundsToNearest) {
    EXPECT_EQ(SquareDistance(P(0, 0), P(3, 4)), 5);
    EXPECT_EQ(SquareDistance(P(10, 10), P(11, 11)), 1); // 1.41
    EXPECT_EQ(SquareDistance(P(0, 0), P(2, 2)), 3);     // 2.83
    EXPECT_EQ(SquareDistance(P(99, 0), P(0, 99)), 140);
}
