// The tactic data file that ships in data/ and its sources in tools/.

#include "../../tools/TacticSource.h"

#include "game/UstartNewGame.h"
#include "platform/rtl/Text1251.h"

#include "../common/RepoFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

using testing_support::kRepo;
using testing_support::ReadFile;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

const char* kIni = "[Russian]\n7050=Пехота\n7100=Удар\n7101=Отход\n"
                   "7201=А|Б\n7202=В|Г\n7211=Д|Е\n7212=Ж|З\n";

} // namespace

// An edit of the table without running make_dimdat fails here. The names and texts come
// from the language as well when the file is loaded, so a later edit of them in the INI
// source needs no new file; they are only compared for the tool's own sake below.
TEST(ShippedTacticFile, IsMadeFromItsTable) {
    TTacticData made =
        tactic_source::TacticDataFromSource(ReadFile(kRepo / "tools" / "dimdat" / "tactics.txt"),
                                            ReadFile(kRepo / "tools" / "ini" / "tavrion.ini.txt"));
    const auto shippedBytes = Bytes(ReadFile(kRepo / "data" / "dim.dat"));
    TTacticData shipped;
    ASSERT_TRUE(DecodeTacticData(shippedBytes, shipped));
    EXPECT_FALSE(made.Texts[1][1].empty());
    made.TroopNames = shipped.TroopNames;
    made.Texts = shipped.Texts;
    for (int t = 1; t <= MaxTactics; ++t)
        made.Tactics[t].Name = shipped.Tactics[t].Name;
    EXPECT_TRUE(EncodeTacticData(made) == shippedBytes)
        << "data/dim.dat is out of date: run make_dimdat tools/dimdat/tactics.txt "
           "tools/ini/tavrion.ini.txt data/dim.dat";
}

TEST(ShippedTacticFile, HoldsWhatTheBattlesNeed) {
    TTacticData d;
    ASSERT_TRUE(DecodeTacticData(Bytes(ReadFile("dim.dat")), d));
    EXPECT_GE(d.TroopTypeCount, 3);
    EXPECT_GE(d.TacticCount, 7);
    EXPECT_LE(d.TacticCount, 10);
    EXPECT_EQ(d.Tactics[1].MinSkill + d.Tactics[1].MinMorale + d.Tactics[1].MinArmyMorale, 0);
    for (int k = 1; k <= d.TroopTypeCount; ++k)
        EXPECT_FALSE(d.TroopNames[k].empty());
    for (int t = 1; t <= d.TacticCount; ++t) {
        EXPECT_FALSE(d.Tactics[t].Name.empty()) << t;
        for (int u = 1; u <= d.TacticCount; ++u) {
            // Two lines: what the side does and how it meets the enemy.
            EXPECT_NE(d.Texts[t][u].find("\r\n"), std::string::npos) << t << " " << u;
            for (int k = 1; k <= d.TroopTypeCount; ++k) {
                EXPECT_GT(d.Coef[t][u][k][0], 0.03) << t << " " << u << " " << k;
                EXPECT_LT(d.Coef[t][u][k][0], 0.3) << t << " " << u << " " << k;
            }
        }
    }
    EXPECT_EQ(d.Tactics[6].Name, "Круговая оборона"_cp);
    EXPECT_EQ(d.Texts[8][1].substr(0, 12), "Тяжёлый клин"_cp);
}

TEST(TacticSource, BuildsCoefficientsFromTheTableAndRefusesGaps) {
    const std::string good = "troops 1\ntactics 2\n"
                             "tactic 1 0 0 0 0.1 0.5 1.0\n"
                             "tactic 2 10 20 30 0.2 0.0 2.0\n"
                             "after 1 1.0 1.5\n"
                             "after 2 0.5 1.0\n";
    const TTacticData d = tactic_source::TacticDataFromSource(good, kIni);
    EXPECT_EQ(d.TacticCount, 2);
    EXPECT_EQ(d.TroopTypeCount, 1);
    EXPECT_EQ(d.Tactics[2], (TTacticRec{"Отход"_cp, 10, 20, 30}));
    EXPECT_EQ(d.Coef[1][2][1], (std::array<double, 3>{0.1 * 1.5, 0.5 * 1.5, 1.5}));
    EXPECT_EQ(d.Coef[2][1][1], (std::array<double, 3>{0.1, 0.0, 1.0}));
    EXPECT_EQ(d.Texts[2][1], "В\r\nГ"_cp); // own tactic 2 after the opponent's 1: text 7202
    EXPECT_EQ(d.Texts[1][2], "Д\r\nЕ"_cp);

    const char* bad[] = {
        "troops 1\ntactics 2\ntactic 1 0 0 0 0.1 0.5 1.0\nafter 1 1 1\nafter 2 1 1\n",
        "troops 1\ntactics 2\ntactic 1 0 0 0 0.1 0.5\n",
        "troops 6\ntactics 2\ntactic 1 0 0 0 0.1 0.5 1.0\n",
        "troops 1\ntactics 2\ntactic 3 0 0 0 0.1 0.5 1.0\n",
        "troops 1\ntactics 2\ntactic 1 0 0 101 0.1 0.5 1.0\n",
        "troops 1\ntactics 2\ntactic 1 0 0 0 0.1 0.5 1.0 7\n",
        "troops 1\ntactics 2\nbattle 1\n",
        "troops 2\ntactics 2\ntactic 1 0 0 0 0.1 0.1 0.5 1.0\ntactic 2 0 0 0 0.1 0.1 0.5 "
        "1.0\nafter 1 1 1\nafter 2 1 1\n", // no name for troop type 2
    };
    for (const char* table : bad)
        EXPECT_THROW(tactic_source::TacticDataFromSource(table, kIni), std::runtime_error) << table;
}
