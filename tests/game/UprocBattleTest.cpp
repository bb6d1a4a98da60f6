// Commanders' year, battle rounds, tactics, conquest and the commander price.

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

// Collects, in queue order, the queued texts of one message kind addressed to one country,
// converted from CP1251 to UTF-8 so they can be compared with the literals in this file.
std::vector<std::string> Texts(uint8_t kind, uint8_t gos) {
    std::vector<std::string> out;
    for (int i = 0; i < MessageQueue.Count(); ++i)
        if (MessageQueue[i].Kind == kind && MessageQueue[i].Gos == gos)
            out.push_back(Cp1251ToUtf8(MessageQueue[i].Text));
    return out;
}

bool Contains(const std::vector<std::string>& texts, const std::string& part) {
    for (const auto& t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

// Country 1 (a human) against country 2 on a 50 x 50 map with the shipped language.
class Battles : public FreshRules {
  protected:
    // Every commander slot gets speed 0, so only the commanders a test sets up with Commander have
    // any speed. CheckBox6 is DeadAfterMove, so deaths are reported at once unless a test turns it
    // on.
    void SetUp() override {
        Language = new TLanguageFile("tavrion.INI");
        InstallTactics();
        StartGame(2, 50, 12345);
        SetGameUi(&ui);
        PreferenceModel.CheckBox6 = false;
        GivePopOnDestroy = false;
        mGos[1].Owner = 1;
        mGos[1].RulerName = "Ann";
        for (int z = 1; z <= TavrionSlots; ++z)
            mTavrion[z].Speed = 0;
    }
    void TearDown() override {
        // Back to the defaults, for the tests that run after these in one process.
        GivePopOnDestroy = false;
        SetGameUi(nullptr);
        FreeLanguage();
        MessageQueue.Clear();
    }
    // Gives country a commander slot z with the given order and front.
    TTavrionRec& Commander(uint8_t z, uint8_t owner, uint8_t order, uint8_t front, uint8_t speed) {
        TTavrionRec& t = mTavrion[z];
        t.Owner = owner;
        t.Order = order;
        t.Front = front;
        t.Speed = speed;
        t.Age = 30;
        t.Lifespan = 90;
        t.Morale = 100;
        t.Skill = 50;
        t.Wit = 3;
        // The count is raised on every call, so a test that reuses a slot in a loop must reset
        // TavrionCount itself.
        ++mGos[owner].TavrionCount;
        if (front != 0) mGos[owner].Front[front].Tavrion = z;
        return t;
    }
    // Sets the three troop counts on a's front toward b and moves a's Soldiers by the difference
    // from what stood there. For example, a front of 7 posted to 10 adds 3.
    void Post(uint8_t a, uint8_t b, int32_t t1, int32_t t2 = 0, int32_t t3 = 0) {
        TFrontRec& f = mGos[a].Front[b];
        // SoldiersOnBorder must read the old troops, so this step has to come before the three
        // assignments.
        mGos[a].Soldiers += t1 + t2 + t3 - SoldiersOnBorder(a, b);
        f.Troops[1] = t1;
        f.Troops[2] = t2;
        f.Troops[3] = t3;
    }
    TRecordingUi ui;
};

} // namespace

// The cases fit price = (base + 1) × squares per country × (skill + 1) / 4 × a wit weight / (age /
// 15), with base taken from speed × 0.3. In case one that is 1 × 500 × 0.5 × 18 / 2 = 2250. So wit
// 4 weighs 18, wit 3 weighs 9 and wit 5 weighs 36.
TEST(TavrionPrice, WorkedValues) {
    MapSize = 100;
    GosCount = 20; // 500 squares a country
    struct {
        int age, skill, wit, speed, price;
    } cases[] = {
        {30, 1, 4, 1, 2250},   // base PowerInt(0.3, 1.15) + 1 = 1
        {30, 1, 3, 0, 1125},   // speed 0: base 1
        {20, 1, 4, 15, 20250}, // base PowerInt(4.5, 1.15) + 1 = 6
        {15, 30, 5, 100, 0},   // filled below
        {30, 1, 1, 0, 125},    // wit 1 is its own factor
        {30, 1, 7, 0, 875},    // so is any wit above 5
        {0, 1, 4, 0, 67500},   // an age of 0 counts as 1
    };
    // The same formula with speed 100, so the power is taken of 30, skill 30 giving 31 / 4, and an
    // age of 15 dividing by 1.
    cases[3].price =
        int(Round((PowerInt(30.0L, 1.15L) + 1) * 500 * (31 / 4.0L) * 36 / (15 / 15.0L)));
    for (const auto& c : cases)
        EXPECT_EQ(TavrionPrice(c.age, c.skill, c.wit, c.speed), c.price)
            << c.age << " " << c.skill << " " << c.wit << " " << c.speed;
    GosCount = 3; // 3333.33...: Round(1 x 3333.33 x 0.5 x 9 / 2) = 7500
    EXPECT_EQ(TavrionPrice(30, 1, 3, 0), 7500);
}

TEST(SeriesSum, SmallArmiesAndSaturation) {
    EXPECT_EQ(SeriesSum(1, 1), 0); // Trunc(0.7060 x 0.9995)
    EXPECT_EQ(SeriesSum(1, 0), 0);
    EXPECT_EQ(SeriesSum(166, 10), 16); // 1.7 x (0.9995 + ... + 0.9995^10) = 16.95
    // The sum grows toward 1.7 × 0.9995 / 0.0005, about 3398, and is already flat between a
    // million and two million terms.
    const int32_t big = SeriesSum(166, 2'000'000);
    EXPECT_NEAR(big, 1.7 * 0.9995 / 0.0005, 5);
    EXPECT_EQ(big, SeriesSum(166, 1'000'000));
}

// Each case runs one year for slot 2 of country 2. Resting adds 5 morale, up to 100, and moves on
// to training only at full morale with skill below 100. Training adds the wit to skill, up to 100,
// and sends a tired commander whose skill is full back to rest. Home defence costs 3 morale.
TEST_F(Battles, CommandersAgeRestTrainAndDefend) {
    struct {
        uint8_t order, morale, skill, wit;
        uint8_t orderAfter, moraleAfter, skillAfter;
    } cases[] = {
        {2, 96, 50, 3, 3, 100, 50},   // rested: off to training
        {2, 96, 100, 3, 2, 100, 100}, // nothing left to learn: keeps resting
        {2, 50, 50, 3, 2, 55, 50},     {3, 80, 95, 10, 2, 80, 100}, // trained out, tired: rest
        {3, 100, 95, 10, 3, 100, 100}, {3, 80, 40, 10, 3, 80, 50},
        {0, 2, 40, 3, 0, 0, 40}, // home defence tires, never below 0
        {0, 50, 40, 3, 0, 47, 40},
    };
    for (const auto& c : cases) {
        TTavrionRec& t = Commander(2, 2, c.order, c.order == 0 ? 2 : 0, 10);
        t.Morale = c.morale;
        t.Skill = c.skill;
        t.Wit = c.wit;
        t.Age = 90; // equal to his lifespan: still serves
        ProcessBattles();
        EXPECT_EQ(t.Order, c.orderAfter);
        EXPECT_EQ(t.Morale, c.moraleAfter);
        EXPECT_EQ(t.Skill, c.skillAfter);
        EXPECT_EQ(t.Age, 91);
        EXPECT_EQ(t.Owner, 2);
        // Slot 2 is refilled and its count and speed are reset, so the next case starts with one
        // idle commander again.
        NewTavrion(2);
        mGos[2].TavrionCount = 0;
        mTavrion[2].Speed = 0;
    }
}

// All three are 91, past the lifespan of 90. The speed-9 commander in slot 41 is reported first,
// then the two speed-5 commanders in slot order, 1 before 21.
TEST_F(Battles, OldCommandersDieFastestFirstAndTiesByLowerSlot) {
    for (uint8_t z : {21, 1, 41}) {
        TTavrionRec& t = Commander(z, 1, 2, 0, z == 41 ? 9 : 5);
        t.Age = 91;
        t.Name = "Slot" + std::to_string(z);
    }
    ProcessBattles();
    const auto texts = Texts(1, 1);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find("Slot41"), std::string::npos);
    EXPECT_NE(texts[1].find("Slot1"), std::string::npos);
    EXPECT_NE(texts[2].find("Slot21"), std::string::npos);
    EXPECT_EQ(mGos[1].TavrionCount, 0);
    for (uint8_t z : {21, 1, 41})
        EXPECT_EQ(mTavrion[z].Owner, 0);
}

