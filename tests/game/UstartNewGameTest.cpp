// Setting up a new game: start values, commanders, seats, and the state a game starts in.

#include "game/UstartNewGame.h"
#include "FreshRules.h"

#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/aTavrionClasses.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/Text1251.h"
#include "support/aLanguage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// What the state check of the year loop tests, plus what a fresh game must hold.
void ExpectSoundStart(uint8_t humans, const std::string& what) {
    // The land of all countries is summed to compare with the map area. Human owners go into a
    // set, so two seats held by one player would show up as a smaller set.
    int area = 0, owned = 0;
    std::set<uint32_t> owners;
    for (int a = 1; a <= GosCount; ++a) {
        const TGosRec& g = mGos[a];
        area += g.Square;
        // A country's recorded land must equal the squares the map gives its number, and every
        // country starts alive with some land.
        EXPECT_EQ(g.Square, Squares->RegionSize(uint8_t(a))) << what << " country " << a;
        EXPECT_GT(g.Square, 0) << what;
        EXPECT_EQ(g.Alive, 1) << what << " country " << a;
        if (g.Owner != 0) {
            ++owned;
            owners.insert(g.Owner);
        }
        // Every troop on every front counts toward the soldier total. A fresh game has no
        // commander on any front and a relation of 100 toward every country.
        int64_t onFronts = 0;
        for (int b = 1; b <= GosCount; ++b) {
            for (int t = 1; t <= MaxTroopTypes; ++t) {
                EXPECT_GE(g.Front[b].Troops[t], 0) << what;
                onFronts += g.Front[b].Troops[t];
            }
            EXPECT_EQ(g.Front[b].Tavrion, 0) << what;
            EXPECT_EQ(g.Relation[b], 100) << what;
        }
        EXPECT_EQ(g.Soldiers, g.FreeSoldiers + onFronts) << what;
        EXPECT_GT(g.Peasants, 0) << what;
        // Grain starts at twice the peasants, as in the worked example where 114 peasants hold 228
        // grain.
        EXPECT_EQ(g.Grain, 2 * g.Peasants) << what;
        EXPECT_GE(g.FreeScientists, 0) << what;
        EXPECT_GE(g.AiType, 1) << what;
        EXPECT_LE(g.AiType, 3) << what;
        // Computer types cycle from country to country: the previous type mod 3 plus 1 turns 1
        // into 2, 2 into 3 and 3 into 1.
        if (a > 1) {
            EXPECT_EQ(g.AiType, mGos[a - 1].AiType % 3 + 1) << what;
        }
    }
    EXPECT_EQ(area, MapSize * MapSize) << what;
    // Exactly as many countries are owned as humans sat down, each by a different player.
    EXPECT_EQ(owned, humans) << what;
    EXPECT_EQ(int(owners.size()), humans) << what;
    // Every commander slot starts free and off all fronts, with its slot number as Id, order 2 and
    // a lifespan from 60 to 99.
    for (int z = 1; z <= TavrionSlots; ++z) {
        const TTavrionRec& t = mTavrion[z];
        EXPECT_EQ(t.Id, z);
        EXPECT_EQ(t.Owner, 0);
        EXPECT_EQ(t.Front, 0);
        EXPECT_EQ(t.Order, 2);
        EXPECT_GE(t.Lifespan, 60);
        EXPECT_LE(t.Lifespan, 99);
    }
    // The fixture leaves year 77 and an "old" log behind, so these checks prove that the set-up
    // resets them.
    EXPECT_EQ(YearIndex, 1);
    EXPECT_EQ(MessageQueue.Count(), 0);
    EXPECT_TRUE(GameLog.empty());
}

// Human p takes the first country nobody holds, as the country choice window would.
bool TakeFirstFree(uint8_t player) {
    // Alive 0 marks a country nobody has taken. Taking it sets the owner, marks it alive and names
    // its ruler after the current player. The function returns false only when every country is
    // taken.
    for (int a = 1; a <= GosCount; ++a)
        if (mGos[a].Alive == 0) {
            mGos[a].Owner = player;
            mGos[a].Alive = 1;
            mGos[a].RulerName = CurrentPlayerName;
            return true;
        }
    return false;
}

