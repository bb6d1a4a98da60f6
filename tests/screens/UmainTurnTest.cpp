/*
 * Tests the turn-screen helpers over the country fixture: autosave names and whether autosaving is
 * allowed, the turn clock and its limit, the status clock text, troops sent home at the start of a
 * turn, and the panel texts. Each test sets fixture globals such as mGos, GosCount, DiffLevel,
 * GameMode and TurnLimit directly, then reads what the helpers return. None of them calls the
 * helpers in any required order.
 */
#include "CountryFixture.h"

#include "game/UstartNewGame.h"
#include "game/UstartSave.h"
#include "screens/UmainTurn.h"

#include <gtest/gtest.h>

namespace {

using Turn = country_fixture::CountryTest;

// Only rulers of countries that are alive and have an owner are named. Carl's country has no owner
// and Dora's is dead, so both are left out until Dora's country is made alive.
TEST_F(Turn, AutosaveNameListsLiveHumanRulersWithoutRegardToCase) {
    GosCount = 4;
    mGos[1] = {};
    mGos[1].Alive = 1;
    mGos[1].Owner = 2;
    mGos[1].RulerName = "boris";
    mGos[2].Owner = 1;
    mGos[2].RulerName = "Anna";
    mGos[3].Alive = 1; // a computer's country
    mGos[3].RulerName = "Carl";
    mGos[4].Owner = 3; // a dead human's
    mGos[4].RulerName = "Dora";
    // Sorting "Anna" before "boris" fits either a byte order or a caseless order, so this first
    // check cannot tell them apart.
    EXPECT_EQ(AutosaveName(), "autosave_Anna_boris");
    mGos[4].Alive = 1;
    // The slash, colon and backslash each become an underscore, and "/.." becomes "__." under the
    // dot rule tested below, which gives "abel__._x_y_z".
    mGos[4].RulerName = "abel/../x:y\\z";
    // A byte order would put lowercase "abel" after "Anna", because 'a' is greater than 'A'.
    // Seeing it first shows the order ignores case.
    EXPECT_EQ(AutosaveName(), "autosave_abel__._x_y_z_Anna_boris");
}

// Separators and colons turn into underscores. In a run of dots only the last dot stays, so "..."
// becomes "__." and no ".." can remain. A single dot inside a name is kept.
TEST_F(Turn, SafeFileNamePartsLeaveNoPathBehind) {
    for (const auto& [in, out] :
         std::initializer_list<std::pair<const char*, const char*>>{{"Ivan", "Ivan"},
                                                                    {"..", "_."},
                                                                    {"...", "__."},
                                                                    {"a/b", "a_b"},
                                                                    {"C:\\x", "C__x"},
                                                                    {"a.b", "a.b"}})
        EXPECT_EQ(SafeFileNamePart(in), out) << in;
}

// Mode 3 always uses the shared name "autosave.tav", and the other modes name the rulers.
// Autosaving is refused at difficulty 2 in modes 1 and 3, and in mode 2 at difficulty 0. The file
// name is still produced when saving is refused.
TEST_F(Turn, TheAutosaveByDifficultyAndMode) {
    mGos[1].Owner = 1;
    mGos[1].RulerName = "Anna";
    struct {
        uint8_t Diff, Mode;
        bool Saves;
        const char* Name;
    } const cases[] = {
        {0, 3, true, "autosave.tav"},       {1, 3, true, "autosave.tav"},
        {2, 3, false, "autosave.tav"},      {1, 1, true, "autosave_Anna.tav"},
        {2, 1, false, "autosave_Anna.tav"}, {0, 2, false, "autosave_Anna.tav"},
    };
    // The trace labels any failure with its difficulty and mode, since the rows share one loop.
    for (const auto& c : cases) {
        DiffLevel = c.Diff;
        GameMode = c.Mode;
        SCOPED_TRACE(std::to_string(c.Diff) + " " + std::to_string(c.Mode));
        EXPECT_EQ(AutosaveAllowed(), c.Saves);
        EXPECT_EQ(AutosaveFileName(), SaveFolder() + c.Name);
    }
}

// 61 ticks from midnight reach 0:01:01, so each tick adds one second and the seconds carry into
// the minutes.
TEST_F(Turn, TheClockCountsUpAndStopsAtTheEndOfTheDay) {
    TDateTime t = 0;
    for (int i = 0; i < 61; ++i)
        t = TickTurnClock(t);
    EXPECT_EQ(ClockMinutes(t), 1);
    EXPECT_EQ(ClockSeconds(t), 1);
    const TDateTime last = EncodeTime(23, 59, 59, 0);
    // The clock stops at 23:59:59 and does not wrap to midnight, though the hour still carries as
    // the last check shows.
    EXPECT_EQ(TickTurnClock(last), last);
    EXPECT_EQ(TickTurnClock(EncodeTime(0, 59, 59, 0)), EncodeTime(1, 0, 0, 0));
}

// TurnLimit counts minutes, and 0 means no limit. The limit is reached at exactly 3:00 as well as
// after it.
TEST_F(Turn, TheTurnLimitAndTheStatusClock) {
    const TDateTime t = EncodeTime(0, 2, 5, 0);
    TurnLimit = 0;
    EXPECT_FALSE(TurnLimitReached(t));
    EXPECT_EQ(StatusSeconds(t, false), 125);
    EXPECT_EQ(StatusSeconds(t, true), 125); // no limit: the time spent, not a countdown
    TurnLimit = 3;
    EXPECT_FALSE(TurnLimitReached(t));
    EXPECT_TRUE(TurnLimitReached(EncodeTime(0, 3, 0, 0)));
    EXPECT_TRUE(TurnLimitReached(EncodeTime(0, 3, 1, 0)));
    EXPECT_EQ(StatusSeconds(t, false), 125);
    // Counting down from 3 minutes: 180 - 125 = 55 seconds left.
    EXPECT_EQ(StatusSeconds(t, true), 55);
    // Past the limit the countdown stops at 0 rather than going negative.
    EXPECT_EQ(StatusSeconds(EncodeTime(0, 4, 0, 0), true), 0);

    // The text is minutes and two-digit seconds. Lowered is false only on a network game with
    // fewer than 30 seconds: 29 seconds gives false there, but true in a local game.
    struct {
        int32_t Seconds;
        bool Network;
        const char* Text;
        bool Lowered;
    } const cases[] = {
        {125, false, "2:05", true}, {31, true, "0:31", true},  {30, true, "0:30", true},
        {29, true, "0:29", false},  {29, false, "0:29", true}, {0, true, "0:00", true},
        {61, true, "1:01", true},
    };
    for (const auto& c : cases) {
        const TStatusClock s = StatusClock(c.Seconds, c.Network);
        EXPECT_EQ(s.Text, c.Text);
        EXPECT_EQ(s.Lowered, c.Lowered) << c.Seconds << " " << c.Network;
    }
}

// The type count and both leader records are saved first and put back at the end, so later tests
// see them unchanged.
TEST_F(Turn, UnledTroopsGoHomeAtTheStartOfATurn) {
    const uint8_t savedTypes = TroopTypeCount;
    const TTavrionRec savedZ = mTavrion[1], savedY = mTavrion[21];
    TroopTypeCount = 3;
    mTavrion[1].Order = 1;  // attacking on front 2
    mTavrion[21].Order = 2; // resting, posted at home
    G().Front[2].Tavrion = 1;
    G().Front[2].Troops[1] = 5;
    G().Front[1].Tavrion = 21;
    G().Front[1].Troops[1] = 7;
    G().Front[1].Troops[3] = 2;
    G().FreeSoldiers = 1;
    // Front 2's leader has Order 1 and keeps its 5 troops. Front 1's leader has Order 2, so all
    // its types up to TroopTypeCount 3, including Troops[3], go free: 1 + 7 + 2 = 10.
    ReturnUnledTroops(1);
    EXPECT_EQ(G().Front[2].Troops[1], 5);
    EXPECT_EQ(G().Front[1].Troops[1], 0);
    EXPECT_EQ(G().Front[1].Troops[3], 0);
    EXPECT_EQ(G().FreeSoldiers, 10);
    TroopTypeCount = savedTypes;
    mTavrion[1] = savedZ;
    mTavrion[21] = savedY;
}

// Levels are set to index plus one, so "1:2:3:4:5:6" shows six sciences, from Den at 0 through
// Res, joined by colons.
TEST_F(Turn, CountsAndStatusTexts) {
    mGos[2].Owner = 1;
    EXPECT_EQ(LiveGosCount(), 2);
    EXPECT_EQ(PlayerGosCount(), 1);
    G().Money = 120;
    for (int s = Den; s <= Res; ++s)
        G().Science[s].Level = s + 1;
    EXPECT_EQ(MoneyPanelText(1), "120 $");
    EXPECT_EQ(SciencePanelText(1), "1:2:3:4:5:6");
}

} // namespace
