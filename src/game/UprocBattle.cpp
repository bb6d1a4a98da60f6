// The year's commanders and battles, conquest and the commander price.

#include "game/GameUi.h"
#include "game/UpreferenceModel.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartCheck.h"
#include "game/UstartNewGame.h"
#include "game/aTavrionClasses.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text1251.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

// Squares moved by the latest conquest. Conquer sets it and Battle reads it to choose the summary
// that names a count. Battle also sets it back to 0 before a conquest and after each summary, so a
// later battle never reports an old conquest.
int32_t SquaresTaken = 0;

namespace {

constexpr uint32_t clBlue = 0xFF0000;
constexpr uint32_t clRed = 0x0000FF;
constexpr uint32_t clGreen = 0x008000;
constexpr uint32_t clNavy = 0x800000;
constexpr uint32_t clBlack = 0x000000;
constexpr uint32_t clChat = 0x380;
// The highest slot. Battle borrows it for a defender that has no commander and resets it after the
// fight, and BattleRound never routs it off a front.
constexpr uint8_t kPeople = TavrionSlots; // the candidate from the people

std::string Text(int id, const std::string& fallback = "") {
    return LangText(id, fallback);
}

std::string FormatText(int id, std::initializer_list<TVarRec> args,
                       const std::string& fallback = "") {
    return FormatSafe(LangText(id, fallback), fallback, args);
}

// Saturates at 0 instead of wrapping: a value of 2 lowered by 3 becomes 0, not 255.
void Lower(uint8_t& value, int by) {
    value = uint8_t(std::max(0, value - by));
}

// BattleRound halves the damage dealt to a front whose Defence flag is set, so these flags must be
// cleared before the year and after each battle.
void ClearDefence(uint8_t a) {
    for (int b = 1; b <= GosCount; ++b)
        mGos[a].Front[b].Defence = 0;
}

int32_t Clamp32(int64_t x) {
    return int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
}

// A NaN fails x > 0 and so gives 0, as any non-positive value does; the rest is rounded into
// 0..100.
uint8_t ClampMorale(long double x) {
    if (!(x > 0)) return 0;
    if (x >= 100) return 100;
    return uint8_t(Round(x));
}

// A side without a qualifying tactic (0) fights with no strength; the first move of a
// battle, or one after such a side, counts as after tactic 1.
int KnownTactic(int u) {
    return u >= 1 && u <= TacticCount ? u : 1;
}

// The three coefficients of a troop type: index 0 scales damage and the tactic score, 1 raises the
// mover's army morale, and 2 lowers the opponent's.
const std::array<double, 3>& Coef(int t, int u, int k) {
    return TacticCoef[t][KnownTactic(u)][k];
}

// Only a real tactic gets a line; tactic 0, where no tactic qualified, writes nothing.
void SayTactic(int t, int u) {
    if (t >= 1 && t <= TacticCount) AddBattleMessagePair(TacticTexts[t][KnownTactic(u)]);
}

void Die(uint8_t z, int textId) {
    // The owner and the name are read before NewTavrion(z) resets the slot, and the commander
    // count never goes below 0.
    TTavrionRec& t = mTavrion[z];
    const uint8_t owner = t.Owner;
    MesText = FormatText(textId, {t.Name});
    AddMessage(1, owner, clRed, MesText);
    if (mGos[owner].TavrionCount > 0) --mGos[owner].TavrionCount;
    NewTavrion(z);
}

// The working state of one ProcessBattles call.
struct TBattleYear {
    // Cancelled marks slots whose turn this year is skipped. DiedPending and WasAttacking hold
    // deaths announced after all battles when the preference defers them, and WasAttacking chooses
    // the text. BattleNumber counts the summaries.
    std::vector<uint8_t> Order; // slots by Speed, highest first
    std::array<bool, TavrionSlots + 1> Cancelled{};
    std::array<bool, TavrionSlots + 1> DiedPending{};
    std::array<bool, TavrionSlots + 1> WasAttacking{};
    int BattleNumber = 0;

