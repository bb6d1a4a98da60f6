/*
 * Checks the science page's model for country 1: the years a branch's level takes, the scientists
 * it needs, the gauge drawn for it, the staffing of one year, and moves of scientists between the
 * free pool and the branches. The science per scientist comes from the Res branch's Effect. Each
 * test writes the Agr branch's cost, progress and staff through B() before asking the model. Moves
 * must keep the sum that Total() adds up unchanged.
 */
#include "CountryFixture.h"

#include "screens/UmainScienceModel.h"

#include <gtest/gtest.h>

namespace {

class Science : public country_fixture::CountryTest {
  protected:
    TScienceRec& B(int s = Agr) { return G().Science[s]; }
    // Free scientists plus those of every branch from Den to Res.
    int32_t Total() {
        int32_t n = G().FreeScientists;
        for (int s = Den; s <= Res; ++s)
            n += B(s).Scientists;
        return n;
    }
};

TEST_F(Science, YearsAndScientistsNeeded) {
    struct {
        const char* Name;
        float PerScientist;
        int32_t Cost, Progress, Scientists;
        int32_t Years, Needed;
    } const cases[] = {
        {"no scientists", 2, 100, 40, 0, 99, 30},
        {"ten", 2, 100, 40, 10, 3, 30}, // 60 / 20.002 + 1
        {"a fraction needs one more", 7, 100, 40, 1, 9, 9},
        {"paid for", 2, 100, 100, 0, 1, 0},
        {"past the cost", 2, 100, 150, 5, 0, 0},
        {"no effect", 0, 100, 40, 10, 99, 0},
        {"negative effect", -1, 100, 40, 10, 99, 0},
    };
    // A cost less progress of 60 needs 60 / 2 = 30 scientists in one year, and 60 / 7 needs 9,
    // since 8 fall short. With no scientists, or an effect of zero or less, the years show 99.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        G().Science[Res].Effect = c.PerScientist;
        B().Cost = c.Cost;
        B().Progress = c.Progress;
        B().Scientists = c.Scientists;
        EXPECT_EQ(ScienceYears(1, Agr), c.Years);
        EXPECT_EQ(ScientistsNeeded(1, Agr), c.Needed);
    }
}

TEST_F(Science, TheGaugeStaysInsideItsRange) {
    G().Science[Res].Effect = 2;
    B().Cost = 100;
    B().Progress = 40;
    B().Scientists = 10;
    EXPECT_EQ(ScienceGauge(1, Agr).Max, 100);
    // The progress drawn is 40 + 10 x 2 = 60. With 100 scientists it is held at the cost of 100,
    // and a cost of 0 draws 1 out of 1.
    EXPECT_EQ(ScienceGauge(1, Agr).Progress, 60);
    B().Scientists = 100;
    EXPECT_EQ(ScienceGauge(1, Agr).Progress, 100);
    B().Cost = 0;
    EXPECT_EQ(ScienceGauge(1, Agr).Max, 1);
    EXPECT_EQ(ScienceGauge(1, Agr).Progress, 1);
    EXPECT_EQ(SpinStep(60, 30), 3);
    EXPECT_EQ(SpinStep(60, 15), 5);
}

TEST_F(Science, OneYearStaffsExactlyWhatTheLevelNeedsWhenThereAreEnough) {
    // Need 60 at 7 a head: 8 bring 56 + 40 = 96, short of 100, so 9.
    G().Science[Res].Effect = 7;
    B().Cost = 100;
    B().Progress = 40;
    B().Scientists = 3;
    G().FreeScientists = 5;
    // The 9 needed less the 3 on the branch leave 6 to find, more than the 5 free, so nothing
    // moves.
    EXPECT_FALSE(StaffForOneYear(1, Agr));
    EXPECT_EQ(B().Scientists, 3);
    EXPECT_EQ(G().FreeScientists, 5);
    G().FreeScientists = 10;
    EXPECT_TRUE(StaffForOneYear(1, Agr));
    EXPECT_EQ(B().Scientists, 9);
    EXPECT_EQ(G().FreeScientists, 4);
    // Already paid for, or no science per scientist: nothing moves.
    B().Progress = 100;
    EXPECT_FALSE(StaffForOneYear(1, Agr));
    B().Progress = 40;
    G().Science[Res].Effect = 0;
    EXPECT_FALSE(StaffForOneYear(1, Agr));
    EXPECT_EQ(B().Scientists, 9);
}

TEST_F(Science, MovesKeepTheTotalAndAnEmptyBranchSnapsBack) {
    EXPECT_EQ(SetBranchScientists(1, Den, 5), 0);
    EXPECT_EQ(B(Den).Scientists, 0);

    G().FreeScientists = 20;
    EXPECT_EQ(SetBranchScientists(1, Den, 5), 5);
    EXPECT_EQ(SetBranchScientists(1, Fin, 30), 15); // held to what is free
    EXPECT_EQ(G().FreeScientists, 0);
    EXPECT_EQ(Total(), 20);
    // A branch with scientists moves even with none free.
    EXPECT_EQ(SetBranchScientists(1, Den, 2), 2);
    EXPECT_EQ(G().FreeScientists, 3);

    // StaffAll moves every free scientist, here 3, onto the branch.
    StaffAll(1, Res);
    EXPECT_EQ(B(Res).Scientists, 3);
    EXPECT_EQ(G().FreeScientists, 0);
    FreeBranch(1, Fin);
    EXPECT_EQ(G().FreeScientists, 15);
    EXPECT_EQ(Total(), 20);
    FreeAllBranches(1);
    EXPECT_EQ(G().FreeScientists, 20);
    for (int s = Den; s <= Res; ++s)
        EXPECT_EQ(B(s).Scientists, 0);
}

} // namespace
