// The second half of a computer player's year: hiring, the science plan, the choice of
// the neighbours to defend against and to attack, and the posting of soldiers and
// commanders. Random draws follow the rule of UprocComputer.cpp.

#include "game/GameUi.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartCheck.h"
#include "game/UstartNewGame.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/Text1251.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace {

// Plans a computer state's year once its income is known. AiHireAndPlan picks population shares
// and a science profile by AI type and year, hires scientists and soldiers from the peasants, then
// hands out every scientist again. AiPostForces picks one neighbour to defend against and one to
// attack, returns all troops to the free pool, posts soldiers and then commanders. All of it reads
// and writes the shared mGos and mTavrion arrays and the AiThreatened, AiDominant, AiCalm and
// AiOutsized flags. Commanders must come after soldiers, because their choices read the troops now
// on each front.
constexpr int32_t kHireCost = 100;

// One age band of an AI type, used while YearIndex <= LastYear; the first matching row wins.
// Science and Soldiers are the target population fractions that AiHire fills. Profile holds six
// cumulative thresholds for the random draw in AiPlanScience, where a draw r goes to the first
// branch s with r < Profile[s]. With {20, 40, 100, ...} a draw below 20 staffs branch 0 and 20 to
// 39 staffs branch 1. Any other draw staffs branch 2, so branches 3 to 5 are never drawn.
struct TTypeRow {
    int LastYear;
    long double Science;
    long double Soldiers; // negative: the base share
    std::array<int, 6> Profile;
};

// Marks a row whose soldier share is the base computed in AiChooseShares (0 or 0.2) rather than a
// fixed value; any negative Soldiers has this meaning.
constexpr long double kBase = -1;

// Rows run in rising LastYear and end at 255, the largest value the uint8_t YearIndex holds, so
// every year finds a row.
constexpr TTypeRow kType1[] = {
    {25, 0.3L, kBase, {20, 40, 100, 1, 80, 60}}, {34, 0.4L, kBase, {10, 20, 100, 1, 80, 70}},
    {49, 0.4L, 0.3L, {10, 20, 100, 80, 70, 50}}, {65, 0.4L, 0.3L, {5, 15, 100, 90, 65, 40}},
    {255, 0.4L, 0.4L, {5, 15, 100, 90, 65, 40}},
};
constexpr TTypeRow kType2[] = {
    {10, 0.25L, kBase, {20, 40, 100, 1, 80, 60}}, {20, 0.3L, kBase, {20, 40, 100, 1, 80, 60}},
    {31, 0.35L, kBase, {10, 30, 100, 1, 80, 60}}, {42, 0.4L, 0.3L, {10, 25, 100, 95, 85, 55}},
    {62, 0.4L, 0.3L, {10, 20, 100, 90, 60, 40}},  {255, 0.3L, 0.4L, {10, 20, 100, 90, 60, 40}},
};
// Its first row fixes the soldier share at 0 instead of taking the base, and every type other than
// 1 or 2 reads this table.
constexpr TTypeRow kType3[] = {
    {15, 0.25L, 0, {10, 30, 100, 1, 80, 55}},     {24, 0.3L, 0.2L, {10, 20, 100, 80, 70, 45}},
    {35, 0.35L, 0.3L, {10, 20, 100, 80, 70, 45}}, {49, 0.4L, 0.3L, {5, 20, 100, 90, 60, 40}},
    {70, 0.4L, 0.4L, {5, 20, 100, 90, 60, 40}},   {255, 0.3L, 0.5L, {5, 20, 100, 90, 60, 40}},
};

} // namespace