class NewGameTest : public FreshRules {
  protected:
    void SetUp() override {
        // A fixed seed makes each test's random draws the same on every run. The stale year, log
        // and mode show whether the set-up clears or keeps them.
        RandSeed = 20261212;
        GameMode = 3;
        MessageQueue.Clear();
        GameLog = "old";
        YearIndex = 77;
    }
    void TearDown() override {
        // Frees any language file a test loaded and drops the map, so no test sees another's.
        FreeLanguage();
        Squares.reset();
    }
};

} // namespace

TEST_F(NewGameTest, StartValuesOfTheWorkedExamples) {
    NewGame({.GosCount = 20, .MapSize = 50});
    // q is the map area per country: 2500 squares over 20 countries gives 125.
    for (int a = 1; a <= 20; ++a) { // q = 125
        EXPECT_EQ(mGos[a].Peasants, 114);
        EXPECT_EQ(mGos[a].Grain, 228);
        for (int s = Den; s <= Res; ++s)
            EXPECT_EQ(mGos[a].Science[s].Cost, 25);
    }
    // The step is a fifth of the science cost: 25 / 5 gives 5.
    EXPECT_EQ(ScienceCostStep, 5.0f);

    // 10000 squares over 2 countries gives 5000.
    NewGame({.GosCount = 2, .MapSize = 100}); // q = 5000
    EXPECT_EQ(mGos[2].Peasants, 4545);
    EXPECT_EQ(mGos[2].Grain, 9090);
    EXPECT_EQ(mGos[2].Science[Fin].Cost, 433); // 1000 > 100: Trunc(1000 / 3 + 100)
    // Again a fifth of the cost, 433 / 5 = 86.6, computed in long double and then narrowed to
    // float.
    EXPECT_EQ(ScienceCostStep, float(433 / 5.0L));
    const float effects[] = {1.0f, 3.0f, 1.0f, 10.0f, 100.0f, 1.0f};
    const float steps[] = {0.07f, 0.2f, 0.05f, 0.5f, 10.0f, 0.1f};
    for (int s = Den; s <= Res; ++s) {
        EXPECT_EQ(mGos[1].Science[s].Effect, effects[s]);
        EXPECT_EQ(mGos[1].Science[s].Step, steps[s]);
        EXPECT_EQ(mGos[1].Science[s].Level, 0);
    }
    // Nothing of the earlier 20-country game is left in the records past the new count.
    EXPECT_EQ(mGos[3], TGosRec{});
    EXPECT_EQ(mGos[20], TGosRec{});
}

TEST_F(NewGameTest, CountriesAreNamedFromTheLanguage) {
    NewGame({.GosCount = 3, .MapSize = 50});
    // Without a language file loaded, countries get a fixed fallback name.
    EXPECT_EQ(mGos[2].Name, "Ошибка"_cp);
    Language = new TLanguageFile("tavrion.INI");
    NewGame({.GosCount = 3, .MapSize = 50});
    EXPECT_EQ(mGos[1].Name, "Таврида"_cp);
    EXPECT_EQ(mGos[3].Name, "Скифия"_cp);
    // The set-up names the countries but leaves them untaken; seats are handed out later by
    // TakeSeats.
    EXPECT_EQ(mGos[1].Alive, 0);
    EXPECT_EQ(mGos[1].Owner, 0u);
}

TEST_F(NewGameTest, CommandersAreNamedBySlot) {
    // A slot takes its name from TavrionNames[(slot - 1) / 20] and its number from slot mod 20.
    // Slot 57 gives the third name and 17, slot 60 the third name and 0, slot 200 the tenth name
    // and 0, and slot 201 the eleventh name and 1.
    TavrionNames = {"A", "B", "Вышеслав"_cp, "D", "E", "F", "G", "H", "I", "J", "Ополченец"_cp};
    NewGame({.GosCount = 4, .MapSize = 50});
    EXPECT_EQ(mTavrion[57].Name, "Вышеслав17"_cp);
    EXPECT_EQ(mTavrion[60].Name, "Вышеслав0"_cp);
    EXPECT_EQ(mTavrion[1].Name, "A1");
    EXPECT_EQ(mTavrion[201].Name, "Ополченец1"_cp);
    EXPECT_EQ(mTavrion[200].Name, "J0");
    EXPECT_EQ(mTavrion[57].Speed, 1);
    EXPECT_EQ(mTavrion[57].Morale, 100);
    EXPECT_EQ(mTavrion[57].Skill, 0);
    // Puts a placeholder back in every name so later tests do not inherit these.
    TavrionNames.fill("?");
}