    void Cancel(uint8_t z) { Cancelled[z] = true; }
};

// Seen from one side after the battle: "1" when only it has soldiers left, "0" when only the other
// does, and "0.5" otherwise, including when both are empty. For example, own 5 and other 0 gives
// "1".
std::string Result(int32_t own, int32_t other) {
    if (own >= 1 && other == 0) return "1";
    if (other >= 1 && own == 0) return "0";
    return "0.5";
}

// One battle of z (owner a) against b's front a; true when it must be fought again
// against the home defence.
bool Battle(TBattleYear& year, uint8_t a, uint8_t b, uint8_t z) {
    TGosRec& A = mGos[a];
    TGosRec& B = mGos[b];
    // When b's front has no commander, the home defence is swapped onto it for this battle. It is
    // swapped back at the end, or at once when the attacker has no soldiers there.
    const bool defended = B.Front[a].Tavrion != 0;
    if (!defended) SwapHomeFront(b, a);
    CheckState("Задолго до битвы, после престановки тавриона и войск: "_cp + A.Name + " на "_cp +
               B.Name + ":");
    // The strengths before the fight, kept for the summary.
    const int32_t a0 = SoldiersOnBorder(a, b);
    const int32_t d0 = SoldiersOnBorder(b, a);
    if (a0 == 0) {
        // The home defence that was brought out goes home again.
        if (!defended) SwapHomeFront(b, a);
        return false;
    }
    // Being attacked costs b 3 of its relation to a whatever the outcome; a conquest costs 3 more.
    Lower(B.Relation[a], 3);
    GameLog += A.Name + " - " + B.Name + "\n";

    AddBattleMessage(clBlue, Text(3305));
    AddBattleMessage(clRed, Text(3306));
    AddBattleMessage(clNavy, FormatText(3300, {A.Name, B.Name}) + "~" + A.Name + "~" + B.Name);
    if (defended) {
        AddBattleMessage(clBlack, FormatText(3301, {B.Name, A.Name}));
        AddBattleMessage(clBlack, Text(3302));
        AddBattleMessage(clBlack, Text(3303));
    }
    AddBattleMessage(clBlue, FormatText(3304, {mTavrion[z].Name}));

    uint8_t d = B.Front[a].Tavrion;
    if (d != 0) {
        const std::string fallback = "Командовать войсками защиты будет %s"_cp;
        AddBattleMessage(clBlue, FormatText(3307, {mTavrion[d].Name}, fallback));
        // An idle defending commander that is faster than the attacker readies every front of its
        // owner. Those Defence flags halve the damage in this battle and stay set until
        // ClearDefence runs after it.
        if (mTavrion[d].Order == 0 && mTavrion[d].Speed > mTavrion[z].Speed)
            for (int f = 1; f <= GosCount; ++f)
                mGos[mTavrion[d].Owner].Front[f].Defence = 1;
        if (B.Front[a].Defence != 0)
            AddBattleMessage(clGreen, Text(3308, "Он хорошо подготовил войска к защите и теперь "
                                                 "не позавидуешь нападающим"_cp));
    } else {
        // The borrowed slot is owned by b and posted on front a, so it fights like a commander.
        d = kPeople;
        AddBattleMessage(clRed, Text(3309, "У защищающейся стороны нет командира, пришлось "
                                           "выбрать кандидатуру из народа"_cp));
        TTavrionRec& people = mTavrion[kPeople];
        people.Name = Text(3310, "Брамвиль"_cp).substr(0, NameLength);
        people.Front = a;
        people.Owner = b;
        B.Front[a].Tavrion = kPeople;
        AddBattleMessage(clBlue, FormatText(3307, {people.Name}));
    }
    // The owner whose readied fronts are cleared after the fight.
    const uint8_t defenderOwner = mTavrion[d].Owner;

    // Each army starts the battle with its commander's morale.
    A.ArmyMorale = mTavrion[z].Morale;
    B.ArmyMorale = mTavrion[d].Morale;
    AddBattleMessage(clRed, Text(3311));

    // u holds the defender's last tactic and tA the attacker's; each side's coefficients depend on
    // the other side's previous move.
    int u = 1;
    int rounds = 0;
    bool routed = false, over = false, attackerWon = false, defenderWon = false;
    const std::string moveFallback = "Ходит %s"_cp;
    const std::string roundCaption = "Бой затянулся между :"_cp + A.Name + " и "_cp + B.Name + ":";
    // The reports of the rounds are written only when a human reads them.
    const bool reported = BattleReported();
    // The attacker moves first, and wiping out the defender's front ends the battle at once as an
    // attacker win. The defender then moves, and wiping out the attacker is a defender win. After
    // 20 rounds the battle ends undecided unless the defender's 20th move was decisive.
    for (;;) {
        ++rounds;
        if (reported) {
            AddBattleMessage(clBlack, ForcesReport(a, b));
            AddBattleMessage(clBlue, FormatText(3312, {A.Name}, moveFallback));
        }
        const int tA = ChooseTactic(a, b, z, u);
        if (reported) SayTactic(tA, u);
        BattleRound(a, b, tA, routed, over, u);
        if (over) {
            attackerWon = true;
            break;
        }
        if (reported) AddBattleMessage(clBlue, FormatText(3312, {B.Name}, moveFallback));
        u = ChooseTactic(b, a, d, tA);
        if (reported) SayTactic(u, tA);
        BattleRound(b, a, u, routed, over, tA);
        if (!over && rounds >= 20) {
            AddBattleMessage(clGreen, FormatText(3313, {A.Name, B.Name}));
            break;
        }
        CheckState(roundCaption);
        if (over) {
            defenderWon = true;
            break;
        }
    }

    // BattleRound resets routed on every call, so it reflects only the deciding round. When it is
    // set and d is on order 2, d's turn this year is skipped.
    bool again = false;
    if (attackerWon || defenderWon) {
        if (routed && mTavrion[d].Order == 2) year.Cancel(d);
    }
    if (attackerWon) {
        SquaresTaken = 0;
        // Beating a commander conquers nothing. Battle returns true so that Attack fights again
        // against the home defence, and the pressure entry drops by 2 with a floor of 0, taking
        // back what Attack added.
        if (defended) {
            again = true;
            B.Attacks[a] = uint8_t(std::max(0, B.Attacks[a] - 2));
        } else {
            Lower(B.Relation[a], 3);
            Lower(A.Relation[b], 5);
            // Land is taken only by a win over the home defence or the people's candidate.
            Conquer(a, b);
        }
    } else if (defenderWon) {
        Lower(A.Relation[b], 4);
        CheckState(A.Name + " не смог победить "_cp + B.Name + ":");
    }

    // Lifts the Defence flags that an idle, faster defender may have set on every front of its
    // owner.
    if (defenderOwner >= 1 && defenderOwner <= GosCount) ClearDefence(defenderOwner);
    // The summary names the candidate from the people as he fought, before his slot is reset.
    const std::string zd = mTavrion[d].Name;
    AddTavrionExperience(z, rounds);
    AddTavrionExperience(d, rounds);
    // The attacker loses 5 morale after facing a commander and 10 after facing the home defence;
    // the defender always loses 5.
    Lower(mTavrion[z].Morale, defended ? 5 : 10);
    Lower(mTavrion[d].Morale, 5);
    // The people's slot is freed and the front is left without a commander, so the next undefended
    // front gets a fresh candidate.
    if (d == kPeople) {
        NewTavrion(kPeople);
        B.Front[a].Tavrion = 0;
    }
    const int32_t a1 = SoldiersOnBorder(a, b);
    const int32_t d1 = SoldiersOnBorder(b, a);
    ++year.BattleNumber;
    const std::string& za = mTavrion[z].Name;
    // Text 3323 also takes the count of squares won; both texts take the names, the results, the
    // strengths before and after, and the rounds.
    std::string summary =
        SquaresTaken < 1 ? FormatText(3322, {A.Name, za, B.Name, zd, Result(a1, d1), Result(d1, a1),
                                             a0, a1, d0, d1, rounds})
                         : FormatText(3323, {A.Name, za, B.Name, zd, Result(a1, d1), Result(d1, a1),
                                             a0, a1, d0, d1, rounds, SquaresTaken});
    // The battle number goes after a "~", the same separator the caption uses for its extra
    // fields.
    summary.append("~").append(IntToStr(year.BattleNumber));
    AddBattleMessage(clBlue, "");
    AddBattleMessage(clBlue, summary);
    SquaresTaken = 0;
    // Sends the home defence back, after a1 and d1 have been counted.
    if (!defended) SwapHomeFront(b, a);
    CheckState(A.Name + " дрался с "_cp + B.Name + ":");
    CheckFronts();
    return again;
}

// Each attack raises b's pressure entry for a by 2, capped at 255. UpdateRelations decays that
// entry by 1 each turn and turns it into a cubed relation loss. AttackerGos and ProcGos name the
// two countries while the battles run.
void Attack(TBattleYear& year, uint8_t z) {
    const uint8_t a = mTavrion[z].Owner;
    const uint8_t b = mTavrion[z].Front;
    // An attack order needs a front against another country of the game.
    if (b < 1 || b > GosCount || b == a || mGos[b].Alive == 0) return;
    AttackerGos = a;
    ProcGos = b;
    ++mGos[b].TimesAttacked;
    mGos[b].Attacks[a] = uint8_t(std::min(255, mGos[b].Attacks[a] + 2));
    // After routing a defending commander the attacker meets the front again, now held by
    // the home defence or the candidate from the people; that battle ends the attack.
    if (Battle(year, a, b, z)) Battle(year, a, b, z);
}

} // namespace

