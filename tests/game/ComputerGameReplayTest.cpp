// A seed must replay the same game on every build: every settled year of a seeded game of
// computer players leaves the state it always left. Each game is followed year by year
// through a digest of the whole state (records, statistics, the map with its region lists
// and borders, the random state, the year's messages, game log and message boxes), chained
// from year to year; the chain is compared every ten years and after the last. These
// digests were taken from the rules as they stood; a change to them is a change of the game.

#include "BattleFixture.h"
#include "FreshRules.h"

#include "game/UpreferenceModel.h"
#include "game/UstartComputerGame.h"
#include "game/UstartYear.h"
#include "platform/rtl/Files.h"
#include "support/aLanguage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace battle_fixture;

namespace {

// A running 64-bit mix. Each Add xors the word into the value, multiplies by a fixed odd constant
// and folds the high bits back down. The result therefore depends on every word and on the order
// they came in.
class TStateHash {
  public:
    void Add(uint64_t word) {
        FValue = (FValue ^ word) * 0x9E3779B97F4A7C15ull;
        FValue ^= FValue >> 29;
    }
    // The length goes in first, so the same bytes split differently between calls give different
    // sequences. Full 8-byte words are read in the machine's byte order, and the rest goes in as
    // one zero-padded word. For example, 11 bytes give Add(11), one word, then a word holding 3
    // bytes and 5 zeros.
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        Add(size);
        for (; size >= 8; p += 8, size -= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            Add(word);
        }
        uint64_t tail = 0;
        // A size of 0 copies nothing here, so a length that is a multiple of 8 still adds a tail
        // word of 0.
        std::memcpy(&tail, p, size);
        Add(tail);
    }
    void Text(const std::string& s) { Bytes(s.data(), s.size()); }
    uint64_t Value() const { return FValue; }

  private:
    uint64_t FValue = 0x243F6A8885A308D3ull;
};

// The map goes in as three bytes per square, row by row. Then each region, numbered from 1, adds
// its square list, neighbour count, edge length and border length with every region, itself
// included.
void AddMap(TStateHash& h) {
    const TSquares& m = *Squares;
    std::vector<uint8_t> cells;
    for (int r = 0; r < m.Height(); ++r)
        for (int c = 0; c < m.Width(); ++c) {
            const TBytePoint p = SquarePoint(uint8_t(c), uint8_t(r));
            // SquarePoint takes the column first and the row second.
            cells.insert(cells.end(), {m.GetOwner(p), m.GetMark(p), m.SameOwnerCount(p)});
        }
    h.Bytes(cells.data(), cells.size());
    for (int r = 1; r <= m.RegionCount(); ++r) {
        const auto& squares = m.RegionSquares(uint8_t(r));
        // The region's points are hashed as their raw bytes, sizeof(TBytePoint) each.
        h.Bytes(squares.data(), squares.size() * sizeof(TBytePoint));
        h.Add(m.NeighbourCount(uint8_t(r)));
        h.Add(m.EdgeLength(uint8_t(r)));
        for (int b = 1; b <= m.RegionCount(); ++b)
            h.Add(m.BorderLength(uint8_t(r), uint8_t(b)));
    }
}

