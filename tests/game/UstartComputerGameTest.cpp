// Whole games of computer-played seats through the year loop: they run to the draw with
// the state checked after every phase, and a seed replays the same game.

#include "game/UstartComputerGame.h"
#include "FreshRules.h"

#include "SaveFixture.h"

#include "game/UstartYear.h"
#include "platform/rtl/Files.h"

#include <gtest/gtest.h>

using namespace save_fixture;

namespace {

class ComputerGame : public FreshRules {
  protected:
    void SetUp() override {
        LoadTacticData(ExeDir() + "dim.dat");
        ASSERT_EQ(DimDatFailed, 0);
        SetGameUi(&Ui);
    }
    void TearDown() override { SetGameUi(nullptr); }
    TRecordingUi Ui;
};

} // namespace

TEST_F(ComputerGame, PlaysToTheEndAndASeedReplaysTheSameYears) {
    const TComputerGameOptions games[] = {
        {.Seed = 1, .MapSize = 50, .GosCount = 8},
        {.Seed = 2, .MapSize = 50, .GosCount = 3},
        {.Seed = 3, .MapSize = 70, .GosCount = 12},
        {.Seed = 4, .MapSize = 100, .GosCount = 20},
    };
    for (const TComputerGameOptions& game : games) {
        const uint32_t seed = game.Seed;
        const TComputerGameResult first = RunComputerGame(game);
        ASSERT_TRUE(first.Over) << seed;
        // The draw after year 119, or one country holding the whole map before.
        const bool oneOwner =
            Squares->RegionSize(Squares->GetOwner(SquarePoint(0, 0))) == MapSize * MapSize;
        EXPECT_TRUE(YearIndex == MaxYears || oneOwner) << seed;
        EXPECT_EQ(first.YearChecksums.size(), size_t(YearIndex - 1)) << seed;
        const TComputerGameResult again = RunComputerGame(game);
        EXPECT_EQ(again.YearChecksums, first.YearChecksums) << seed;
    }
}

TEST_F(ComputerGame, StopsAfterTheYearsAsked) {
    const TComputerGameResult r =
        RunComputerGame({.Seed = 9, .MapSize = 60, .GosCount = 20, .Years = 5});
    EXPECT_FALSE(r.Over);
    EXPECT_EQ(r.YearChecksums.size(), 5u);
    EXPECT_EQ(YearIndex, 6);
    const TComputerGameResult other =
        RunComputerGame({.Seed = 10, .MapSize = 60, .GosCount = 20, .Years = 5});
    EXPECT_NE(other.YearChecksums, r.YearChecksums);
}