// Gives each slot its year in speed order: the lifespan check, ageing, then the effect of its
// order. Battles happen when an attacking slot's turn comes, so faster commanders fight first. A
// resting commander routed before its turn loses that turn.
void ProcessBattles() {
    for (int a = 1; a <= GosCount; ++a)
        ClearDefence(uint8_t(a));
    GameUi().Progress(TGameProgress::Battles, 0, TavrionSlots);

    // The slots with a speed, fastest first, a tie going to the lower slot: what taking the
    // fastest slot left, again and again, gives.
    TBattleYear year;
    // Slots with speed 0 are left out, so they neither age nor act.
    for (int z = 1; z <= TavrionSlots; ++z)
        if (mTavrion[z].Speed > 0) year.Order.push_back(uint8_t(z));
    std::stable_sort(year.Order.begin(), year.Order.end(),
                     [](uint8_t x, uint8_t y) { return mTavrion[x].Speed > mTavrion[y].Speed; });

    for (size_t i = 0; i < year.Order.size(); ++i) {
        // Progress counts against TavrionSlots rather than Order.size(), so it reaches its total
        // only when every slot has a speed.
        GameUi().Progress(TGameProgress::Battles, int(i + 1), TavrionSlots);
        const uint8_t z = year.Order[i];
        TTavrionRec& t = mTavrion[z];
        if (year.Cancelled[z] || t.Owner == 0) continue;
        // A commander past its lifespan neither ages nor acts. It dies now, or at the end of the
        // year when the preference is set, and WasAttacking then chooses the other death text.
        if (t.Age > t.Lifespan) {
            year.WasAttacking[z] = t.Order == 1;
            if (PreferenceModel.CheckBox6)
                year.DiedPending[z] = true;
            else
                Die(z, 3219);
            continue;
        }
        ++t.Age;
        // Order 0 idles and loses 3 morale. Order 2 rests, gaining 5 morale up to 100, then trains
        // if skill is below 100. Order 3 trains, adding Wit to Skill up to 100, then rests if
        // morale is below 100. Order 1 attacks. For example, morale 93 becomes 98, and next year
        // 98 > 95 sets it to 100.
        switch (t.Order) {
        case 0:
            Lower(t.Morale, 3);
            break;
        case 2:
            if (t.Morale > 95) {
                t.Morale = 100;
                if (t.Skill < 100) t.Order = 3;
            } else {
                t.Morale = uint8_t(t.Morale + 5);
            }
            break;
        case 3:
            // For example, Skill 97 with Wit 5 would make 102, so Skill is set to 100 instead.
            if (t.Skill + t.Wit <= 100) {
                t.Skill = uint8_t(t.Skill + t.Wit);
            } else {
                t.Skill = 100;
                if (t.Morale < 100) t.Order = 2;
            }
            break;
        case 1:
            Attack(year, z);
            break;
        default:
            break;
        }
    }

    // Deferred deaths come after every battle, and a slot whose owner is already 0 is skipped.
    if (PreferenceModel.CheckBox6)
        for (int z = 1; z <= TavrionSlots; ++z)
            if (year.DiedPending[z] && mTavrion[z].Owner != 0)
                Die(uint8_t(z), year.WasAttacking[z] ? 3227 : 3219);
}