// With DeadAfterMove, the commander ordered to attack dies after the battle phase, under its
// campaign text and ahead of the death from old age. It sends no battle message to country 1.
TEST_F(Battles, DeadAfterMoveReportsDeathsAfterTheBattles) {
    PreferenceModel.CheckBox6 = true;  // DeadAfterMove
    Commander(1, 1, 1, 2, 9).Age = 91; // would attack
    Commander(21, 1, 2, 0, 5).Age = 91;
    Post(1, 2, 100);
    ProcessBattles();
    const auto texts = Texts(1, 1);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Таврион " + Cp1251ToUtf8(mTavrion[1].Name) + " пал в походе");
    EXPECT_EQ(texts[1], "Таврион " + Cp1251ToUtf8(mTavrion[21].Name) + " умер от старости");
    EXPECT_TRUE(Texts(2, 1).empty()); // the dying commander no longer attacked
    EXPECT_EQ(mGos[1].TavrionCount, 0);
}

// Adding 7 to a front of 2, 2, 1 with 10 free soldiers levels it at 4, 4, 4. A withdrawal stops
// once the front is empty, and an addition stops once no free soldiers are left, here 15 spread as
// 5 each.
TEST_F(Battles, RedistributeFrontCyclesOverThreeTroopTypes) {
    Post(1, 2, 2, 2, 1);
    mGos[1].FreeSoldiers = 10;
    mGos[1].Soldiers += 10;
    RedistributeFront(1, 2, 7);
    EXPECT_EQ(mGos[1].Front[2].Troops[1], 4);
    EXPECT_EQ(mGos[1].Front[2].Troops[2], 4);
    EXPECT_EQ(mGos[1].Front[2].Troops[3], 4);
    EXPECT_EQ(mGos[1].FreeSoldiers, 3);

    RedistributeFront(1, 2, -20); // only withdraws
    EXPECT_EQ(SoldiersOnBorder(1, 2), 0);
    EXPECT_EQ(mGos[1].FreeSoldiers, 15);

    RedistributeFront(1, 2, 100); // no more than the free soldiers
    EXPECT_EQ(mGos[1].Front[2].Troops[1], 5);
    EXPECT_EQ(mGos[1].FreeSoldiers, 0);

    // With two troop types nothing goes where no total counts it.
    RedistributeFront(1, 2, -15);
    TroopTypeCount = 2;
    RedistributeFront(1, 2, 5);
    EXPECT_EQ(mGos[1].Front[2].Troops[1], 3);
    EXPECT_EQ(mGos[1].Front[2].Troops[2], 2);
    EXPECT_EQ(mGos[1].Front[2].Troops[3], 0);
    EXPECT_TRUE(FindStateFaults("").Reports.empty());
}