// The state after a settled year. The time played is left out: it counts the wall clock.
uint64_t YearDigest(TRecordingUi& ui) {
    TStateHash h;
    // Every country record, 1..MaxGos, is encoded in turn into this one buffer of GosRecSize bytes
    // and hashed separately.
    std::vector<uint8_t> bytes(GosRecSize);
    for (int a = 1; a <= MaxGos; ++a) {
        // This is a copy, so zeroing the time played leaves the live record untouched.
        TGosRec g = mGos[a];
        g.TimePlayed = 0;
        EncodeGosRec(g, bytes.data());
        h.Bytes(bytes.data(), bytes.size());
    }
    // The commanders, statistics and map grid are encoded side by side, each starting at the
    // offset just past the one before.
    bytes.assign(TavrionArraySize + StatArraySize + MapGridSize, 0);
    EncodeTavrionArray(bytes.data());
    EncodeStatArray(bytes.data() + TavrionArraySize);
    EncodeMapGrid(bytes.data() + TavrionArraySize + StatArraySize);
    h.Bytes(bytes.data(), bytes.size());
    AddMap(h);
    // The random state is hashed too, so a year that draws a different count of numbers shows even
    // when the records agree.
    h.Add(RandSeed);
    // Year, countries in play and country count share one word. For example, year 3 with 5 of 8
    // countries in play gives 0x030508.
    h.Add(uint64_t(YearIndex) << 16 | uint64_t(GosInPlay) << 8 | GosCount);
    h.Text(GameLog);
    for (int i = 0; i < MessageQueue.Count(); ++i) {
        const TMesRec& m = MessageQueue[i];
        // The kind sits from bit 40, the country in bits 32 to 39 and the colour below them.
        h.Add(uint64_t(m.Kind) << 40 | uint64_t(m.Gos) << 32 | m.Color);
        h.Text(m.Text);
    }
    for (const std::string& box : ui.Boxes)
        h.Text(box);
    // The boxes are cleared, so each digest holds only that year's boxes. Defeats and chat lines
    // are never cleared here, so their counts are running totals.
    ui.Boxes.clear();
    // Only the counts of defeats and chat lines are hashed, not their content.
    h.Add(ui.Defeats.size());
    h.Add(ui.Chat.size());
    return h.Value();
}

// The chain of year digests, kept after every tenth settled year and after the last.
struct TReplay {
    std::vector<uint64_t> Checkpoints;
    uint64_t Chain = 0;
    int Years = 0;

    // Each year hashes the previous chain together with the year's digest, so every checkpoint
    // depends on all the years before it.
    void YearSettled(TRecordingUi& ui) {
        TStateHash h;
        h.Add(Chain);
        h.Add(YearDigest(ui));
        Chain = h.Value();
        // For example, 119 years keep the chains of years 10, 20, … 110, which is 11 checkpoints.
        if (++Years % 10 == 0) Checkpoints.push_back(Chain);
    }
    // The final chain and the year count are appended. A 119-year game gives 11 + 1 chains and
    // 119, which are the 13 expected values. A 60-year game repeats its sixtieth chain, so its
    // last two chains are equal.
    std::vector<uint64_t> Finish() {
        Checkpoints.push_back(Chain);
        Checkpoints.push_back(uint64_t(Years));
        return Checkpoints;
    }
};

// The defaults are what TearDown restores through Use({}).
struct TPreferences {
    bool AdvancedAI = true;
    bool GivePopOnDestroy = false;
    bool DeadAfterMove = false;
};

class ComputerGameReplay : public FreshRules {
  protected:
    void SetUp() override {
        // The language file is loaded before any game starts, since the games' messages read their
        // texts from it.
        Language = new TLanguageFile("tavrion.INI");
        SetGameUi(&Ui);
    }
    void TearDown() override {
        // The interface is detached before the language is freed. The message queue and the
        // preferences are also reset here, not only by FreshRules.
        SetGameUi(nullptr);
        FreeLanguage();
        MessageQueue.Clear();
        Use({});
    }
    // DeadAfterMove goes into the preference model's sixth check box. The other two settings go
    // into globals of the same names.
    static void Use(const TPreferences& p) {
        AdvancedAI = p.AdvancedAI;
        GivePopOnDestroy = p.GivePopOnDestroy;
        PreferenceModel.CheckBox6 = p.DeadAfterMove;
    }
    // One recording interface serves every game of a test. Its defeat and chat counts therefore
    // carry from one game into the next, and each game's expected digests depend on the games
    // before it.
    TRecordingUi Ui;
};

// A game whose every country is a human seat that hands each year to the computer, through
// the year loop.
std::vector<uint64_t> PlaySeated(TRecordingUi& ui, TComputerGameOptions options) {
    TReplay replay;
    // The callback holds replay and ui by reference, so it may only run while RunComputerGame is
    // running.
    options.YearSettled = [&] { replay.YearSettled(ui); };
    RunComputerGame(options);
    return replay.Finish();
}