// Scores each tactic that the commander and army qualify for as the sum over troop types of troops
// × damage coefficient + 1, and keeps the highest, with the later tactic winning a tie.
// Outnumbered means fewer than two thirds of the enemy (60 against 100: 60 < 66.7), and then
// tactics 6 and 7 score 1000 times more. A score below 0 is never picked, and 0 comes back with a
// message when no tactic qualifies.
int ChooseTactic(uint8_t a, uint8_t b, uint8_t z, int u) {
    const TTavrionRec& t = mTavrion[z];
    const TFrontRec& front = mGos[a].Front[b];
    const bool outnumbered = SoldiersOnBorder(a, b) < SoldiersOnBorder(b, a) / 1.5L;
    int best = 0;
    long double bestScore = 0;
    for (int tactic = 1; tactic <= TacticCount; ++tactic) {
        const TTacticRec& rec = Tactics[tactic];
        if (t.Skill < rec.MinSkill || t.Morale < rec.MinMorale ||
            mGos[a].ArmyMorale < rec.MinArmyMorale)
            continue;
        long double score = 0;
        for (int k = 1; k <= TroopTypeCount; ++k)
            score += front.Troops[k] * (long double)Coef(tactic, u, k)[0] + 1.0L;
        if (outnumbered && (tactic == 6 || tactic == 7)) score *= 1000;
        if (score >= bestScore) {
            best = tactic;
            bestScore = score;
        }
    }
    if (best == 0) GameUi().ShowMessage(Text(3314));
    return best;
}