TEST_F(NewGameTest, NewTavrionTakesThePostedCommanderOffHisFront) {
    NewGame({.GosCount = 4, .MapSize = 50});
    // Posts commander 23 on country 3's second front, with both sides of the link set.
    mTavrion[23].Owner = 3;
    mTavrion[23].Front = 2;
    mTavrion[23].Age = 12;
    mTavrion[23].Wit = 4;
    mTavrion[23].Skill = 50;
    mGos[3].Front[2].Tavrion = 23;
    NewTavrion(23);
    // Renewing the slot clears the front's link along with the owner and skill.
    EXPECT_EQ(mGos[3].Front[2].Tavrion, 0);
    EXPECT_EQ(mTavrion[23].Owner, 0);
    EXPECT_EQ(mTavrion[23].Skill, 0);
    EXPECT_EQ(mTavrion[23].Age, 12); // age and wit stay as they were
    EXPECT_EQ(mTavrion[23].Wit, 4);
}

TEST_F(NewGameTest, LifespansUseBothHalvingDraws) {
    std::set<int> spans;
    // 400 draws from the seeded generator are expected to reach both ends of the 60 to 99 range
    // and the two inner values checked below.
    for (int i = 0; i < 400; ++i) {
        NewTavrion(5);
        spans.insert(mTavrion[5].Lifespan);
    }
    EXPECT_EQ(*spans.begin(), 60);
    EXPECT_EQ(*spans.rbegin(), 99);
    // A third of the draws ends below 74, a half of a quarter below 80.
    EXPECT_TRUE(spans.count(61));
    EXPECT_TRUE(spans.count(79));
}

TEST_F(NewGameTest, DifficultyLevelsAndTheirNames) {
    struct {
        int item;
        uint8_t level;
        const char* name;
    } cases[] = {{0, 0, "Тренировочная игра"},
                 {1, 1, "Нормальная игра"},
                 {2, 2, "Профессиональная игра"},
                 {3, 0, "Тренировочная игра"},
                 {-1, 0, "Тренировочная игра"}};
    for (const auto& c : cases) {
        // The out-of-range items 3 and -1 fall back to level 0 and its name. MesText holds the
        // level's name in CP1251.
        SetDiffLevel(c.item);
        EXPECT_EQ(DiffLevel, c.level) << c.item;
        EXPECT_EQ(MesText, Utf8ToCp1251(c.name)) << c.item;
    }
}

TEST_F(NewGameTest, ASeedReplaysTheSameGame) {
    NewGame({.GosCount = 7, .MapSize = 60});
    TakeSeats(2, TakeFirstFree);
    const auto gos = mGos;
    const auto tavrion = mTavrion;
    RandSeed = 20261212;
    NewGame({.GosCount = 7, .MapSize = 60});
    TakeSeats(2, TakeFirstFree);
    EXPECT_EQ(mGos, gos);
    EXPECT_EQ(mTavrion, tavrion);
}

TEST_F(NewGameTest, EveryDifficultyAndCountryCountStartsSound) {
    for (uint8_t level = 0; level <= 2; ++level)
        for (uint8_t count = 2; count <= MaxGos; ++count) {
            // One to three humans by count mod 3, never more than the countries: 2 countries give
            // min(3, 2) = 2, 3 give 1, and 4 give 2.
            const uint8_t humans = uint8_t(std::min(1 + count % 3, int(count)));
            SetDiffLevel(level);
            NewGame({.GosCount = count,
                     .MapSize = level == 2 ? ExpertMapSize : uint8_t(50 + count * level)});
            ASSERT_TRUE(TakeSeats(humans, TakeFirstFree));
            EXPECT_EQ(HumanPlayers, humans);
            EXPECT_EQ(DiffLevel, level); // the window's choice, kept by the set-up
            EXPECT_EQ(SaveCount, 0);
            ExpectSoundStart(humans, "level " + std::to_string(level) + ", " +
                                         std::to_string(count) + " countries");
        }
}