// The 4 free soldiers join front 1, the country's own front, which then holds 6. Every front is
// spread over the three types: 7 as 3, 2, 2, and 6 with 2 on types 1 and 3.
TEST_F(Battles, AfterAHumanTurnFreeSoldiersGoHomeAndEveryFrontIsSpread) {
    Post(1, 2, 7);
    Post(1, 1, 2);
    mGos[1].FreeSoldiers = 4;
    mGos[1].Soldiers += 4;
    RedistributeHumanFronts(1);
    EXPECT_EQ(mGos[1].FreeSoldiers, 0);
    EXPECT_EQ(mGos[1].Front[2].Troops[1], 3);
    EXPECT_EQ(mGos[1].Front[2].Troops[2], 2);
    EXPECT_EQ(mGos[1].Front[2].Troops[3], 2);
    EXPECT_EQ(mGos[1].Front[1].Troops[1], 2);
    EXPECT_EQ(mGos[1].Front[1].Troops[3], 2);
    EXPECT_TRUE(FindStateFaults("").Reports.empty());
}

// The commander has skill 50 and morale 100, and the army morale is 60. Raising one minimum of
// each of tactics 8, 7 and 6 just past these values rules them out and leaves 5. A first
// coefficient of 2.0 for tactic 2 then wins on score. After 6 and 7 are allowed again, 100
// defenders against 30 favour 7, since 8 still needs skill 51.
TEST_F(Battles, ChooseTacticByMinimumsScoreAndOutnumbering) {
    TTavrionRec& z = Commander(1, 1, 1, 2, 10);
    Post(1, 2, 10, 10, 10);
    Post(2, 1, 10);
    mGos[1].ArmyMorale = 60;
    EXPECT_EQ(ChooseTactic(1, 2, 1, 1), 8); // equal scores: the later tactic
    Tactics[8].MinSkill = 51;
    Tactics[7].MinMorale = 101;
    Tactics[6].MinArmyMorale = 61;
    EXPECT_EQ(ChooseTactic(1, 2, 1, 1), 5);
    TacticCoef[2][1][1][0] = 2.0; // a better score
    EXPECT_EQ(ChooseTactic(1, 2, 1, 1), 2);
    Tactics[6].MinArmyMorale = 0;
    Tactics[7].MinMorale = 0;
    Post(2, 1, 100); // 30 < 100 / 1.5: the defensive tactics count a thousandfold
    EXPECT_EQ(ChooseTactic(1, 2, 1, 1), 7);
    EXPECT_TRUE(ui.Boxes.empty());

    // With skill and morale at 0 and every tactic needing skill 1, nothing qualifies. ChooseTactic
    // returns 0 and shows a single box.
    z.Skill = 0;
    z.Morale = 0;
    for (int t = 1; t <= TacticCount; ++t)
        Tactics[t].MinSkill = 1;
    EXPECT_EQ(ChooseTactic(1, 2, 1, 1), 0);
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_EQ(Cp1251ToUtf8(ui.Boxes[0]), "Ни одна тактика не годится: войска действуют наугад");
}