// A state that is threatened but not dominant takes a near-zero science share. It hires soldiers
// at share 0.5 unless it has spare means: a survival ratio of at least 0.1, a 90% draw, and half
// its money no more than income less upkeep. With spare means the share drops to 0.01. Otherwise
// the shares come from the type's table. Example: type 2 in year 25 passes the rows ending at 10
// and 20 and takes the row ending at 31, giving science 0.35 and the base soldier share.
TAiShares AiChooseShares(uint8_t c, int64_t income) {
    const TGosRec& g = mGos[c];
    const int type = AiTypeOf(c);
    if (AiThreatened && !AiDominant) {
        const bool spare =
            SurvivalRatio() >= 0.1L && Random() >= 0.1 && g.Money / 2.0L <= income - AiUpkeep(c);
        return {0.001L, spare ? 0.01L : 0.5L, {5, 20, 100, 90, 60, 40}};
    }
    // The base is 0 only while AiCalm holds and the state has been attacked fewer than 2 times
    // (type 2) or 3 times (other types); otherwise it is 0.2.
    const long double base = AiCalm && g.TimesAttacked < (type == 2 ? 2 : 3) ? 0 : 0.2L;
    std::span<const TTypeRow> rows = type == 1   ? std::span<const TTypeRow>(kType1)
                                     : type == 2 ? std::span<const TTypeRow>(kType2)
                                                 : std::span<const TTypeRow>(kType3);
    for (const TTypeRow& row : rows)
        if (YearIndex <= row.LastYear)
            return {row.Science, row.Soldiers < 0 ? base : row.Soldiers, row.Profile};
    return {rows.back().Science, rows.back().Soldiers, rows.back().Profile};
}

namespace {

// Moves one peasant into the scientists, counting it both in the total and in the unassigned pool,
// and pays kHireCost out of money.
void HireScientist(TGosRec& g, int32_t& money) {
    --g.Peasants;
    ++g.FreeScientists;
    ++g.Scientists;
    money -= kHireCost;
}

// Staffs the branch with the lowest level among branches 1 to 5, leaving branch 0 out; on a tie
// the lower index wins because the comparison is strict.
void StaffLowest(uint8_t a) {
    int lowest = 1;
    for (int s = 2; s <= 5; ++s)
        if (mGos[a].Science[s].Level < mGos[a].Science[lowest].Level) lowest = s;
    AiStaffBranch(a, lowest);
}

// The neighbours of c, each with its relation and the attacks c suffered from it.
template <typename F>
void ForNeighbours(uint8_t c, F&& f) {
    // Visits state indexes in rising order and passes the callback only the neighbour's index;
    // this order decides which neighbour wins ties in the callers.
    for (int b = 1; b <= GosCount; ++b)
        if (HasBorder(c, uint8_t(b))) f(uint8_t(b));
}

// Scores a neighbour for attack, where lower is better. The score grows with the neighbour's
// border weight, its land and c's relation to it, and falls with each attack c suffered from it.
// Example: weight 30, land 40, 2 attacks and relation 100 give 2 × 40 / 4 × 1.5 = 30.
long double SmallTargetValue(uint8_t c, uint8_t b) {
    const TGosRec& g = mGos[c];
    return (BorderWeight(b) / 30.0L + 1) * mGos[b].Square / (g.Attacks[b] + 2.0L) *
           (g.Relation[b] / 200.0L + 1);
}

} // namespace

// Returns the neighbour with the highest threat score. The score is its army ratio against c,
// lowered by a better relation and a heavier border weight, then multiplied by its Destroyed count
// plus one. Only scores above 0 count and ties keep the first neighbour, so a result of 0 means no
// neighbour scored above zero.
uint8_t AiDefenceTarget(uint8_t c) {
    const TGosRec& g = mGos[c];
    uint8_t target = 0;
    long double best = 0;
    ForNeighbours(c, [&](uint8_t b) {
        const long double value = ArmyRatio(b, c) / (g.Relation[b] / 100.0L + 1) /
                                  (BorderWeight(b) / 20.0L + 1) * (mGos[b].Destroyed + 1);
        if (value > best) {
            best = value;
            target = b;
        }
    });
    return target;
}