// Side a moves with tactic t against b's front facing it, u being b's last tactic. Damage is
// troops × coefficient × a's Mil effect / 100, halved when b's front is readied. If that kills
// fewer soldiers than b has there, the losses are spread and army morale moves; otherwise the
// front is wiped, over is set and its commander is routed.
void BattleRound(uint8_t a, uint8_t b, int t, bool& routed, bool& over, int u) {
    routed = false;
    over = false;
    TGosRec& A = mGos[a];
    TGosRec& B = mGos[b];
    TFrontRec& own = A.Front[b];
    TFrontRec& other = B.Front[a];
    const long double f = other.Defence != 0 ? 2.0L : 1.0L;
    const long double milA = A.Science[Mil].Effect;
    const long double milB = B.Science[Mil].Effect;
    long double damage = 0;
    int64_t gain = 0, harm = 0;
    std::array<int64_t, MaxTroopTypes + 1> killed{};
    if (t >= 1 && t <= TacticCount)
        for (int k = 1; k <= TroopTypeCount; ++k) {
            const long double s = own.Troops[k];
            const auto& c = Coef(t, u, k);
            damage += s * (long double)c[0] * milA / 100 / f;
            gain += Round(s * (long double)c[1]);
            harm += Round(s * (long double)c[2]);
        }
    const int64_t left = SoldiersOnBorder(b, a);
    // A country without soldier strength cannot hold any front.
    int64_t kills =
        milB > 0 ? std::max<int64_t>(1, Round(std::min<long double>(damage / milB, 1e18L))) : left;
    if (kills < 1) kills = 1;
    // Because kills stay below the front's strength, a non-empty type always remains, so nonEmpty
    // is never 0. For example, troops 5 and 5 with 3 kills: whole = min(5, 3/2) = 1 leaves 4 and 4
    // with one kill left. Since whole is not least, the lowest type takes that kill, giving 3 and
    // 4.
    if (kills < left) {
        // One soldier at a time round the troop types, skipping empty ones: whole rounds
        // first, then the rest from the lowest types.
        while (kills > 0) {
            int nonEmpty = 0;
            int32_t least = INT32_MAX;
            for (int k = 1; k <= TroopTypeCount; ++k)
                if (other.Troops[k] > 0) {
                    ++nonEmpty;
                    least = std::min(least, other.Troops[k]);
                }
            const int64_t whole = std::min<int64_t>(least, kills / nonEmpty);
            for (int k = 1; k <= TroopTypeCount; ++k)
                if (other.Troops[k] > 0) {
                    other.Troops[k] -= int32_t(whole);
                    killed[k] += whole;
                }
            kills -= whole * nonEmpty;
            if (whole == least) continue;
            for (int k = 1; k <= TroopTypeCount && kills > 0; ++k)
                if (other.Troops[k] > 0) {
                    --other.Troops[k];
                    ++killed[k];
                    --kills;
                }
        }
        int64_t total = 0;
        for (int k = 1; k <= TroopTypeCount; ++k)
            total += killed[k];
        B.Soldiers = Clamp32(B.Soldiers - total);
        const int64_t sa = SoldiersOnBorder(a, b);
        const int64_t sb = SoldiersOnBorder(b, a);
        // Morale moves by gain or harm per soldier. For example, morale 50 with 1000 soldiers and
        // a gain of 200 gives (50000 + 200) / 1000 = 50.2, which rounds to 50.
        if (sa > 0) A.ArmyMorale = ClampMorale(((long double)A.ArmyMorale * sa + gain) / sa);
        if (sb > 0) B.ArmyMorale = ClampMorale(((long double)B.ArmyMorale * sb - harm) / sb);
        // The losses are applied even when nobody reads the report.
        if (!BattleReported()) return;
        std::string losses = Text(3316);
        for (int k = 1; k <= TroopTypeCount; ++k)
            losses += TroopNames[k] + ": " + IntToStr(killed[k]) + ", ";
        AddBattleMessage(clRed, losses);
        return;
    }
    // This message is written even when the rounds are not reported.
    AddBattleMessage(clRed, FormatText(3315, {B.Name}));
    // The people's candidate stays on the front because Battle resets his slot itself; a real
    // commander leaves the front and rests.
    if (other.Tavrion != 0 && other.Tavrion != kPeople) {
        TTavrionRec& leaving = mTavrion[other.Tavrion];
        leaving.Front = 0;
        leaving.Order = 2;
        other.Tavrion = 0;
        routed = true;
    }
    over = true;
    B.Soldiers = Clamp32(B.Soldiers - left);
    for (int k = 1; k <= TroopTypeCount; ++k)
        other.Troops[k] = 0;
}