TEST_F(Battles, ARoundKillsRoundTheTroopTypesAndMovesMorale) {
    AttackerGos = 1;
    ProcGos = 2;
    Post(1, 2, 4);
    Post(2, 1, 5, 1, 0);
    mGos[2].Science[Mil].Effect = 1; // kills = Round(4 x 1.0 x 100 / 100 / 1 / 1) = 4
    mGos[1].ArmyMorale = 50;
    mGos[2].ArmyMorale = 50;
    bool routed = true, over = true;
    // The routed and over flags start as true, so the false results show that BattleRound sets
    // them on every call.
    BattleRound(1, 2, 1, routed, over, 1);
    EXPECT_FALSE(routed);
    EXPECT_FALSE(over);
    EXPECT_EQ(mGos[2].Front[1].Troops[1], 2); // types 1, 2, 1, 1
    EXPECT_EQ(mGos[2].Front[1].Troops[2], 0);
    EXPECT_EQ(mGos[2].Soldiers, 2);
    // gain Round(4 x 0.01) = 0; harm 0: morale stays
    EXPECT_EQ(mGos[1].ArmyMorale, 50);
    EXPECT_EQ(Texts(2, 1).back(), Cp1251ToUtf8(LangText(3316, "")) + "Foot: 3, Horse: 1, Bow: 0, ");

    // The morale gain and harm come from the second and third coefficients times the 4 attacking
    // soldiers: 4 × 10 = 40 and 4 × 25 = 100. By the same rule the earlier gain of Round(4 × 0.01)
    // was 0.
    TacticCoef[1][1][1] = {1.0, 10.0, 25.0}; // gain 40, harm 100
    Post(2, 1, 20);
    BattleRound(1, 2, 1, routed, over, 1);
    EXPECT_EQ(mGos[1].ArmyMorale, 60); // (50 x 4 + 40) / 4
    EXPECT_EQ(mGos[2].ArmyMorale, 44); // Round((50 x 16 - 100) / 16) = Round(43.75)
    mGos[2].Front[1].Defence = 1;      // halves the strength: Round(2) = 2
    Post(2, 1, 20);
    BattleRound(1, 2, 1, routed, over, 1);
    EXPECT_EQ(SoldiersOnBorder(2, 1), 18);
    // Coefficients this large push the two morales to their limits, 100 and 0.
    TacticCoef[1][1][1] = {1.0, 1000.0, 1000.0};
    BattleRound(1, 2, 1, routed, over, 1);
    EXPECT_EQ(mGos[1].ArmyMorale, 100);
    EXPECT_EQ(mGos[2].ArmyMorale, 0);
}

