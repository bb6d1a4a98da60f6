// The tactic data file: its layout, the files it refuses and what loading one does.

#include "FreshRules.h"
#include "game/UstartNewGame.h"

#include "../common/SpoiledFiles.h"
#include "../common/TempDir.h"
#include "game/GameUi.h"
#include "platform/rtl/Text1251.h"
#include "support/aFileFaults.h"
#include "support/aLanguage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Fills every slot up to MaxTactics and MaxTroopTypes, not only the seven tactics and three troop
// types the counts claim, so a round trip also checks the slots past the counts. Each value is
// built from its indexes, so a field written at the wrong offset shows up; the three skill bytes
// of tactic t are t*3, t*5 and t*7, all under 256 for t up to 10.
TTacticData SampleData() {
    TTacticData d;
    d.TacticCount = 7;
    d.TroopTypeCount = 3;
    for (int t = 1; t <= MaxTactics; ++t) {
        d.Tactics[t] = {"Tactic " + std::to_string(t), uint8_t(t * 3), uint8_t(t * 5),
                        uint8_t(t * 7)};
        for (int u = 1; u <= MaxTactics; ++u) {
            // The CR LF inside each text checks that line breaks pass through the encoding
            // unchanged.
            d.Texts[t][u] = "t" + std::to_string(t) + " u" + std::to_string(u) + "\r\nrest";
            for (int k = 1; k <= MaxTroopTypes; ++k)
                d.Coef[t][u][k] = {0.1 * t + 0.01 * u + 0.001 * k, 1.5 / k, -0.25 * u};
        }
    }
    for (int k = 1; k <= MaxTroopTypes; ++k)
        d.TroopNames[k] = "Troop" + std::to_string(k);
    return d;
}

// Compares whole tables, including the slots past the counts, so any field lost or moved by a
// round trip fails the test.
void ExpectSame(const TTacticData& a, const TTacticData& b) {
    EXPECT_EQ(a.TacticCount, b.TacticCount);
    EXPECT_EQ(a.TroopTypeCount, b.TroopTypeCount);
    EXPECT_TRUE(a.Coef == b.Coef);
    EXPECT_TRUE(a.TroopNames == b.TroopNames);
    EXPECT_TRUE(a.Tactics == b.Tactics);
    EXPECT_TRUE(a.Texts == b.Texts);
}

// Collects each message the game would show, so a test can compare the exact texts; it must be
// installed with SetGameUi and removed before it goes out of scope.
class RecordingUi : public TGameUi {
  public:
    void ShowMessage(const std::string& text) override { Shown.push_back(text); }
    std::vector<std::string> Shown;
};

// Copies the double's 8 bytes in host order, the same way the layout test reads one back.
void PutCoef(std::vector<uint8_t>& bytes, size_t at, double value) {
    std::memcpy(&bytes[at], &value, 8);
}

// Binary mode keeps bytes such as 0x0A from being translated.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

class TacticFile : public FreshRules {};

// Offsets follow from the sizes: coefficients come first as triples of doubles, 24 bytes per troop
// type, 120 per opponent tactic and 1200 per tactic, 12000 in all; then the two counts, five troop
// names of 11 bytes (length plus 10), ten tactic records of 44 bytes from 12057 (length, 40 name
// bytes, three skill bytes), and from 12497 the texts at 256 bytes each, 2560 per tactic.
TEST_F(TacticFile, LayoutOffsets) {
    const auto bytes = EncodeTacticData(SampleData());
    ASSERT_EQ(bytes.size(), TacticFileSize);
    EXPECT_EQ(bytes[12000], 7);
    EXPECT_EQ(bytes[12001], 3);
    EXPECT_EQ(bytes[12002], 6); // "Troop1"
    EXPECT_EQ(bytes[12003], 'T');
    EXPECT_EQ(bytes[12002 + 11], 6); // "Troop2"
    EXPECT_EQ(bytes[12057], 8);      // "Tactic 1"
    EXPECT_EQ(bytes[12057 + 41], 3);
    EXPECT_EQ(bytes[12057 + 42], 5);
    EXPECT_EQ(bytes[12057 + 43], 7);
    // For tactic 2, 2 * 3 = 6.
    EXPECT_EQ(bytes[12057 + 44 + 41], 6); // tactic 2's minimum skill
    // Text [2][3] at 12497 + 2560 + 512.
    EXPECT_EQ(std::string(bytes.begin() + 12497 + 2560 + 512 + 1,
                          bytes.begin() + 12497 + 2560 + 512 + 1 + bytes[12497 + 2560 + 512]),
              "t2 u3\r\nrest");
    // Coefficient [2][3][4][1] at 1200 + 240 + 72 + 8 is 1.5 / 4.
    double coef;
    // The trailing [1] picks the second double of the triple, 8 bytes in, counting from zero.
    std::memcpy(&coef, &bytes[1200 + 240 + 72 + 8], 8);
    EXPECT_EQ(coef, 0.375);
}