// Two readable lines with each side's troops and army morale, then "~"-separated numbers: the
// first three troop types and the army morale of a, then the same for b.
std::string ForcesReport(uint8_t a, uint8_t b) {
    auto line = [](uint8_t x, uint8_t y) {
        const TGosRec& g = mGos[x];
        std::string s = g.Name + ": ";
        for (int k = 1; k <= TroopTypeCount; ++k)
            s += TroopNames[k] + ": " + IntToStr(g.Front[y].Troops[k]) + ", ";
        return s + Text(3317) + IntToStr(g.ArmyMorale) + "%";
    };
    std::string s = "\n";
    s.append(line(a, b)).append("\n").append(line(b, a)).append("\n");
    for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
        for (int k = 1; k <= 3; ++k)
            s.append("~").append(IntToStr(mGos[x].Front[y].Troops[k]));
        s.append("~").append(IntToStr(mGos[x].ArmyMorale));
    }
    return s;
}

// Adds one term per soldier, each term being the previous one times 0.9995, the first being (speed
// / 166 + 0.7) × 0.9995. The sum is bounded: for speed 0 it stays below 0.7 × 0.9995 / 0.0005 ≈
// 1399, so large armies add little. 0 soldiers give 0.
int32_t SeriesSum(int32_t speed, int32_t soldiers) {
    float x = float(speed / 166.0L + 0.7L);
    float sum = 0;
    for (int32_t i = 0; i < soldiers; ++i) {
        x = float(x * 0.9995L);
        const float next = float((long double)sum + x);
        // x only shrinks: once it no longer moves the sum, nothing later will.
        if (next == sum) break;
        sum = next;
    }
    return int32_t(std::trunc(sum));
}