// Tries up to five rules in turn and returns the first neighbour one of them yields, or 0 when
// even the last finds none.
uint8_t AiAttackTarget(uint8_t c) {
    const TGosRec& g = mGos[c];
    const int type = AiTypeOf(c);
    uint8_t target = 0;
    // Before year 35, on a 30% draw, walks the neighbours and takes, on a 70% draw each, one
    // attacked at least as often as the bar. The bar starts at c's own count and rises with each
    // pick, and the last neighbour accepted stands.
    if (YearIndex < 35 && Random() < 0.3) {
        int32_t bar = g.TimesAttacked;
        ForNeighbours(c, [&](uint8_t b) {
            if (mGos[b].TimesAttacked >= bar && Random() < 0.7) {
                target = b;
                bar = mGos[b].TimesAttacked;
            }
        });
        if (target != 0) return target;
    }
    // While the survival ratio is above 0.2, takes the lowest relation minus attacks squared among
    // neighbours whose relation is below 10 times the type. Example: type 2 admits relations below
    // 20, and relation 10 with 3 attacks scores 1. The <= lets a later tie replace an earlier one.
    if (SurvivalRatio() > 0.2L) {
        long double best = 100;
        ForNeighbours(c, [&](uint8_t b) {
            if (g.Relation[b] >= type * 10) return;
            const long double value = g.Relation[b] - (long double)g.Attacks[b] * g.Attacks[b];
            if (value <= best) {
                best = value;
                target = b;
            }
        });
        if (target != 0) return target;
    }
    // Next, only neighbours with less than half of c's land count, and the lowest SmallTargetValue
    // under 200000 wins.
    long double best = 200000;
    ForNeighbours(c, [&](uint8_t b) {
        if (mGos[b].Square >= g.Square / 2.0L) return;
        const long double value = SmallTargetValue(c, b);
        if (value <= best) {
            best = value;
            target = b;
        }
    });
    if (target != 0) return target;
    // Next come thinly settled neighbours, with fewer than 1.4 people per square. They are scored
    // by land per person, lowered by a better relation and raised by each attack suffered from
    // them, and the highest wins.
    best = 0;
    ForNeighbours(c, [&](uint8_t b) {
        const long double people = TotalPopulation(b);
        const long double land = mGos[b].Square;
        if (land <= 0 || people / land >= 1.4L) return;
        // An empty land beats every other: the first one stays the target.
        const long double value =
            people == 0 ? HUGE_VALL
                        : land / people / (g.Relation[b] / 200.0L + 1) * (g.Attacks[b] + 2.0L);
        if (value > best) {
            best = value;
            target = b;
        }
    });
    if (target != 0) return target;
    // Last, any neighbour with the lowest SmallTargetValue under 200000 is taken.
    best = 200000;
    ForNeighbours(c, [&](uint8_t b) {
        const long double value = SmallTargetValue(c, b);
        if (value <= best) {
            best = value;
            target = b;
        }
    });
    return target;
}

namespace {

// Posts n of the free soldiers to front b; nothing when there is no such target.
void Post(uint8_t c, uint8_t b, int32_t n) {
    if (b != 0) RedistributeFront(c, b, n);
}

// Posts every soldier that is free at the moment of the call, so after a partial Post it takes
// only the remainder.
void PostAll(uint8_t c, uint8_t b) {
    Post(c, b, mGos[c].FreeSoldiers);
}

} // namespace

// Splits the free soldiers among the defence front, the attack front and c's own front at index c.
// usol, the soldiers to the power 1.8, is set against income to judge what the army costs. Each
// branch calls Post before PostAll, and RedistributeFront lowers FreeSoldiers, so PostAll gets
// what is left. With 100 free, 90 go to attack and 10 to defence. A target of 0 skips its posting
// and leaves those soldiers free.
void AiPostSoldiers(uint8_t c, uint8_t defence, uint8_t attack, int64_t income) {
    TGosRec& g = mGos[c];
    const int type = AiTypeOf(c);
    const long double usol = PowerInt(g.Soldiers, 1.8L);
    const long double territory = g.Square;
    // Threatened and not dominant: if income is at least 1.3 times upkeep and the type is not 3,
    // 90% go to attack first and the rest to defence; otherwise all defend.
    if (AiThreatened && !AiDominant) {
        if (income / (AiUpkeep(c) + 1.0L) >= 1.3L && type != 3) {
            Post(c, attack, int32_t(Trunc(g.FreeSoldiers * 0.9L)));
            // If defence and attack are the same front, RedistributeFront first takes back the 90
            // and reposts them with the rest, so all 100 end up there.
            PostAll(c, defence);
        } else {
            PostAll(c, defence);
        }
    } else if (AiThreatened) {
        if (income / 2.0L < usol && type <= 2 && Random() < 0.6) {
            Post(c, defence, int32_t(Trunc(g.FreeSoldiers * 0.5L)));
            PostAll(c, attack);
        } else {
            PostAll(c, attack);
        }
    } else if (AiOutsized) {
        PostAll(c, income / (type + 2.0L) < usol ? defence : c);
    } else if (AiDominant) {
        if (income / 1.5L <= usol || territory / 2 <= g.Soldiers || Random() >= 0.8) {
            if (type == 1)
                Post(c, attack, int32_t(Trunc(g.FreeSoldiers * 0.7L)));
            else
                Post(c, defence, int32_t(Trunc(g.FreeSoldiers * 0.9L)));
        }
        PostAll(c, c);
    } else if (territory > 0 && (TotalPopulation(c) / territory > 1.5L || type == 3)) {
        if (income / (2.0L * type) >= usol && territory / 10 >= g.Soldiers)
            PostAll(c, c);
        else
            PostAll(c, attack);
    } else {
        PostAll(c, c);
    }
}