// Four kills against 3 defenders empty the front, so the round both routs it and ends the battle.
// The routed commander leaves front 1 and is sent to rest (order 2).
TEST_F(Battles, ARoutedCommanderLeavesHisFront) {
    AttackerGos = 1;
    ProcGos = 2;
    Commander(2, 2, 0, 1, 5);
    Post(1, 2, 4);
    Post(2, 1, 3);
    mGos[2].Science[Mil].Effect = 1;
    bool routed = false, over = false;
    BattleRound(1, 2, 1, routed, over, 1);
    EXPECT_TRUE(routed);
    EXPECT_TRUE(over);
    EXPECT_EQ(mGos[2].Front[1].Tavrion, 0);
    EXPECT_EQ(mTavrion[2].Front, 0);
    EXPECT_EQ(mTavrion[2].Order, 2);
    EXPECT_EQ(mGos[2].Soldiers, 0);
    EXPECT_EQ(Texts(2, 1).back(), "Войска " + Cp1251ToUtf8(mGos[2].Name) + " обращены в бегство!");
}

// Each side's line gives its troop counts and its morale. The tail after the last newline repeats
// the same eight numbers, separated by tildes, with the attacker first.
TEST_F(Battles, ForcesReportLinesAndFields) {
    Post(1, 2, 1, 2, 3);
    Post(2, 1, 4, 5, 6);
    mGos[1].ArmyMorale = 70;
    mGos[2].ArmyMorale = 80;
    const std::string a = Cp1251ToUtf8(mGos[1].Name), b = Cp1251ToUtf8(mGos[2].Name);
    const std::string morale = Cp1251ToUtf8(LangText(3317, ""));
    EXPECT_EQ(Cp1251ToUtf8(ForcesReport(1, 2)),
              "\n" + a + ": Foot: 1, Horse: 2, Bow: 3, " + morale + "70%\n" + b +
                  ": Foot: 4, Horse: 5, Bow: 6, " + morale + "80%\n~1~2~3~70~4~5~6~80");
}

// Country 2 has no commander on the front, so one is taken from the people for this battle only:
// slot 201 is free again afterwards. The land taken is SeriesSum(100, 50), the attacker's speed
// and soldiers. The attack costs the winning commander 10 morale and adds 2 to Attacks[1].
TEST_F(Battles, AnUndefendedEmptyFrontFallsAtOnce) {
    Commander(1, 1, 1, 2, 100);
    Post(1, 2, 50);
    const uint16_t before = mGos[2].Square;
    ProcessBattles();
    const auto texts = Texts(2, 1);
    EXPECT_TRUE(Contains(texts, "пришлось выбрать кандидатуру из народа"));
    EXPECT_TRUE(Contains(texts, "Командовать войсками защиты будет Брамвиль"));
    const int32_t taken = SeriesSum(100, 50);
    EXPECT_EQ(before - mGos[2].Square, taken);
    EXPECT_EQ(mGos[1].SquaresWon, taken);
    const std::string summary = texts.back();
    EXPECT_EQ(summary, Cp1251ToUtf8(mGos[1].Name) + " (" + Cp1251ToUtf8(mTavrion[1].Name) +
                           ") против " + Cp1251ToUtf8(mGos[2].Name) +
                           " (Брамвиль): 1 - 0, войска 50/50 против 0/0, раундов 1, захвачено " +
                           std::to_string(taken) + " кв.км~1");
    EXPECT_EQ(mGos[2].TimesAttacked, 1);
    EXPECT_EQ(mGos[2].Attacks[1], 2);
    EXPECT_EQ(mTavrion[201].Owner, 0);
    EXPECT_EQ(mGos[2].Front[1].Tavrion, 0);
    EXPECT_EQ(mTavrion[1].Morale, 90);
    EXPECT_EQ(GameLog, mGos[1].Name + " - " + mGos[2].Name + "\n");
}

