// The information page's reading of the game log and of the battle reports: the marked
// log lines, the log cut into lines, and the battles with their captions, texts and chart
// points out of a message queue that holds damaged lines too.

#include "ScreensFixture.h"

#include "game/Uproc.h"
#include "game/aTavrionClasses.h"
#include "platform/rtl/Text1251.h"
#include "screens/UmainInfoModel.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

TEST(InfoModel, TheMarkerIsThePatternAroundItsPlaceholder) {
    const struct {
        std::string pattern, before, after;
    } markers[] = {
        {"Государство %s уничтожено!\r\n"_cp, "Государство"_cp, "уничтожено!"_cp},
        {"", "", ""},
        {"%s", "", ""},
        {"  %s!", "", ""},
        {"Конец %s"_cp, "Конец"_cp, ""},
        {"Конец"_cp, "Конец"_cp, ""},
    };
    for (const auto& m : markers) {
        const TLogMarker marker = LogMarker(m.pattern);
        EXPECT_EQ(marker.Before, m.before) << m.pattern;
        EXPECT_EQ(marker.After, m.after) << m.pattern;
    }
    const struct {
        std::string line, a, b;
        bool marked;
    } lines[] = {
        {"Государство Скифия уничтожено!"_cp, "Государство"_cp, "уничтожено!"_cp, true},
        {"Государство Скифия живо"_cp, "Государство"_cp, "уничтожено!"_cp, false},
        {"Скифия - Таврида"_cp, "Государство"_cp, "уничтожено!"_cp, false},
        {"всё уничтожено!"_cp, "", "уничтожено!"_cp, true},
        {"anything", "", "", false},
        {"", "", "", false},
    };
    for (const auto& l : lines)
        EXPECT_EQ(IsMarkedLogLine(l.line, l.a, l.b), l.marked) << l.line;
}

TEST(InfoModel, TheLogIsCutAtEachLineFeedAndKeepsAnUnendedLastLine) {
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"\n\n", {"", ""}},
        {"one\n\nthree", {"one", "", "three"}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(GameLogLines(text), lines) << text;
}

class BattleReports : public screens_fixture::ShippedData {
  protected:
    void Add(uint8_t kind, uint8_t gos, const std::string& text, uint32_t color = 0) {
        AddMessage(kind, gos, color, text);
    }
    std::string Opening() { return LangText(3305, ""); }
};

TEST_F(BattleReports, BattlesTheirCaptionsTextsAndChartPoints) {
    MessageQueue.Clear();
    Add(2, 1, "before any battle");
    Add(2, 1, "orphan caption~0");
    Add(2, 1, Opening());                              // 2: battle 0 opens
    Add(2, 1, "A attacks B~A~B", clNavy);              // three fields: text
    Add(2, 1, "\nA: 10\nB: 5\n~10~20~30~90~5~6~7~80"); // forces
    Add(2, 2, "for another country~1~1~1~1~1~1~1~1");  // not ours
    Add(1, 1, "a message, not a report");
    Add(2, 1, "round 2~1~2~3~50~4~5~6~70");
    Add(2, 1, "damaged~1~two~3~50~4~5~6~70");       // text only
    Add(2, 1, " round 4 ~ 1 ~2~3~ 40~4~5~6~ 60");   // blanks around numbers
    Add(2, 1, "overflow~9999999999~1~1~1~1~1~1~1"); // text only
    Add(2, 1, "section~1~2~3~4");                   // five fields
    Add(2, 1, "First battle~0");
    Add(2, 1, Opening()); // 13: battle 1 opens
    Add(2, 1, "only line~1~1~1~10~1~1~1~10");
    Add(2, 1, "Second battle~7"); // beyond the list: the last battle
    Add(2, 1, "bad number~x");
    Add(2, 1, "negative~-1");
    Add(2, 2, Opening()); // another country's battle

    const auto battles = BattleList(1);
    ASSERT_EQ(battles.size(), 2u);
    EXPECT_EQ(battles[0].Caption, "First battle");
    EXPECT_EQ(battles[0].First, 2);
    EXPECT_EQ(battles[0].Last, 12);
    EXPECT_EQ(battles[1].Caption, "Second battle");
    EXPECT_EQ(battles[1].First, 13);
    EXPECT_EQ(battles[1].Last, MessageQueue.Count() - 1);

    const TBattleView first = BattleView(1, battles[0]);
    Lines texts;
    for (const TBattleLine& l : first.Lines)
        texts.push_back(l.Text);
    EXPECT_EQ(texts, (Lines{"A attacks B", "\nA: 10\nB: 5\n", "round 2", "damaged", " round 4 ",
                            "overflow"}));
    EXPECT_EQ(first.Lines[0].Color, clNavy);
    EXPECT_EQ(first.Attacker, (std::vector<int64_t>{60, 6, 6}));
    EXPECT_EQ(first.Defender, (std::vector<int64_t>{18, 15, 15}));
    EXPECT_EQ(first.AttackerMorale, (std::vector<int64_t>{90, 50, 40}));
    EXPECT_EQ(first.DefenderMorale, (std::vector<int64_t>{80, 70, 60}));
    EXPECT_TRUE(first.ChartSection);

    const TBattleView second = BattleView(1, battles[1]);
    EXPECT_EQ(second.Lines.size(), 1u); // the caption lines are left out
    EXPECT_EQ(second.Attacker.size(), 1u);
    EXPECT_FALSE(second.ChartSection);

    // A battle whose indexes lie past the queue shows what is there.
    EXPECT_TRUE(
        BattleView(1, {"", MessageQueue.Count() + 3, MessageQueue.Count() + 9}).Lines.empty());
    EXPECT_TRUE(BattleList(3).empty());
}

} // namespace