// Asks the map to move n squares from b to a and counts what b really lost. The relation penalty
// depends on B.Square / (taken + 1): 30 squares with 9 taken gives 3, which is below 4, so the
// penalty is 100 and the relation falls to 0.
void Conquer(uint8_t a, uint8_t b) {
    TGosRec& A = mGos[a];
    TGosRec& B = mGos[b];
    const int32_t soldiers = SoldiersOnBorder(a, b);
    const uint8_t c = A.Front[b].Tavrion;
    const int32_t n = SeriesSum(c != 0 ? mTavrion[c].Speed : 0, soldiers);
    const int32_t before = Squares->RegionSize(b);
    Squares->TransferSquares(b, a, n);
    const int32_t taken = before - Squares->RegionSize(b);
    A.SquaresWon = uint16_t(A.SquaresWon + taken);
    SquaresTaken = taken;
    AddBattleMessage(clGreen, FormatText(3318, {A.Name, taken}));

    const int64_t ratio = Round((long double)B.Square / (taken + 1));
    const int penalty = ratio < 4 ? 100 : ratio <= 5 ? 35 : ratio <= 7 ? 20 : ratio <= 10 ? 7 : 1;
    Lower(B.Relation[a], penalty);

    // Nothing more happens unless b has no squares left.
    if (Squares->RegionSize(b) != 0) return;
    const bool human = B.Owner != 0;
    AddBattleMessage(clGreen, FormatText(3319, {B.Name}));
    if (GivePopOnDestroy) A.Peasants = Clamp32(int64_t(A.Peasants) + B.Peasants);
    if (GameMode != 3 && human) GameUi().SendAllMessage(FormatText(3320, {B.RulerName}), clChat);
    // These counters saturate at 255; victims are stored from index 1 and stop at MaxGos.
    if (A.Destroyed < 255) ++A.Destroyed;
    if (!A.RulerName.empty()) {
        if (A.DestroyedAsHuman < 255) ++A.DestroyedAsHuman;
        if (human && A.HumanVictimCount < MaxGos) {
            ++A.HumanVictimCount;
            A.HumanVictims[A.HumanVictimCount] = b;
        }
    }
    B.Alive = 0;
    GameLog += FormatText(3319, {B.Name});
    if (human) GameLog += FormatText(3320, {B.RulerName});
    // b is already marked dead and so is skipped. Every living country's relation to a falls to a
    // third, for example 100 to 33.
    for (int x = 1; x <= GosCount; ++x)
        if (mGos[x].Alive != 0) mGos[x].Relation[a] = uint8_t(Round(mGos[x].Relation[a] / 3.0L));
    // In GameMode 3 the beaten human is shown the defeat instead of the message to all players.
    if (GameMode == 3 && human) {
        CurrentPlayerName = B.RulerName;
        GameUi().ShowDefeat(b);
    }
}

// Wit 2, 3, 4 and 5 map to 3, 9, 18 and 36, and any other value stays as it is, so wit 0 gives
// price 0. The price grows with speed, skill and map area per country, and falls with age: age 30
// costs half as much as age 15.
int32_t TavrionPrice(int32_t age, int32_t skill, int32_t wit, int32_t speed) {
    const long double factor = wit == 2 ? 3 : wit == 3 ? 9 : wit == 4 ? 18 : wit == 5 ? 36 : wit;
    const long double base = PowerInt(speed * 0.3L, 1.15L) + 1;
    // A commander is at least a year old: an age of 0 would divide by zero.
    const long double years = std::max(age, 1) / 15.0L;
    const long double price =
        base * ((long double)MapSize * MapSize / GosCount) * ((skill + 1) / 4.0L) * factor / years;
    return Clamp32(Round(std::min<long double>(price, INT32_MAX)));
}