namespace {

// When SoldiersOnBorder equals the troops on that front, the troops taken back cancel n and wanted
// comes to 0, so all of them return to the free pool.
void Withdraw(uint8_t c, uint8_t b) {
    RedistributeFront(c, b, -SoldiersOnBorder(c, b));
}

// Also takes z out of later PickTavrion searches, since those only look at commanders whose Front
// is 0.
void Appoint(uint8_t c, uint8_t z, uint8_t front, uint8_t order) {
    mTavrion[z].Order = order;
    mTavrion[z].Front = front;
    mGos[c].Front[front].Tavrion = z;
}

} // namespace

// Must run after AiPostSoldiers, since every test here reads the soldiers now on each front. It
// strips every commander of c, then staffs defence, attack and home in that order. Each pick comes
// only from commanders still unposted.
void AiPostCommanders(uint8_t c, uint8_t defence, uint8_t attack, int64_t income) {
    TGosRec& g = mGos[c];
    CheckState("Перед снятием таврионов с фронтов"_cp);
    // Clearing both sides, the fronts' Tavrion fields and each owned commander's Front (with order
    // set to 2), leaves every commander of c free for the picks below.
    for (int b = 1; b <= GosCount; ++b)
        g.Front[b].Tavrion = 0;
    for (int z = 1; z <= TavrionSlots; ++z)
        if (mTavrion[z].Owner == c) {
            mTavrion[z].Front = 0;
            mTavrion[z].Order = 2;
        }
    CheckState("Уже сняли таврионов с фронтов"_cp);

    if (defence != 0 && SoldiersOnBorder(c, defence) > 0) {
        // cheap means the defence garrison, raised to the power 1.8, costs less than a sixth of
        // income. If it is cheap and the state is not threatened, the garrison is pulled back and
        // all free soldiers go to the attack front when that already holds troops, otherwise home.
        // Else the defence front gets a commander: the weakest when threatened and cheap, the best
        // otherwise.
        const bool cheap = PowerInt(SoldiersOnBorder(c, defence), 1.8L) < income / 6.0L;
        if (cheap && !AiThreatened) {
            Withdraw(c, defence);
            PostAll(c, attack != 0 && SoldiersOnBorder(c, attack) > 0 ? attack : c);
        } else {
            const uint8_t d = AiThreatened && cheap ? WorstTavrion(c) : BestTavrion(c);
            if (d > 0) Appoint(c, d, defence, 1);
        }
    }
    // Skipped when the attack front is the defence front and already has a commander. A garrison
    // no bigger than the target's land / 20 + 1 is withdrawn home; with 100 squares, 6 soldiers or
    // fewer come back. Otherwise the best commander by initiative takes the front.
    if (attack != 0 && !(attack == defence && g.Front[defence].Tavrion != 0)) {
        if (mGos[attack].Square / 20.0L + 1 >= SoldiersOnBorder(c, attack)) {
            Withdraw(c, attack);
            PostAll(c, c);
        } else {
            const uint8_t d = BestTavrionByInitiative(c);
            if (d > 0) Appoint(c, d, attack, 1);
        }
    }
    const int32_t home = SoldiersOnBorder(c, c);
    // No home commander is posted when three tests all pass. First, income/(type + 3) covers the
    // home garrison raised to the power 1.8. Second, the garrison is at most the population × the
    // Gro effect / 100. Third, c has fewer than 6 commanders or nobody at home. If any test fails,
    // the best remaining commander by initiative takes the home front with order 0.
    const bool noHome = income / (AiTypeOf(c) + 3.0L) >= PowerInt(home, 1.8L) &&
                        home <= TotalPopulation(c) * (long double)g.Science[Gro].Effect / 100 &&
                        (g.TavrionCount < 6 || home == 0);
    if (!noHome) {
        const uint8_t d = BestTavrionByInitiative(c);
        if (d > 0) Appoint(c, d, c, 0);
    }
    CheckPostedCommanders(c, "В конце проверим таврионов без войск"_cp);
    // Soldiers can remain free when a target was 0; the message carries the state's name.
    if (g.FreeSoldiers > 0) GameUi().ShowMessage("Незанятые солдаты у гос-ва:"_cp + g.Name);
}