// A game of countries without players, each year settled as the year loop settles it.
std::vector<uint64_t> PlayUnseated(TRecordingUi& ui, uint8_t countries, uint8_t size, uint32_t seed,
                                   int years) {
    // The commanders, statistics, league flag and difficulty are reset for each game, because
    // FreshRules restores the start only between tests, not between the games of one test.
    mTavrion = {};
    mStat = {};
    LeagueGame = 0;
    DiffLevel = 1;
    StartGame(countries, size, seed);
    TReplay replay;
    for (int y = 0; y < years; ++y) {
        StartSettlement();
        SettleYear();
        // The year index advances before the digest, so each digest holds the new year.
        ++YearIndex;
        replay.YearSettled(ui);
        // The game stops once the owner of square (0, 0) holds a region of every square. Because
        // this check follows the digest, the final year is still counted.
        if (Squares->RegionSize(Squares->GetOwner(SquarePoint(0, 0))) == MapSize * MapSize) break;
    }
    return replay.Finish();
}

} // namespace

TEST_F(ComputerGameReplay, SeatedGamesSettleEveryYearAsTheyAlwaysDid) {
    // The tactic tables come from the file beside the executable. They are loaded once and shared
    // by all six games, and a failed load ends the test.
    LoadTacticData(ExeDir() + "dim.dat");
    ASSERT_EQ(DimDatFailed, 0);
    struct {
        TComputerGameOptions Options;
        TPreferences Preferences;
        std::vector<uint64_t> Expected;
    } games[] = {
        {{.Seed = 4, .MapSize = 100, .GosCount = 20},
         {},
         {0x70708F9CEF6A38CDull, 0xFD30EB0CD23C402Cull, 0x8B2C6BC41B001A53ull,
          0xD25BD017F012BE2Cull, 0x3B01E4BE239EF513ull, 0xD5F994422BCDB955ull,
          0x3C7480A393D44F03ull, 0x8121BA58165A8981ull, 0xC55DDD70D32EDA5Dull,
          0x2556262B13ACF324ull, 0x82216E62F9F77412ull, 0x8CEF362FB371A73Aull, 119}},
        {{.Seed = 1, .MapSize = 50, .GosCount = 8},
         {},
         {0x65249F8918570478ull, 0xCF815B4E1B8ECBFFull, 0x8587818BAF07A02Full,
          0x9BBC9E7DFC6D2763ull, 0xAE5A0BE5B58C7FF9ull, 0x04B6F21187C0DD4Cull,
          0xC53FD5C4354476F1ull, 0x9DBE40743E00B1DBull, 0x97DED55E5497DB9Eull,
          0x0E6313D385771B7Full, 0x77F9FCEBE6A325C2ull, 0xA81087B93C3B6C01ull, 119}},
        {{.Seed = 3, .MapSize = 70, .GosCount = 12},
         {},
         {0x23877979C8C450C4ull, 0xCD68B1F3249A6C10ull, 0x5172FA92EC7BD567ull,
          0xE02414A2EBF9E4DDull, 0x468AE4A3F7E957EDull, 0xAAE77188DF29451Dull,
          0xF0CC2D47BFF47643ull, 0x810E07C0391FF5D4ull, 0x2B8C2C6D1D1A5351ull,
          0x23A633CF03BD22D9ull, 0x28BCD969215BCDDBull, 0x53E9204509CE1DA8ull, 119}},
        {{.Seed = 2, .MapSize = 50, .GosCount = 3},
         {},
         {0x8C8A51369C275FADull, 0x673907B3E7E1697Bull, 0xBCBDFAE0E8B5A10Bull,
          0xA4BB433200C11B70ull, 0x9EE10BB1252B339Full, 0xAA96D522330A410Dull,
          0x219D90D047DBE1BDull, 0x6EDDC9545369428Dull, 0x42E28F51131B46A6ull,
          0x0A55DABFDCBBCEC8ull, 0xE182303BC5DEAB13ull, 0x24A3F5623FD905FAull, 119}},
        {{.Seed = 5, .MapSize = 100, .GosCount = 20, .DiffLevel = 2},
         {false, true, true},
         {0xC27268A73B6DDC9Eull, 0x404D015F51D9BCA1ull, 0x2273ECD68688A1EAull,
          0x09A51AC77F0BF4CFull, 0xAF6D46DC92C8E983ull, 0x687EC4B23D9A1F45ull,
          0xDAEE580B250B44FFull, 0x030D37D89E6B82F2ull, 0x1702B7E233549240ull,
          0xCB1ED2AE411BC741ull, 0x7861B9CEEE57FA26ull, 0x1A8ED15DBD9ECD6Eull, 119}},
        {{.Seed = 6, .MapSize = 63, .GosCount = 9, .DiffLevel = 0},
         {true, false, true},
         {0x7326B34AF6893396ull, 0xD25244E689CBBE25ull, 0xE412327FEAA0F6C9ull,
          0x9133D4EE1E961984ull, 0xA4DB0E2CC195A693ull, 0x0A35B0469904174Full,
          0xE564E8782A381FBDull, 0xF6CDAFB460A71203ull, 0x10DD2EEC990B2F87ull,
          0xA6248E6EABA1358Cull, 0xA70EAFB0174B4A32ull, 0x3EC775D6B0059A19ull, 119}},
    };
    for (const auto& game : games) {
        // The preferences are set before each game, and TearDown restores the defaults after the
        // last one.
        Use(game.Preferences);
        EXPECT_EQ(PlaySeated(Ui, game.Options), game.Expected)
            << "seed " << game.Options.Seed << ", map " << int(game.Options.MapSize) << ", "
            << int(game.Options.GosCount) << " countries";
    }
}

