// The rules behind the choice windows, hand-over screen and report window, without windows:
// where a click on the map lands, confirming a country, the hand-over list and the report.

#include "ScreensFixture.h"
#include "screens/Uproc.h"
#include "screens/UselectGos.h"
#include "screens/UselectMan.h"

#include "game/UstartNewGame.h"
#include "game/aTavrionClasses.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/Text1251.h"

#include <gtest/gtest.h>

namespace {

using screens_fixture::NewMap;

TEST(ChoiceRulesTest, APointOfTheMapPictureFindsItsSquare) {
    struct Case {
        uint8_t size;
        int x, y, width;
        bool on;
        int col, row;
    };
    // Each case gives the map's side in squares, a point, the square picture's side in pixels,
    // whether the point lands on the map, and the column and row it should find. With 100 squares
    // over 400 pixels a square is 4 pixels wide, so 4,3 is column 1, row 0, and 399,399 is 99,99.
    // With 77 squares, 399 still gives 76. A point at -1 or at 400 is off the map.
    const Case cases[] = {
        {100, 399, 399, 400, true, 99, 99}, {100, 0, 0, 400, true, 0, 0},
        {100, 4, 3, 400, true, 1, 0},       {50, 399, 200, 400, true, 49, 25},
        {100, -1, 10, 400, false, 0, 0},    {100, 10, 400, 400, false, 0, 0},
        {100, 400, 10, 400, false, 0, 0},   {77, 399, 1, 400, true, 76, 0},
    };
    for (const Case& c : cases) {
        NewMap(c.size, 4);
        // col and row start at -1 and are checked only when the point is on the map.
        int col = -1, row = -1;
        ASSERT_EQ(MapSquareAt(c.x, c.y, c.width, c.width, col, row), c.on)
            << int(c.size) << " " << c.x << "," << c.y;
        if (c.on) {
            EXPECT_EQ(std::pair(col, row), std::pair(c.col, c.row)) << c.x << "," << c.y;
        }
    }
}

TEST(ChoiceRulesTest, ConfirmingACountry) {
    NewMap(50, 4);
    RulerNames.fill("Default");
    EXPECT_EQ(ChooseCountry(2, "Иван Васильевич Грозный"_cp, 1), TCountryChoice::Chosen);
    EXPECT_EQ(mGos[2].RulerName, "Иван Васильев"_cp) << "cut to 13 characters";
    EXPECT_EQ(mGos[2].Owner, 1u);
    EXPECT_EQ(mGos[2].Alive, 1);

    // The second player asks for the same country: refused, nothing changes.
    EXPECT_EQ(ChooseCountry(2, "Пётр"_cp, 2), TCountryChoice::Taken);
    EXPECT_EQ(mGos[2].RulerName, "Иван Васильев"_cp);
    EXPECT_EQ(mGos[2].Owner, 1u);

    // A blank name would read as "no human": a default name stands in.
    EXPECT_EQ(ChooseCountry(3, "   ", 2), TCountryChoice::Chosen);
    EXPECT_EQ(mGos[3].RulerName, "Default");

    // Numbers 0, 5 and 21 fall outside the map's countries, and each gives None rather than Taken.
    for (uint8_t outside : {uint8_t(0), uint8_t(5), uint8_t(21)})
        EXPECT_EQ(ChooseCountry(outside, "X", 3), TCountryChoice::None) << int(outside);
}

TEST(ChoiceRulesTest, TheHandOverListOnlyInHotSeatWithMoreThanOneHuman) {
    NewMap(50, 5);
    const char* const rulers[] = {"", "Анна", "", "Борис", "Вера"};
    for (int a = 1; a <= 5; ++a) {
        mGos[a].RulerName = Utf8ToCp1251(rulers[a - 1]);
        mGos[a].Owner = 0;
    }
    // Only countries 4, 2 and 5 get owners, namely 1, 2 and 3, and the rows come out in owner
    // order: Борис, Анна, Вера.
    mGos[4].Owner = 1, mGos[2].Owner = 2, mGos[5].Owner = 3;
    mGos[2].TimePlayed = EncodeTime(1, 30, 5, 0);
    // Country 2 is Анна's, which is the second row, so selected should become 1.
    CurrentGos = 2;

    struct Case {
        uint8_t mode, humans;
        size_t rows;
    };
    // Mode 3 with three humans gives three rows. One human, or modes 1 and 2, give no rows and
    // turn selected from 99 into -1.
    for (const Case c : {Case{3, 3, 3}, Case{3, 1, 0}, Case{1, 3, 0}, Case{2, 3, 0}}) {
        GameMode = c.mode;
        HumanPlayers = c.humans;
        int selected = 99;
        const std::vector<THandOverRow> rows = HandOverRows(selected);
        ASSERT_EQ(rows.size(), c.rows) << int(c.mode) << " " << int(c.humans);
        if (rows.empty()) {
            EXPECT_EQ(selected, -1);
            continue;
        }
        EXPECT_EQ(rows[0].Ruler, "Борис"_cp);
        EXPECT_EQ(rows[1].Ruler, "Анна"_cp);
        EXPECT_EQ(rows[1].TimePlayed, "1:30:05");
        EXPECT_EQ(rows[2].Ruler, "Вера"_cp);
        EXPECT_EQ(rows[2].TimePlayed, "0:00:00");
        EXPECT_EQ(selected, 1);
    }
}

TEST(ChoiceRulesTest, TheReportShowsTheCountrysBattlesUpToTheirFirstTilde) {
    MessageQueue.Clear();
    // Only the three messages added with 2 and 3 reach country 3's report. The one with 1 first
    // and the one with 4 second are left out.
    AddMessage(2, 3, 0x008000, "Битва при реке~войска~итог"_cp);
    AddMessage(1, 3, 0xFF0000, "Не битва"_cp);
    AddMessage(2, 4, 0x000080, "Чужая битва"_cp);
    AddMessage(2, 3, 0x000080, "Без полей"_cp);
    AddMessage(2, 3, 0x000080, "~пусто"_cp);
    const std::vector<TReportLine> lines = BattleReportLines(3);
    // The queue is emptied before the checks, so a failing ASSERT leaves no messages behind for
    // later tests.
    MessageQueue.Clear();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Text, "Битва при реке"_cp);
    EXPECT_EQ(lines[0].Color, 0x008000u);
    // A message with no tilde is kept whole, and one that starts with a tilde gives an empty line.
    EXPECT_EQ(lines[1].Text, "Без полей"_cp);
    EXPECT_EQ(lines[2].Text, "");
}

} // namespace