namespace {

// Returns the slot of the highest-scoring commander owned by a whose Front is 0, or 0 when none
// scores strictly above start; ties keep the lowest slot.
template <typename Score>
uint8_t PickTavrion(uint8_t a, long double start, Score&& score) {
    uint8_t best = 0;
    long double bestScore = start;
    for (int z = 1; z <= TavrionSlots; ++z) {
        const TTavrionRec& t = mTavrion[z];
        if (t.Owner != a || t.Front != 0) continue;
        const long double s = score(uint8_t(z), t);
        if (s > bestScore) {
            bestScore = s;
            best = uint8_t(z);
        }
    }
    return best;
}

} // namespace

// Hires from the peasants in rounds. Each round may add one scientist, then two more, and one
// soldier. ss and sol are target fractions of the population. A hire needs money above kHireCost,
// so a positive balance stays positive.
void AiHire(uint8_t a, int32_t& money, long double ss, long double sol, int64_t income) {
    TGosRec& g = mGos[a];
    const int type = AiTypeOf(a);
    int64_t costs = 0;
    for (const auto& branch : g.Science)
        costs += branch.Cost;
    // When the current scientists times the research effect already exceed the summed branch
    // costs, ss drops to 0 and no scientist is hired.
    if (costs < g.Scientists * (long double)g.Science[Res].Effect) ss = 0;
    // The harvest's worth used in the upkeep tests below; it is computed once, before the loop.
    const long double harvestValue =
        g.Sown * (long double)g.Science[Agr].Effect * g.Science[Fin].Effect;
    for (;;) {
        bool hired = false;
        const long double people = TotalPopulation(a);
        // A scientist is hired if the year is before 20, or the scientists to the power 1.6 cost
        // under income/1.5, or the land is less than 5 times the soldiers. It also needs no threat
        // cost block, the dominant-case test, and a share below ss. Example: 290 scientists among
        // 1000 people with ss 0.3 gives 0.29 < 0.3, so one is hired and two follow, ending at 293.
        if (YearIndex < 20 || PowerInt(g.Scientists, 1.6L) < income / 1.5L ||
            g.Square / 5.0L < g.Soldiers) {
            const bool tooDear = AiThreatened && income / 4.0L <= PowerInt(g.Scientists, 1.6L);
            if (!tooDear && (!AiDominant || g.Square / 10.0L < g.Soldiers || type == 1) &&
                g.Peasants > 0 && g.Scientists / people < ss && kHireCost < money) {
                HireScientist(g, money);
                hired = true;
            }
        }
        // The two extra scientists check only peasants and money, not the share, so a round can
        // pass ss.
        for (int i = 0; i < 2; ++i)
            if (hired && g.Peasants > 0 && kHireCost < money) HireScientist(g, money);
        if (g.Peasants > 0 && g.Soldiers / people < sol && kHireCost < money) {
            --g.Peasants;
            ++g.FreeSoldiers;
            ++g.Soldiers;
            money -= kHireCost;
            hired = true;
        }
        const long double upkeep = AiUpkeep(a);
        // Under threat the loop stops once money plus harvest/1.01 falls short of upkeep;
        // otherwise once upkeep exceeds a third of money plus harvest/1.1. Upkeep is read after
        // the round's hires. The loop also stops when peasants × 1.5 drop below the land or a
        // round hires nobody.
        const bool broke = AiThreatened ? money + harvestValue / 1.01L < upkeep
                                        : upkeep > money / 3.0L + harvestValue / 1.1L;
        if (broke || g.Peasants * 1.5L < g.Square || !hired) return;
    }
}