// The front commander in slot 2 is beaten first (summary ending in ~1), then the home defence in
// slot 22 (summary ending in ~2).
TEST_F(Battles, BeatingTheFrontCommanderLeadsToTheHomeDefence) {
    Commander(1, 1, 1, 2, 100);
    Commander(2, 2, 1, 1, 5);  // holds the front against country 1
    Commander(22, 2, 0, 2, 5); // home defence
    Post(1, 2, 500);
    Post(2, 1, 3);
    Post(2, 2, 4);
    ProcessBattles();
    const auto texts = Texts(2, 1);
    std::vector<std::string> summaries;
    for (const auto& t : texts)
        if (t.find("раундов") != std::string::npos) summaries.push_back(t);
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[0].substr(summaries[0].size() - 2), "~1");
    EXPECT_EQ(summaries[1].substr(summaries[1].size() - 2), "~2");
    EXPECT_NE(summaries[1].find(Cp1251ToUtf8(mTavrion[22].Name)), std::string::npos);
    // Both routed commanders rest and lose their turn of the year: they do not age.
    for (uint8_t z : {2, 22}) {
        EXPECT_EQ(mTavrion[z].Order, 2);
        EXPECT_EQ(mTavrion[z].Front, 0);
        EXPECT_EQ(mTavrion[z].Age, 30);
    }
    EXPECT_EQ(mGos[2].Front[2].Tavrion, 0);
    EXPECT_EQ(mGos[2].Front[1].Tavrion, 0);
    EXPECT_EQ(mGos[2].Attacks[1], 0); // +2, then -2 for the first victory
    EXPECT_GT(mGos[1].SquaresWon, 0);
    EXPECT_TRUE(FindStateFaults("").Reports.empty());
}

// Each side loses one soldier in each of the 20 rounds, which leaves 980 of 1000. The draw counts
// 0.5 each, and the defenders return to the home front.
TEST_F(Battles, TwentyRoundsWithoutARoutAreUndecided) {
    InstallTactics(8, 0.0); // one soldier a round
    Commander(1, 1, 1, 2, 100);
    Post(1, 2, 1000);
    Post(2, 2, 1000);
    ProcessBattles();
    const auto texts = Texts(2, 1);
    EXPECT_TRUE(Contains(texts, "затянулось и закончилось ничем"));
    EXPECT_TRUE(Contains(texts, ": 0.5 - 0.5, войска 1000/980 против 1000/980, раундов 20~1"));
    EXPECT_EQ(SoldiersOnBorder(2, 2), 980); // back home
    EXPECT_EQ(mGos[1].SquaresWon, 0);
}

// No soldiers are posted for the attacker, so no battle message is sent. The attack is still
// counted in TimesAttacked.
TEST_F(Battles, AnAttackerWithoutSoldiersDoesNotFight) {
    Commander(1, 1, 1, 2, 100);
    Commander(22, 2, 0, 2, 5);
    Post(2, 2, 7);
    ProcessBattles();
    EXPECT_TRUE(Texts(2, 1).empty());
    EXPECT_EQ(mGos[2].Front[2].Tavrion, 22); // the home defence stays at home
    EXPECT_EQ(SoldiersOnBorder(2, 2), 7);
    EXPECT_EQ(mGos[2].TimesAttacked, 1);
}