TEST_F(NewGameTest, ALocalExpertGameIsPlayedOnTheLargestMap) {
    struct {
        // Each case is game mode, level, asked size and expected size. Mode 3 at level 2 plays on
        // 100 whatever was asked.
        uint8_t mode, level, asked, size;
    } cases[] = {
        {3, 2, 50, 100}, {3, 2, 77, 100}, {3, 1, 50, 50},
        {3, 0, 61, 61},  {1, 2, 60, 60}, // a network game is played on the lobby's map
    };
    for (const auto& c : cases) {
        GameMode = c.mode;
        SetDiffLevel(c.level);
        NewGame({.GosCount = 3, .MapSize = c.asked});
        EXPECT_EQ(MapSize, c.size) << int(c.mode) << " " << int(c.level) << " " << int(c.asked);
        EXPECT_EQ(Squares->Width(), c.size);
        // The three countries share every square of the map as resized.
        EXPECT_EQ(mGos[1].Square + mGos[2].Square + mGos[3].Square, c.size * c.size);
    }
    // Restores the fixture's mode for the tests that follow.
    GameMode = 3;
}

TEST_F(NewGameTest, HumanSeats) {
    NewGame({.GosCount = 6, .MapSize = 50});
    // The vector has one entry per country plus index 0, which is never a seat. Which seat one
    // human gets depends on the seed fixed in SetUp.
    EXPECT_EQ(DrawHumanSeats(0), std::vector<bool>(7, false));
    EXPECT_EQ(DrawHumanSeats(1),
              (std::vector<bool>{false, true, false, false, false, false, false}));
    for (uint8_t humans : {2, 3, 6, 9}) { // more humans than countries take every seat
        const auto seats = DrawHumanSeats(humans);
        ASSERT_EQ(seats.size(), 7u);
        EXPECT_FALSE(seats[0]);
        // Asking for 9 humans among 6 countries fills all 6 seats.
        EXPECT_EQ(std::count(seats.begin(), seats.end(), true), std::min<int>(humans, 6));
    }
}

TEST_F(NewGameTest, SeatsInOrderAndACancelStopsThem) {
    NewGame({.GosCount = 5, .MapSize = 50});
    std::vector<std::string> names;
    // The callback receives the player number and must take a country itself; its return value
    // says whether the seat was taken.
    EXPECT_TRUE(TakeSeats(1, [&](uint8_t p) {
        names.push_back(CurrentPlayerName);
        // The one human sits first: no computer has taken a country yet.
        for (int a = 1; a <= GosCount; ++a)
            EXPECT_EQ(mGos[a].Alive, 0);
        return TakeFirstFree(p);
    }));
    EXPECT_EQ(names, std::vector<std::string>{"1"});
    ExpectSoundStart(1, "one human");

    NewGame({.GosCount = 5, .MapSize = 50});
    // A callback that declines stops the seating: TakeSeats returns false and no country comes
    // alive.
    EXPECT_FALSE(TakeSeats(1, [](uint8_t) { return false; }));
    for (int a = 1; a <= GosCount; ++a)
        EXPECT_EQ(mGos[a].Alive, 0);

    NewGame({.GosCount = 5, .MapSize = 50});
    // With no humans the computers take every country, and the start must be as sound as with
    // humans.
    EXPECT_TRUE(TakeSeats(0, TakeFirstFree));
    ExpectSoundStart(0, "no human");
}