// Gives one branch enough free scientists to cover its remaining cost at the research rate, capped
// by the free pool. A branch that already has scientists is left alone, so after AiPlanScience
// empties every branch, each is staffed at most once. Example: cost 500, progress 120 and rate 40
// give 380 / 40 = 9.5, truncated to 9, plus 1 = 10.
void AiStaffBranch(uint8_t a, int s) {
    TGosRec& g = mGos[a];
    TScienceRec& branch = g.Science[s];
    const long double rate = g.Science[Res].Effect;
    if (branch.Scientists != 0 || g.FreeScientists <= 0 || rate <= 0) return;
    // Progress beyond the cost needs nobody; a negative need would take scientists away.
    const int64_t need =
        std::max<int64_t>(0, Trunc((int64_t(branch.Cost) - branch.Progress) / rate) + 1);
    const int32_t n = int32_t(std::min<int64_t>(need, g.FreeScientists));
    branch.Scientists = n;
    g.FreeScientists -= n;
}

// Returns every scientist to the free pool and hands them out again in priority order. First come
// branches already in progress, then a random lowest-level branch, then catch-up rules against
// branch 5 and the per-type rules a to e. After those come random draws by the profile and a final
// sweep.
void AiPlanScience(uint8_t a, int p1, int p2, int p3, int p4, int p5, int p6) {
    TGosRec& g = mGos[a];
    std::array<int, 6> p{p1, p2, p3, p4, p5, p6};
    // The threatened profile gives branches 0 to 5 chances of 5, 10, 20, 20, 35 and 10 percent.
    if (AiThreatened) p = {5, 15, 35, 55, 90, 100};
    for (auto& branch : g.Science) {
        g.FreeScientists += branch.Scientists;
        branch.Scientists = 0;
    }
    const long double rate = g.Science[Res].Effect;
    // A branch whose progress already exceeds one year's research rate is kept going first.
    for (int s = 0; s <= 5; ++s)
        if (g.Science[s].Progress > rate) AiStaffBranch(a, s);
    const long double survival = SurvivalRatio();
    if (YearIndex > 20 && (Random() < 0.2 || (survival < 0.7L && Random() < 0.5))) StaffLowest(a);
    auto lvl = [&g](int s) { return g.Science[s].Level; };
    const long double people = TotalPopulation(a);
    const long double territory = g.Square;
    // Under threat, or on a draw when survival is low or the state is not calm, branches 4 and 1
    // are brought within 2 levels of branch 5. Branch 1 only counts while there are fewer than 2
    // people per square.
    if (AiThreatened || (survival < 0.5L && Random() < 0.5) || (!AiCalm && Random() < 0.2)) {
        if (lvl(4) < lvl(5) - 2) AiStaffBranch(a, 4);
        if (lvl(1) < lvl(5) - 2 && people < 2 * territory) AiStaffBranch(a, 1);
    }
    // Regardless of threat, branches 4, 1, 2 and 3 that are more than 5 levels behind branch 5 are
    // staffed.
    if (lvl(4) < lvl(5) - 5) AiStaffBranch(a, 4);
    if (lvl(1) < lvl(5) - 5 && people < 2 * territory) AiStaffBranch(a, 1);
    if (lvl(2) < lvl(5) - 5) AiStaffBranch(a, 2);
    if (lvl(3) < lvl(5) - 5) AiStaffBranch(a, 3);
    // Branch 5 is staffed when any of branches 0 to 3 has caught up with it; repeat calls do
    // nothing once it has scientists.
    for (int s = 0; s <= 3; ++s)
        if (lvl(s) >= lvl(5)) AiStaffBranch(a, 5);

    const int type = AiTypeOf(a);
    const int year = YearIndex;
    // capacity is the land times the Den effect, and fill is the share of it the population uses;
    // with no capacity, fill counts as 0.
    const long double capacity = territory * (long double)g.Science[Den].Effect;
    const long double fill = capacity > 0 ? people / capacity : 0;
    // a: research itself.
    const int k = type == 1   ? (survival <= 0.7L ? 5 : 6)
                  : type == 2 ? (survival <= 0.7L ? 4 : 5)
                              : 4;
    // Branch 5 is researched only while it leads neither branch 2 nor branch 3 by k levels. k is 6
    // or 5 for type 1, 5 or 4 for type 2 and 4 otherwise, taking the smaller value when survival
    // is at most 0.7. Example: type 1 with survival 0.9 and levels 4 and 5 in branches 2 and 3
    // allows branch 5 up to level 9. A draw with per-type chances then decides.
    if (lvl(5) < lvl(2) + k && lvl(5) < lvl(3) + k) {
        const bool draw =
            type == 1 ? (Random() < 0.9 && survival > 0.8L) ||
                            (Random() < 0.7 && survival < 0.9L) || (AiCalm && Random() < 0.6)
                      : (Random() < 0.7 && survival > 0.8L) || (Random() < 0.6 && survival < 0.8L);
        if (draw) AiStaffBranch(a, 5);
    }
    // b: room for people.
    const long double limit = type == 1 ? 0.95L : 0.9L;
    // Branch 0 is researched once fill passes 0.95 (type 1) or 0.9. Before year 25 it needs a 60%
    // draw and a level below 6. From year 25 to 60 it needs a 20% draw and a level below 8. It is
    // never researched after year 60.
    if (fill > limit && ((year < 25 && Random() < 0.6 && lvl(0) < 6) ||
                         (year >= 25 && year <= 60 && Random() < 0.2 && lvl(0) < 8)))
        AiStaffBranch(a, 0);
    // c: growth.
    static constexpr long double kM[] = {2, 2, 2.5L}, kF[] = {0.85L, 0.9L, 0.95L};
    static constexpr int kD[] = {3, 2, 2}, kY[] = {25, 20, 15};
    // The per-type tables are indexed by type - 1, one entry for each of types 1 to 3. Example for
    // type 2: fewer than 2 people per square, fill under 0.9, branch 1 more than 2 levels behind
    // branch 5, and a year after 20.
    if (people < kM[type - 1] * territory && fill < kF[type - 1] &&
        lvl(1) + kD[type - 1] < lvl(5) && year > kY[type - 1])
        AiStaffBranch(a, 1);
    // d: grain and money.
    static constexpr double kQ[] = {0.8, 0.95, 0.8};
    // While branch 2 or 3 lags branch 5, branch 3 is staffed if it trails branch 2. Otherwise
    // branch 2 is staffed with a per-type chance of 0.8 or 0.95. With both caught up, branch 5 is
    // staffed.
    if (lvl(2) < lvl(5) || lvl(3) < lvl(5)) {
        if (lvl(3) < lvl(2))
            AiStaffBranch(a, 3);
        else if (Random() < kQ[type - 1])
            AiStaffBranch(a, 2);
    } else {
        AiStaffBranch(a, 5);
    }
    // e: soldiers.
    static constexpr int kE[] = {6, 5, 4};
    // Branch 4 is staffed when it trails branch 5 by more than 6, 5 or 4 levels for types 1, 2 and
    // 3.
    if (lvl(4) < lvl(5) - kE[type - 1]) AiStaffBranch(a, 4);

    // Each draw staffs the first branch whose threshold exceeds it; a draw above every threshold
    // staffs none. Staffed branches ignore further calls, so the 1000 cap ends the loop when free
    // scientists remain but every reachable branch is staffed.
    for (int draws = 0; draws < 1000 && g.FreeScientists > 0; ++draws) {
        const int r = Random(100);
        for (int s = 0; s <= 5; ++s)
            if (r < p[size_t(s)]) {
                AiStaffBranch(a, s);
                break;
            }
    }
    // Whatever is still free goes to any branch still empty, in this fixed order.
    for (const int s : {4, 1, 2, 3, 5, 0})
        AiStaffBranch(a, s);
}

