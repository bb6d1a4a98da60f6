// Whole years of seeded games played by the computer alone, on every map size: the
// loops end, the books balance and a seed replays the same game.

#include "BattleFixture.h"
#include "FreshRules.h"

#include "game/UpreferenceModel.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text1251.h"
#include "support/aLanguage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace battle_fixture;

namespace {

std::vector<std::string> Split(const std::string& s, char sep) {
    // There are always separator count + 1 parts. For example, "a~~b" gives "a", "" and "b", and
    // an empty string gives one empty part.
    std::vector<std::string> parts(1);
    for (char ch : s)
        if (ch == sep)
            parts.emplace_back();
        else
            parts.back() += ch;
    return parts;
}

bool IsNumber(const std::string& s) {
    // Only unsigned decimal digits count, and the empty string does not.
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

bool IsCountry(const std::string& name) {
    // Only countries 1..GosCount are searched, by exact name.
    for (int a = 1; a <= GosCount; ++a)
        if (mGos[a].Name == name) return true;
    return false;
}

// The books every rule must keep, described for the first record that breaks them: all a
// loaded game must hold, and beyond it every scientist and every commander counted and no
// troops on the fronts past the game's countries.
std::string Imbalance() {
    // A fault found by the loaded-game checks is returned as it stands, before the checks below.
    if (std::string fault = UnsoundLoadedState(); !fault.empty()) return fault;
    for (int a = 1; a <= GosCount; ++a) {
        const TGosRec& g = mGos[a];
        const std::string who = "country " + std::to_string(a) + ": ";
        // The front slots for indices past the game's countries must stay empty.
        for (int b = GosCount + 1; b <= MaxGos; ++b)
            for (int t = 1; t <= MaxTroopTypes; ++t)
                if (g.Front[b].Troops[t] != 0) return who + "troops past the countries";
        int64_t staffed = 0;
        for (const auto& branch : g.Science)
            staffed += branch.Scientists;
        // The country's total must equal its free scientists plus those staffed in every science
        // branch.
        if (g.Scientists != g.FreeScientists + staffed) return who + "scientists";
        int owned = 0;
        // All commander slots are scanned by owner, and the count must match the record's own
        // count.
        for (int z = 1; z <= TavrionSlots; ++z)
            if (mTavrion[z].Owner == a) ++owned;
        if (owned != g.TavrionCount) return who + "commander count";
    }
    return "";
}

// Every battle report line with fields parses, and the summaries count the battles.
std::string BadReport() {
    // The last battle number is kept per country, starting at 0, so the first battle reported must
    // be numbered 1 or higher.
    std::vector<int> lastBattle(MaxGos + 1, 0);
    for (int i = 0; i < MessageQueue.Count(); ++i) {
        const TMesRec& m = MessageQueue[i];
        // Only messages of kind 2 that contain a '~' are checked.
        if (m.Kind != 2 || m.Text.find('~') == std::string::npos) continue;
        const auto parts = Split(m.Text, '~');
        // The text is converted from code page 1251 only for the failure message, while the
        // parsing works on the raw bytes.
        const std::string text = Cp1251ToUtf8(m.Text);
        // The line shape is chosen by field count. Three fields are a header naming two countries.
        // Nine fields starting with a newline are eight numbers, with the morale values in fields
        // 4 and 8. Five fields are a start line. Two fields ending in a number are a battle
        // number.
        if (parts.size() == 3) {
            if (!IsCountry(parts[1]) || !IsCountry(parts[2])) return "header: " + text;
        } else if (parts.size() == 9 && m.Text[0] == '\n') {
            for (size_t k = 1; k < 9; ++k)
                if (!IsNumber(parts[k])) return "forces: " + text;
            if (StrToInt(parts[4]) > 100 || StrToInt(parts[8]) > 100) return "morale: " + text;
        } else if (parts.size() == 5) {
            // The first field must equal the part of text 3311 before its first '~'.
            if (parts[0] + "~" != Split(LangText(3311, ""), '~')[0] + "~") return "start: " + text;
        } else if (parts.size() == 2 && IsNumber(parts[1])) {
            const int n = StrToInt(parts[1]);
            // Battle numbers must strictly rise for each country within the year's queue.
            if (n <= lastBattle[m.Gos]) return "battle number: " + text;
            lastBattle[m.Gos] = n;
        } else {
            return "unknown: " + text;
        }
    }
    return "";
}

class ComputerGames : public FreshRules {
  protected:
    void SetUp() override {
        Language = new TLanguageFile("tavrion.INI");
        InstallTactics();
        SetGameUi(&ui);
        GivePopOnDestroy = false;
        PreferenceModel.CheckBox6 = false;
        AdvancedAI = true;
    }
    void TearDown() override {
        SetGameUi(nullptr);
        FreeLanguage();
        MessageQueue.Clear();
    }

    // Every third country has a human who handed his year to the computer, so that the
    // battles are reported.
    void Start(uint8_t countries, uint8_t size, uint32_t seed) {
        StartGame(countries, size, seed);
        // Countries 1, 4, 7 and so on are seated; for example, 20 countries seat seven humans.
        for (int a = 1; a <= countries; a += 3) {
            mGos[a].Owner = uint32_t(a);
            mGos[a].Pass = 1;
            mGos[a].RulerName = "P" + std::to_string(a);
        }
    }

    bool Over() const {
        // A game is over once one country's region fills the map, or once the year limit is
        // reached.
        return Squares->RegionSize(Squares->GetOwner(SquarePoint(0, 0))) == MapSize * MapSize ||
               YearIndex >= MaxYears;
    }

    // One settlement of the year as the year loops run it.
    void SettleYear() {
        // The queue and the log are cleared, so the report checks see only this year's lines.
        MessageQueue.Clear();
        GameLog.clear();
        for (int c = 1; c <= GosCount; ++c) {
            std::vector<int64_t> before;
            for (int a = 1; a <= GosCount; ++a)
                before.push_back(TotalPopulation(uint8_t(a)));
            // An AI turn must not change any country's population. A failed ASSERT leaves only
            // this method, so the caller checks HasFatalFailure.
            AiTurnCountry(uint8_t(c));
            for (int a = 1; a <= GosCount; ++a)
                ASSERT_EQ(TotalPopulation(uint8_t(a)), before[size_t(a - 1)])
                    << "country " << a << " in the turn of " << c << ", year " << int(YearIndex);
            ASSERT_EQ(Imbalance(), "") << "after the turn of " << c;
        }
        for (int a = 1; a <= GosCount; ++a) {
            // The year's statistics are recorded and the squares won are zeroed before the battles
            // run.
            RecordYearStats(uint8_t(a));
            mGos[a].SquaresWon = 0;
        }
        ProcessBattles();
        CheckState("after the battles");
        ASSERT_EQ(Imbalance(), "") << "after the battles of year " << int(YearIndex);
        ASSERT_EQ(BadReport(), "");
        for (int a = 1; a <= GosCount; ++a) {
            // The economy runs for every country after the battles, in this order: harvest,
            // growth, science, upkeep.
            Harvest(uint8_t(a));
            PopulationGrowth(uint8_t(a));
            ScienceProgress(uint8_t(a));
            PayUpkeep(uint8_t(a));
        }
        ASSERT_EQ(Imbalance(), "") << "after the economy of year " << int(YearIndex);
        ++YearIndex;
    }

    TRecordingUi ui;
};

} // namespace

TEST_F(ComputerGames, SeededGamesKeepTheirBooksOnEveryMapSize) {
    struct {
        uint8_t countries, size;
        uint32_t seed;
        int years;
    } games[] = {
        {2, 50, 1, 119},  {5, 50, 2, 60},  {20, 50, 3, 60}, {12, 75, 4, 40},
        {20, 100, 5, 40}, {3, 100, 6, 40}, {9, 63, 7, 50},
    };
    for (const auto& game : games) {
        SCOPED_TRACE(std::to_string(game.countries) + " countries, map " +
                     std::to_string(game.size) + ", seed " + std::to_string(game.seed));
        Start(game.countries, game.size, game.seed);
        // The years stop early once Over reports the game finished.
        for (int y = 0; y < game.years && !Over(); ++y) {
            SettleYear();
            // A failed ASSERT inside SettleYear returns only from it, so the whole test is stopped
            // here.
            if (HasFatalFailure()) return;
        }
    }
    // The computer players did fight: some country lost land or died.
    EXPECT_FALSE(ui.Defeats.empty() && GosInPlay == GosCount);
}

TEST_F(ComputerGames, TheSameSeedPlaysTheSameGame) {
    auto play = [this](uint32_t seed) {
        Start(10, 60, seed);
        for (int y = 0; y < 25; ++y)
            SettleYear();
        std::vector<uint8_t> grid(MapGridSize);
        EncodeMapGrid(grid.data());
        std::vector<std::string> texts;
        for (int i = 0; i < MessageQueue.Count(); ++i)
            texts.push_back(MessageQueue[i].Text);
        return std::tuple{mGos, mTavrion, mStat, grid, texts, RandSeed};
    };
    const auto first = play(99);
    // The same seed must reproduce records, commanders, statistics, map, texts and random state,
    // while a different seed must not.
    EXPECT_TRUE(first == play(99));
    EXPECT_FALSE(first == play(100));
}