TEST_F(Battles, ConquestDestroysAndHandsOverThePeople) {
    struct {
        bool give;
        uint8_t mode;
        bool human;
    } cases[] = {{false, 3, true}, {true, 3, false}, {true, 1, true}};
    // The cases cover whether the people are handed over, the game mode, and whether the victim
    // has a human owner. The defeat reaches the UI only for a human victim in mode 3. A chat line
    // is sent only for a human victim in the other mode.
    for (const auto& c : cases) {
        StartGame(2, 50, 777);
        GameMode = c.mode;
        GivePopOnDestroy = c.give;
        ui = {};
        MessageQueue.Clear();
        GameLog.clear();
        mGos[1].Owner = 1;
        mGos[1].RulerName = "Ann";
        mGos[2].Owner = c.human ? 2 : 0;
        mGos[2].RulerName = c.human ? "Bob" : "";
        for (int z = 1; z <= TavrionSlots; ++z)
            mTavrion[z].Speed = 0;
        Commander(1, 1, 1, 2, 255);
        Post(1, 2, 100000);
        // The expected peasants are summed before the battle, while country 2 still holds its own.
        const int32_t peasants = mGos[1].Peasants + (c.give ? mGos[2].Peasants : 0);
        ProcessBattles();
        EXPECT_EQ(mGos[2].Alive, 0);
        EXPECT_EQ(mGos[2].Square, 0);
        EXPECT_EQ(GosInPlay, 1);
        EXPECT_EQ(mGos[1].Destroyed, 1);
        EXPECT_EQ(mGos[1].DestroyedAsHuman, 1);
        EXPECT_EQ(mGos[1].HumanVictimCount, c.human ? 1 : 0);
        EXPECT_EQ(mGos[1].Peasants, peasants);
        EXPECT_NE(GameLog.find(Utf8ToCp1251("Государство ") + mGos[2].Name +
                               Utf8ToCp1251(" уничтожено!")),
                  std::string::npos);
        EXPECT_EQ(ui.Defeats,
                  c.human && c.mode == 3 ? std::vector<uint8_t>{2} : std::vector<uint8_t>{});
        EXPECT_EQ(ui.Chat.size(), c.human && c.mode != 3 ? 1u : 0u);
        EXPECT_EQ(mTavrion[1].Front, 0); // no border left: the commander rests
        EXPECT_TRUE(FindStateFaults("").Reports.empty());
    }
    // GameMode ends at 3, the value of the first case, and is not left at the last case's 1.
    GameMode = 3;
}

// The data file may hold coefficients up to what a round's 64-bit sums can take; full
// fronts of every troop type fight with them, either sign, without failing.
TEST_F(Battles, TheLargestCoefficientsOfADataFileFightFullFronts) {
    AttackerGos = 1;
    ProcGos = 2;
    TroopTypeCount = MaxTroopTypes;
    for (const double c : {858993459.0, -858993459.0}) {
        for (int t = 1; t <= MaxTactics; ++t)
            for (int u = 1; u <= MaxTactics; ++u)
                for (int k = 1; k <= MaxTroopTypes; ++k)
                    TacticCoef[t][u][k] = {c, c, c};
        for (const float defenderStrength : {100.0f, 3e38f}) { // a rout, then one loss a round
            for (int k = 1; k <= MaxTroopTypes; ++k) {
                // Every pass starts from fronts at INT32_MAX in every troop type, so each round
                // gets the largest possible sums.
                mGos[1].Front[2].Troops[k] = INT32_MAX;
                mGos[2].Front[1].Troops[k] = INT32_MAX;
            }
            mGos[2].Science[Mil].Effect = defenderStrength;
            bool routed = false, over = false;
            // Scores below 0 leave no tactic (and a box saying so).
            EXPECT_EQ(ChooseTactic(1, 2, 1, 1), c > 0 ? TacticCount : 0);
            EXPECT_NO_THROW(BattleRound(1, 2, 1, routed, over, 1)) << c;
            // Only positive coefficients against a strength of 100 end the battle in one round.
            EXPECT_EQ(over, c > 0 && defenderStrength == 100.0f) << c;
            EXPECT_LE(mGos[1].ArmyMorale, 100);
        }
    }
}

// A home defence faster than the attacker prepares every front of its country: the
// attacker's blows count half, the report says so, and the flags are gone after the battle.
TEST_F(Battles, APreparedDefenceHalvesTheBlowsForOneBattle) {
    const std::string prepared =
        "Он хорошо подготовил войска к защите и теперь не позавидуешь нападающим";
    // A home defence of speed 50 is faster than the attacker's 10, and one of speed 5 is slower. A
    // fresh game per pass keeps the two runs apart.
    for (const uint8_t homeSpeed : {50, 5}) {
        StartGame(2, 50, 12345);
        mGos[1].Owner = 1;
        MessageQueue.Clear();
        for (int z = 1; z <= TavrionSlots; ++z)
            mTavrion[z].Speed = 0;
        Commander(1, 1, 1, 2, 10);
        Commander(22, 2, 0, 2, homeSpeed); // comes out to the front: it had no commander
        Post(1, 2, 1000);
        Post(2, 2, 500);
        ProcessBattles();
        const bool faster = homeSpeed > 10;
        bool said = false;
        std::string firstLosses;
        const std::string losses = Cp1251ToUtf8(LangText(3316, ""));
        for (int i = 0; i < MessageQueue.Count(); ++i) {
            const TMesRec& m = MessageQueue[i];
            const std::string text = Cp1251ToUtf8(m.Text);
            if (text == prepared) {
                said = true;
                // The prepared-defence text is shown in green.
                EXPECT_EQ(m.Color, 0x008000u);
            }
            if (firstLosses.empty() && text.starts_with(losses)) firstLosses = text;
        }
        EXPECT_EQ(said, faster) << int(homeSpeed);
        // 1000 soldiers of strength 1 against a strength of 100: 10 fall, 5 when prepared.
        EXPECT_EQ(firstLosses,
                  losses + (faster ? "Foot: 5, " : "Foot: 10, ") + "Horse: 0, Bow: 0, ")
            << int(homeSpeed);
        // After the battle, no front of country 2 keeps a Defence flag.
        for (int b = 1; b <= GosCount; ++b)
            EXPECT_EQ(mGos[2].Front[b].Defence, 0) << int(homeSpeed);
    }
}