// Each case changes one copy of a good encoding and states whether DecodeTacticData accepts it;
// the accepted and refused cases sit on each side of a limit: 1 and 10 tactics, 1 and 5 troop
// types, 10 name bytes for a troop and 40 for a tactic.
TEST_F(TacticFile, GoodShortAndBadFiles) {
    const TTacticData sample = SampleData();
    const std::vector<uint8_t> good = EncodeTacticData(sample);
    // Offset 0 is the first coefficient and 11992 the last, 12000 - 8; byte 8 is the second double
    // of the first triple.
    struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        // The result DecodeTacticData must give for the changed bytes.
        bool accepted;
    } cases[] = {
        {"good", [](auto&) {}, true},
        {"longer than the record", [](auto& b) { b.push_back(1); }, true},
        {"one tactic, one troop type", [](auto& b) { b[12000] = 1, b[12001] = 1; }, true},
        {"ten tactics, five types", [](auto& b) { b[12000] = 10, b[12001] = 5; }, true},
        {"short by one byte", [](auto& b) { b.pop_back(); }, false},
        {"empty", [](auto& b) { b.clear(); }, false},
        {"no tactics", [](auto& b) { b[12000] = 0; }, false},
        {"eleven tactics", [](auto& b) { b[12000] = 11; }, false},
        {"no troop types", [](auto& b) { b[12001] = 0; }, false},
        {"six troop types", [](auto& b) { b[12001] = 6; }, false},
        {"troop name too long", [](auto& b) { b[12002 + 11 * 4] = 11; }, false},
        {"tactic name too long", [](auto& b) { b[12057 + 44 * 9] = 41; }, false},
        {"coefficient not a number",
         [](auto& b) {
             const double nan = std::numeric_limits<double>::quiet_NaN();
             std::memcpy(&b[8], &nan, 8);
         },
         false},
        // The largest a battle round's 64-bit sums can take, either sign, and one beyond.
        {"coefficient of 858,993,459", [](auto& b) { PutCoef(b, 11992, 858993459.0); }, true},
        {"coefficient of -858,993,459", [](auto& b) { PutCoef(b, 0, -858993459.0); }, true},
        {"coefficient of 858,993,460", [](auto& b) { PutCoef(b, 11992, 858993460.0); }, false},
        {"coefficient of -1e300", [](auto& b) { PutCoef(b, 8, -1e300); }, false},
    };
    // Each case starts from a fresh copy so changes never add up.
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        TTacticData read;
        EXPECT_EQ(DecodeTacticData(bytes, read), c.accepted) << c.what;
    }
    // A last decode of the untouched bytes checks that the reader restores every field the writer
    // stored.
    TTacticData read;
    ASSERT_TRUE(DecodeTacticData(good, read));
    ExpectSame(read, sample);
}

// LoadTacticData gives no return value; it reports through the DimDatFailed flag and a message
// shown through the game UI.
TEST_F(TacticFile, LoadingFillsTheTablesOrRefusesWithTheErrorText) {
    testing_support::TempDir dir;
    const std::string good = dir.file("dim.dat");
    WriteFile(good, EncodeTacticData(SampleData()));
    RecordingUi ui;
    // Installed before loading so any message reaches the recorder.
    SetGameUi(&ui);

    LoadTacticData(good);
    EXPECT_EQ(DimDatFailed, 0);
    EXPECT_TRUE(ui.Shown.empty());
    EXPECT_EQ(TacticCount, 7);
    EXPECT_EQ(TroopTypeCount, 3);
    EXPECT_EQ(Tactics[7].Name, "Tactic 7");
    // The same coefficient the layout test found in the encoded bytes.
    EXPECT_EQ(TacticCoef[2][3][4][1], 0.375);

    EXPECT_TRUE(TacticDataReady());

    // Zero troop types is one of the counts the decoder refuses, so this load fails right after a
    // good one.
    std::vector<uint8_t> zero = EncodeTacticData(SampleData());
    zero[12001] = 0;
    const std::string bad = dir.file("bad.dat");
    WriteFile(bad, zero);
    ui.Shown.clear();
    LoadTacticData(bad);
    EXPECT_EQ(DimDatFailed, 1);
    EXPECT_EQ(ui.Shown, std::vector{"У вас испорчен файл загрузки DIM.DAT\r\nФайл "_cp + bad +
                                    " испорчен."_cp});
    EXPECT_EQ(TroopTypeCount, 3); // the tables keep what they held
    EXPECT_EQ(Tactics[7].Name, "Tactic 7");
    // Every way into a game asks first, and hears the same message again.
    ui.Shown.clear();
    // A failed load leaves DimDatMessage set; TacticDataReady shows it and answers false until a
    // later load succeeds and empties it.
    EXPECT_FALSE(TacticDataReady());
    EXPECT_EQ(ui.Shown, std::vector{DimDatMessage});
    LoadTacticData(good);
    EXPECT_TRUE(TacticDataReady());
    EXPECT_TRUE(DimDatMessage.empty());
    // Removed so later tests never reach the local recorder after it is destroyed.
    SetGameUi(nullptr);
}