TEST_F(NewGameTest, BalancedMapsAreTriedUntilEveryTerritoryHasItsNeighbours) {
    int tries = 0;
    TNewGameOptions options{.GosCount = 4, .MapSize = 50, .Balanced = true, .Tries = 2};
    options.MinNeighbours = 1;
    // The callback runs once per map tried, so tries counts the maps.
    TMapResult result = NewGame(options, [&] { ++tries; });
    EXPECT_TRUE(result.Success);
    // The first map already gives every territory one neighbour.
    EXPECT_EQ(result.Try, 1);
    EXPECT_EQ(tries, 1);

    tries = 0;
    options.MinNeighbours = 4; // four territories have at most three neighbours each
    result = NewGame(options, [&] { ++tries; });
    EXPECT_FALSE(result.Success);
    // Both allowed tries fail and the result reports failure.
    EXPECT_EQ(tries, 2);
    // The territories of the last map tried stay in place.
    EXPECT_EQ(mGos[4].Square, Squares->RegionSize(4)); // the last map stands
}

// A whole game of economy alone: every year each country sows all its land, sends a share
// of its peasants to science and to the army, and settles its year. Nothing may go
// negative or out of step however large the numbers grow.
TEST_F(NewGameTest, ALongGameOfEconomyKeepsTheStateSound) {
    NewGame({.GosCount = 4, .MapSize = 100});
    // Three troop types are in play, the same three the loop below fills.
    TroopTypeCount = 3;
    ASSERT_TRUE(TakeSeats(0, TakeFirstFree));
    for (YearIndex = 1; YearIndex < MaxYears; ++YearIndex) {
        for (uint8_t a = 1; a <= GosCount; ++a) {
            TGosRec& g = mGos[a];
            // All land is sown. The settlement steps reset Sown to 0, which the check below
            // asserts.
            g.Sown = g.Square;
            // A tenth of the peasants go to science and a twentieth to the army: 1000 peasants
            // give 100 scientists and 50 soldiers.
            const int32_t scientists = g.Peasants / 10, soldiers = g.Peasants / 20;
            g.Peasants -= scientists + soldiers;
            g.Scientists += scientists;
            // Scientists go to branch YearIndex mod 6, cycling through all six branches. Soldiers
            // go to the country's own front as troop type 1 + YearIndex mod 3, covering types 1 to
            // 3.
            g.Science[YearIndex % 6].Scientists += scientists;
            g.Soldiers += soldiers;
            g.Front[a].Troops[1 + YearIndex % 3] += soldiers;
            RecordYearStats(a);
        }
        for (uint8_t a = 1; a <= GosCount; ++a) {
            // The four steps run in this order for each country before any country is checked.
            Harvest(a);
            PopulationGrowth(a);
            ScienceProgress(a);
            PayUpkeep(a);
        }
        for (uint8_t a = 1; a <= GosCount; ++a) {
            const TGosRec& g = mGos[a];
            int64_t onFronts = 0, inBranches = 0;
            for (int b = 1; b <= GosCount; ++b)
                for (int t = 1; t <= MaxTroopTypes; ++t) {
                    ASSERT_GE(g.Front[b].Troops[t], 0);
                    onFronts += g.Front[b].Troops[t];
                }
            for (int s = Den; s <= Res; ++s)
                inBranches += g.Science[s].Scientists;
            // The totals must equal the free people plus those placed on fronts and in branches,
            // so any step that moves people must update both sides.
            ASSERT_EQ(g.Soldiers, g.FreeSoldiers + onFronts) << int(YearIndex);
            ASSERT_EQ(g.Scientists, g.FreeScientists + inBranches) << int(YearIndex);
            ASSERT_GE(g.Peasants, 0) << int(YearIndex);
            ASSERT_GE(g.FreeScientists, 0) << int(YearIndex);
            ASSERT_GE(g.Money, 0) << int(YearIndex);
            ASSERT_GE(g.Grain, 0) << int(YearIndex);
            ASSERT_EQ(g.Sown, 0);
        }
        // Clears the year's messages so the queue does not grow over the whole game.
        MessageQueue.Clear();
    }
    for (uint8_t a = 1; a <= GosCount; ++a) {
        // Year 119 is the last year the loop records. By then every country must still have
        // peasants and some agriculture researched.
        EXPECT_GT(mStat[a][119].Peasants, 0u);
        EXPECT_GT(mGos[a].Science[Agr].Level, 0);
    }
}