TEST_F(Battles, RelationsAfterABattleAndAConquest) {
    const int32_t taken = SeriesSum(100, 50);
    struct {
        const char* what;
        int32_t attackers, defenders;
        int ratio; // of the loser's stored territory to the squares taken + 1
        uint8_t loserToWinner, winnerToLoser;
    } cases[] = {
        // -3 for being attacked, -4 for the attacker who lost.
        {"the defence holds", 10, 10000, 0, 97, 96},
        // -3 for being attacked, -3 and -5 for the conquest, and the loss of land by its share.
        {"a third of the land", 50, 0, 3, 0, 95},
        {"a quarter", 50, 0, 4, 59, 95},
        {"a sixth", 50, 0, 6, 74, 95},
        {"a ninth", 50, 0, 9, 87, 95},
        {"an eleventh", 50, 0, 11, 93, 95},
    };
    // Each case starts a fresh game. A nonzero ratio sets the loser's territory to ratio × (taken
    // + 1) before the battle, so the squares taken are a known share of it. A held defence wins no
    // squares.
    for (const auto& c : cases) {
        StartGame(2, 50, 12345);
        mGos[1].Owner = 1;
        for (int z = 1; z <= TavrionSlots; ++z)
            mTavrion[z].Speed = 0;
        Commander(1, 1, 1, 2, 100);
        Post(1, 2, c.attackers);
        Post(2, 2, c.defenders);
        if (c.ratio != 0) mGos[2].Square = uint16_t(c.ratio * (taken + 1));
        ProcessBattles();
        EXPECT_EQ(mGos[2].Relation[1], c.loserToWinner) << c.what;
        EXPECT_EQ(mGos[1].Relation[2], c.winnerToLoser) << c.what;
        EXPECT_EQ(mGos[1].SquaresWon, c.ratio != 0 ? taken : 0) << c.what;
        EXPECT_EQ(mGos[2].Alive, 1) << c.what;
    }
}

// Destroying a country costs the conqueror two thirds of every living country's goodwill.
TEST_F(Battles, ADestructionCutsEveryRelationToTheConqueror) {
    StartGame(3, 50, 4321);
    // Whichever of countries 2 and 3 borders country 1 becomes the victim, and 5 - victim is the
    // other one.
    const uint8_t victim = mGos[1].Front[2].Border != 0 ? 2 : 3;
    const uint8_t other = 5 - victim;
    ASSERT_NE(mGos[1].Front[victim].Border, 0);
    mGos[1].Owner = 1;
    for (int z = 1; z <= TavrionSlots; ++z)
        mTavrion[z].Speed = 0;
    Commander(1, 1, 1, victim, 255);
    Post(1, victim, 100000);
    mGos[other].Relation[1] = 50;
    mGos[1].Relation[1] = 100;
    ProcessBattles();
    ASSERT_EQ(mGos[victim].Alive, 0);
    // Both relations to the conqueror drop to a third: 50 becomes 17 and 100 becomes 33. The
    // conqueror's relation to itself is cut the same way.
    EXPECT_EQ(mGos[other].Relation[1], 17); // Round(16.67)
    EXPECT_EQ(mGos[1].Relation[1], 33);
    EXPECT_EQ(mGos[1].Relation[victim], 95);
    EXPECT_EQ(mGos[victim].Relation[1], 0);
}