TEST_F(ComputerGameReplay, GamesWithoutPlayersSettleEveryYearAsTheyAlwaysDid) {
    struct TGame {
        bool ShippedTactics;
        uint8_t Countries, Size;
        uint32_t Seed;
        int Years;
    };
    struct {
        TGame Game;
        std::vector<uint64_t> Expected;
    } games[] = {
        {{true, 20, 100, 2024, 60},
         {0x8B2F7918CB06EC5Eull, 0xD6344807F1C019B2ull, 0x1795AF6B46D054A0ull,
          0x7F147ECE2514915Dull, 0x3228B5279115903Full, 0xED1103CE7FCBD722ull,
          0xED1103CE7FCBD722ull, 60}},
        {{true, 6, 55, 8, 119},
         {0xD2FC29EFE83317B7ull, 0x202E54A143CC8651ull, 0x5FABEA589DEFA332ull,
          0xA1822A13F52E0412ull, 0x4ECBC5C5835927B6ull, 0xFC0E86C87B3EA685ull,
          0xB3C09050D468FDE9ull, 0x3C9E949A9F0817B3ull, 0x6C6DE93B833D0734ull,
          0x74263A0F0DC90487ull, 0xFF93249FFE883381ull, 0xF8E78335902D8676ull, 119}},
        {{false, 10, 80, 11, 60},
         {0x51E68CFF9D3618BCull, 0xB15243EEE9CF3462ull, 0xF38D37698F545295ull,
          0x6B345511041598FAull, 0xF311863AD956A570ull, 0xF53945C117EB709Full,
          0xF53945C117EB709Full, 60}},
    };
    for (const auto& [game, expected] : games) {
        // Either the tables from the file are used, or InstallTactics' uniform ones: eight
        // tactics, all of strength 1.
        if (game.ShippedTactics) {
            LoadTacticData(ExeDir() + "dim.dat");
            ASSERT_EQ(DimDatFailed, 0);
        } else {
            InstallTactics();
        }
        EXPECT_EQ(PlayUnseated(Ui, game.Countries, game.Size, game.Seed, game.Years), expected)
            << "seed " << game.Seed << ", map " << int(game.Size) << ", " << int(game.Countries)
            << " countries";
    }
}