// Hiring comes before planning so the new scientists join the free pool that AiPlanScience shares
// out; money is charged to the state's own Money.
void AiHireAndPlan(uint8_t c, int64_t income) {
    const TAiShares shares = AiChooseShares(c, income);
    AiHire(c, mGos[c].Money, shares.Science, shares.Soldiers, income);
    const auto& p = shares.Profile;
    AiPlanScience(c, p[0], p[1], p[2], p[3], p[4], p[5]);
}

// Both targets are chosen while last year's troops are still on the fronts. Then every front's
// troops of types 1 to TroopTypeCount return to the free pool, so AiPostSoldiers starts from
// nothing posted.
void AiPostForces(uint8_t c, int64_t income) {
    const uint8_t defence = AiDefenceTarget(c);
    const uint8_t attack = AiAttackTarget(c);
    TGosRec& g = mGos[c];
    CheckState("До снятия солдат с фронтов"_cp);
    for (int b = 1; b <= GosCount; ++b)
        for (int t = 1; t <= TroopTypeCount; ++t) {
            g.FreeSoldiers += g.Front[b].Troops[t];
            g.Front[b].Troops[t] = 0;
        }
    CheckState("После снятия солдат с фронтов"_cp);
    AiPostSoldiers(c, defence, attack, income);
    AiPostCommanders(c, defence, attack, income);
}