// Whatever stands at the data file's name, the load ends at once with text 3107 and what is
// wrong with the file, keeps the tables and changes no file. A huge file's first record is
// all zeros, so it is refused as damaged.
TEST_F(TacticFile, ASpoiledFileIsToldWithWhatIsWrong) {
    using namespace testing_support;
    TempDir dir;
    const std::string path = dir.file("dim.dat");
    const std::vector<uint8_t> good = EncodeTacticData(SampleData());
    WriteFile(path, good);
    // Loads a good file first, with no UI installed, so the tables hold three troop types that
    // each refused load must leave in place.
    LoadTacticData(path);
    RecordingUi ui;
    SetGameUi(&ui);
    for (const TSpoiledFile& spoiled : SpoiledFiles()) {
        // Clears whatever the previous case left at the path before making the next one.
        RemoveSpoiled(path);
        spoiled.Make(path, std::string(good.begin(), good.end()));
        // Taken after the file is made, so only changes made by the load show up.
        const auto before = FolderState(dir.path());
        ui.Shown.clear();
        // ReturnsInTime fails the case if the load does not come back in time.
        EXPECT_TRUE(ReturnsInTime(path, [&] { LoadTacticData(path); })) << spoiled.What;
        const TFileFault fault =
            spoiled.Fault == TFileFault::TooLarge ? TFileFault::Damaged : spoiled.Fault;
        EXPECT_EQ(DimDatFailed, 1) << spoiled.What;
        EXPECT_EQ(ui.Shown, std::vector{"У вас испорчен файл загрузки DIM.DAT\r\n"_cp +
                                        FileFaultText(path, fault)})
            << spoiled.What;
        EXPECT_EQ(TroopTypeCount, 3) << spoiled.What;
        EXPECT_EQ(FolderState(dir.path()), before) << spoiled.What;
    }
    SetGameUi(nullptr);
    // A longer file is read for its first record.
    RemoveSpoiled(path);
    std::vector<uint8_t> longer = good;
    // The 1000 bytes of 0xEE follow a complete record, and the load still succeeds.
    longer.resize(good.size() + 1000, 0xEE);
    WriteFile(path, longer);
    LoadTacticData(path);
    EXPECT_EQ(DimDatFailed, 0);
}

TEST_F(TacticFile, TheLanguageNamesTroopsTacticsAndBattleTexts) {
    testing_support::TempDir dir;
    const std::string path = dir.file("dim.dat");
    TTacticData data = SampleData();
    // Nine tactics leave tactic 10 outside the count, so the language does not rename it.
    data.TacticCount = 9;
    WriteFile(path, EncodeTacticData(data));
    // Created with new here and released by FreeLanguage right after the load; the names are
    // checked after that, so the load kept its own text.
    Language = new TLanguageFile("tavrion.INI");
    LoadTacticData(path);
    FreeLanguage();
    EXPECT_EQ(TroopNames[1], "Пехота"_cp);
    EXPECT_EQ(TroopNames[3], "Лучники"_cp);
    EXPECT_EQ(TroopNames[4], "Troop4"); // past the file's count the file's own stay
    EXPECT_EQ(Tactics[1].Name, "Лобовая атака"_cp);
    // Within the count, a name the language lacks becomes empty, while the skill bytes still come
    // from the file: 9 * 3 = 27.
    EXPECT_EQ(Tactics[9].Name, ""); // a tactic the language does not name
    EXPECT_EQ(Tactics[9].MinSkill, 27);
    EXPECT_EQ(Tactics[10].Name, "Tactic 10");
    // Own tactic 2 after the opponent's tactic 1 is text 7202.
    EXPECT_EQ(TacticTexts[2][1], "Конница заходит с обоих флангов и бьёт по краям строя.\r\n"
                                 "Противник, сам рвавшийся в лоб, не успевает сомкнуть ряды."_cp);
    // The first index is the own tactic and the second the opponent's, so [1][2] is a different
    // text from [2][1].
    EXPECT_EQ(TacticTexts[1][2].substr(0, 20), "Войска плотным строе"_cp);
}

// Without the key naming the data file, the message blames the INI file, not the data file.
TEST_F(TacticFile, AnINIFileThatNamesNoDataFileIsToldSo) {
    RecordingUi ui;
    SetGameUi(&ui);
    // An empty name stands for a settings file with no key naming the data file.
    LoadTacticData("");
    EXPECT_EQ(DimDatFailed, 1);
    EXPECT_EQ(
        ui.Shown,
        std::vector{"Не назван файл тактик (ключ dim.dat в разделе языка файла настроек)."_cp});
    ui.Shown.clear();
    // With a language loaded, the message names the settings file and its language section
    // instead.
    Language = new TLanguageFile("tavrion.INI");
    LoadTacticData("");
    EXPECT_EQ(ui.Shown, std::vector{"Файл настроек игры tavrion.INI не называет файла тактик: в "
                                    "разделе [Russian] нет ключа dim.dat."_cp});
    FreeLanguage();
    SetGameUi(nullptr);
}