// Takes every troop on front b back into the free pool, then posts n plus what came back, clamped
// between 0 and the free pool. A negative n thins the front and n = 0 reposts the same number.
// Example: 7 on the front and n = 5 repost 12 as 4, 4, 4. A total of 10 would go 4, 3, 3, with the
// remainder going to the lowest types.
void RedistributeFront(uint8_t a, uint8_t b, int32_t n) {
    TGosRec& g = mGos[a];
    TFrontRec& front = g.Front[b];
    int64_t back = 0;
    for (int t = 1; t <= TroopTypeCount; ++t) {
        back += front.Troops[t];
        front.Troops[t] = 0;
    }
    g.FreeSoldiers = int32_t(g.FreeSoldiers + back);
    const int64_t wanted = int64_t(n) + back;
    const int32_t posted = int32_t(std::clamp<int64_t>(wanted, 0, std::max(g.FreeSoldiers, 0)));
    // One at a time over types 1, 2, 3 in turn; types the battles do not count are left
    // out, since soldiers there would be lost to every total.
    const int types = std::min<int>(3, TroopTypeCount);
    if (types < 1 || posted == 0) return;
    for (int t = 1; t <= types; ++t)
        front.Troops[t] += posted / types + (t <= posted % types ? 1 : 0);
    g.FreeSoldiers -= posted;
}

// Moves every free soldier to the home front. Each front, home included, is then reposted with n =
// 0, which keeps its size and evens its troops over the types.
void RedistributeHumanFronts(uint8_t a) {
    RedistributeFront(a, a, mGos[a].FreeSoldiers);
    for (int b = 1; b <= GosCount; ++b)
        RedistributeFront(a, uint8_t(b), 0);
}

// For each tactic the commander's skill reaches, counts one point when its morale meets MinMorale
// and one when it meets MinArmyMorale, so each tactic gives at most two.
int32_t TacticsAvailable(uint8_t z) {
    const TTavrionRec& t = mTavrion[z];
    int32_t points = 0;
    for (int k = 1; k <= TacticCount; ++k) {
        if (t.Skill < Tactics[k].MinSkill) continue;
        if (t.Morale >= Tactics[k].MinMorale) ++points;
        if (t.Morale >= Tactics[k].MinArmyMorale) ++points;
    }
    return points;
}

// Scores tactic points and morale fully, and speed and age lightly. Example: 3 tactic points,
// speed 40, age 30 and morale 50 give 3 + 2 + 1 + 5 = 11. BestTavrionByInitiative gives the same
// commander 3 + 8 + 0.75 + 5 = 16.75, weighing speed four times as much.
uint8_t BestTavrion(uint8_t a) {
    return PickTavrion(a, 0, [](uint8_t z, const TTavrionRec& t) {
        return TacticsAvailable(z) + t.Speed / 20.0L + t.Age / 30.0L + t.Morale / 10.0L;
    });
}

uint8_t BestTavrionByInitiative(uint8_t a) {
    return PickTavrion(a, 0, [](uint8_t z, const TTavrionRec& t) {
        return TacticsAvailable(z) + t.Speed / 5.0L + t.Age / 40.0L + t.Morale / 10.0L;
    });
}

// The highest score goes to old, slow commanders with few tactic points; a commander scoring -100
// or less is never chosen.
uint8_t WorstTavrion(uint8_t a) {
    return PickTavrion(a, -100, [](uint8_t z, const TTavrionRec& t) {
        return t.Age / 5.0L - t.Speed / 5.0L - TacticsAvailable(z);
    });
}

// Shows one message for each front of a that has a commander but no soldiers, with the caption
// placed into the text.
void CheckPostedCommanders(uint8_t a, const std::string& caption) {
    for (int b = 1; b <= GosCount; ++b)
        if (mGos[a].Front[b].Tavrion != 0 && SoldiersOnBorder(a, uint8_t(b)) == 0)
            GameUi().ShowMessage(Format("Нету у меня войск %s"_cp, {caption}));
}
