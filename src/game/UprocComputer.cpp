// The computer players' year: relations, assessment, sowing and sale, saving for and
// buying commanders, then hiring, science and posting (UprocComputerPlan.cpp).
//
// Random draws follow the conditions as they are written, left to right, and a draw is
// made only when the evaluation reaches it: in "R < 0.2 or (x and R < 0.5)" the second
// draw happens only when the first failed and x holds. Every R is a draw of its own.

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
#include <climits>
#include <cmath>
#include <span>

// Flags left by AiAssess for the country whose turn is running; later steps of the same turn, such
// as AiLayOffScientists and AiSaveOrBuy, read them until the next AiAssess overwrites them.
bool AiThreatened = false;
bool AiCalm = true;
bool AiDominant = false;
bool AiOutsized = false;

int32_t AiTypeOf(uint8_t a) {
    // The type decides every table of the computer player; a record from elsewhere may
    // hold any number, which counts as the nearest type.
    return std::clamp<int32_t>(mGos[a].AiType, 1, 3);
}

// The share of countries still in play, or 0 when there are no countries.
long double SurvivalRatio() {
    return GosCount == 0 ? 0 : (long double)GosInPlay / GosCount;
}

// Map area per country in play; the divisor is at least 1.
long double AverageTerritory() {
    return (long double)MapSize * MapSize / std::max<int>(GosInPlay, 1);
}

bool HasBorder(uint8_t c, uint8_t b) {
    return b != c && mGos[c].Front[b].Border != 0;
}

int64_t TotalPopulation(uint8_t a) {
    return int64_t(mGos[a].Peasants) + mGos[a].Scientists + mGos[a].Soldiers;
}

// Territory scaled by 1 + d / 2, where d is people per square capped at 2, so the result lies
// between the territory and twice it. For example, 100 squares with 150 people give 175.
long double LandStrength(uint8_t a) {
    const long double territory = mGos[a].Square;
    if (territory <= 0) return 0;
    const long double d = std::min<long double>(TotalPopulation(a) / territory, 2.0L);
    return territory * d / 2 + territory;
}

// The strength of a relative to b: infinite when only b has no strength, and 1 when neither has
// any.
long double ArmyRatio(uint8_t a, uint8_t b) {
    const long double other = LandStrength(b);
    const long double own = LandStrength(a);
    if (other > 0) return own / other;
    return own > 0 ? HUGE_VALL : 1.0L;
}

// Squares that can still be sown: land limited by peasants and territory, less what is already
// sown, and further limited by grain at the Agr effect per square. The result is never negative.
// For example, 80 peasants, 100 squares and 20 sown give 60; 300 grain at 10 per square gives 30;
// the result is 30.
int32_t GrainAffordable(uint8_t a) {
    const TGosRec& g = mGos[a];
    const long double perSquare = g.Science[Agr].Effect;
    const int64_t land = int64_t(std::min<int32_t>(g.Peasants, g.Square)) - g.Sown;
    const int64_t byGrain =
        perSquare > 0 ? Trunc(std::min<long double>(g.Grain / perSquare, 1e15L)) : land;
    return int32_t(std::clamp<int64_t>(std::min(land, byGrain), 0, INT32_MAX));
}

int64_t AiIncome(uint8_t a) {
    const TGosRec& g = mGos[a];
    return Trunc(g.Sown * (long double)g.Science[Agr].Effect * g.Science[Fin].Effect);
}

int64_t AiUpkeep(uint8_t a) {
    return PowerInt(mGos[a].Scientists, 1.6L) + PowerInt(mGos[a].Soldiers, 1.8L);
}

namespace {

int32_t Clamp32(int64_t x) {
    return int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
}

// Also used with a negative step to lower a relation; the result stays within 0..100.
void Raise(uint8_t& relation, int by) {
    relation = uint8_t(std::clamp(relation + by, 0, 100));
}

// First decays every pressure entry by 1. Then, for each living b, c's relation drops by the cube
// of the pressure left (3 costs 27, with a floor of 0). A quiet neighbour below 1.01 times c's
// strength gains 5, or 10 below 0.7 times. A neighbour loses 2 for each of 1.2, 1.6 and 1.8 its
// strength exceeds, and a country with no border gains 5.
void UpdateRelations(uint8_t c) {
    TGosRec& g = mGos[c];
    for (int b = 1; b <= GosCount; ++b)
        if (g.Attacks[b] > 0) --g.Attacks[b];
    for (int bi = 1; bi <= GosCount; ++bi) {
        const uint8_t b = uint8_t(bi);
        if (mGos[b].Alive == 0) continue;
        uint8_t& relation = g.Relation[b];
        const int g3 = g.Attacks[b];
        const int64_t p = PowerInt(g3, 3.0L);
        relation = p <= relation ? uint8_t(relation - p) : 0;
        const bool border = mGos[c].Front[b].Border != 0;
        if (g3 == 0 && mGos[b].Attacks[c] == 0 && border) {
            const long double ratio = ArmyRatio(b, c);
            if (ratio < 0.7L) Raise(relation, 5);
            if (ratio < 1.01L) Raise(relation, 5);
        }
        if (border) {
            const long double ratio = ArmyRatio(b, c);
            for (const long double threshold : {1.2L, 1.6L, 1.8L})
                if (ratio > threshold) Raise(relation, -2);
        } else {
            Raise(relation, 5);
        }
    }
}

} // namespace

// The thresholds depend on the type: type 1 feels threatened by a neighbour over 1.3 times its
// strength, type 3 already over 1.2. Before year 30 a country below average territory is never
// calm, and is also threatened if it was ever attacked. Fewer than a fifth of countries surviving
// makes every country threatened. Dominant needs average territory and 1.1 times every neighbour's
// squares; with no neighbours it stays true.
void AiAssess(uint8_t c) {
    const TGosRec& g = mGos[c];
    static constexpr long double kThreat[] = {1.3L, 1.25L, 1.2L};
    static constexpr long double kUncalm[] = {1.2L, 1.18L, 1.15L};
    const int type = AiTypeOf(c);
    AiThreatened = false;
    AiCalm = true;
    for (int b = 1; b <= GosCount; ++b) {
        if (!HasBorder(c, uint8_t(b))) continue;
        const long double ratio = ArmyRatio(uint8_t(b), c);
        if (ratio > kThreat[type - 1]) AiThreatened = true;
        if (ratio > kUncalm[type - 1]) AiCalm = false;
    }
    const long double average = AverageTerritory();
    if (YearIndex < 30) {
        if (g.Square < average && g.TimesAttacked >= 1) {
            AiThreatened = true;
            AiCalm = false;
        }
        if (g.Square < average) AiCalm = false;
    }
    if (SurvivalRatio() < 0.2L) {
        AiThreatened = true;
        AiCalm = false;
    }
    AiDominant = true;
    AiOutsized = false;
    for (int b = 1; b <= GosCount; ++b) {
        if (!HasBorder(c, uint8_t(b))) continue;
        const long double other = mGos[b].Square;
        if (other / 1.1L > g.Square) AiOutsized = true;
        if (g.Square < 1.1L * other || g.Square < average) AiDominant = false;
    }
}

// Only a small, threatened, outsized country lays off scientists. Each of at most 10 passes
// recalls every branch's scientists to the free pool and turns a tenth of the pool into peasants
// (95 free: 9 leave, 86 stay). It stops once PowerInt(Scientists, 1.6) fits in half the money that
// sowing could still earn. The new peasants also raise what GrainAffordable allows.
void AiLayOffScientists(uint8_t c) {
    TGosRec& g = mGos[c];
    if (!(g.Square < AverageTerritory() && AiThreatened && AiOutsized)) return;
    for (int i = 0; i < 10; ++i) {
        const long double affordable =
            GrainAffordable(c) * (long double)g.Science[Agr].Effect * g.Science[Fin].Effect / 2;
        if (PowerInt(g.Scientists, 1.6L) <= affordable) return;
        for (auto& branch : g.Science) {
            g.FreeScientists += branch.Scientists;
            branch.Scientists = 0;
        }
        const int32_t n = g.FreeScientists / 10;
        g.FreeScientists -= n;
        // Every scientist is free now: the count restarts from them.
        g.Scientists = g.FreeScientists;
        g.Peasants += n;
    }
}

namespace {

// Sows all it can afford, paying the Agr effect in grain per square (30 squares at 10 cost 300),
// then sells all the grain left at the Fin effect, so no grain is kept.
void SowAndSell(uint8_t c) {
    TGosRec& g = mGos[c];
    const int32_t s = GrainAffordable(c);
    g.Sown = uint16_t(g.Sown + s);
    g.Grain = Clamp32(g.Grain - Trunc(s * (long double)g.Science[Agr].Effect));
    g.Money = Clamp32(int64_t(g.Money) + Round(g.Grain * (long double)g.Science[Fin].Effect));
    g.Grain = 0;
}

// Buys at most one commander at once, only while under 3 commanders and fewer than the neighbours
// that are hostile (relation under 50) or stronger than 1.2 times.
void UrgentPurchase(uint8_t c) {
    const TGosRec& g = mGos[c];
    if (g.TavrionCount >= 3) return;
    int n = 0;
    for (int b = 1; b <= GosCount; ++b)
        if (HasBorder(c, uint8_t(b)) && (g.Relation[b] < 50 || ArmyRatio(uint8_t(b), c) > 1.2L))
            ++n;
    if (g.TavrionCount < n) AiBuyTavrion(c, true);
}

// Whether the computer buys a commander this year (after it decided not to save).
bool WantsPurchase(uint8_t c, int64_t income) {
    // The cheapest reference commander must be affordable. Before year 21, a country below its
    // type's number of commanders buys only if saving or on a half-chance draw; at or above that
    // number, only if saving. From 4 commanders none is bought before year 21. Once money does not
    // exceed one income, it buys when the reference for its period is affordable, otherwise when
    // the age-25, speed-60 one is, and else at 1%.
    const TGosRec& g = mGos[c];
    const int cmd = g.TavrionCount;
    const int type = AiTypeOf(c);
    const int year = YearIndex;
    const bool saving = g.Saving != 0;
    if (TavrionPrice(30, 1, 4, 1) >= g.Money) return false;
    if (year < 21) {
        if (cmd < type) {
            if (Random() >= 0.5 && !saving) return false;
        } else if (!saving) {
            return false;
        }
    }
    if (cmd >= 4 && year < 21) return false;
    if (cmd >= 4 && g.Money <= income) {
        if (year >= 1 && year <= 40 && TavrionPrice(40, 1, 2, 100) < g.Money) return true;
        if (year >= 40 && year <= 60 && TavrionPrice(30, 1, 2, 100) < g.Money) return true;
        if (TavrionPrice(25, 1, 3, 60) >= g.Money) return Random() < 0.01;
    }
    return true;
}

} // namespace

// setAside moves all money into the return value and marks the country as saving. AiTurnCountry
// adds that money back after AiHireAndPlan, which therefore cannot spend it. A country not yet
// saving, under its commander limits and not threatened, starts saving when scientists cost more
// than a quarter of income, unless the draws decide against it.
int64_t AiSaveOrBuy(uint8_t c, int64_t income) {
    TGosRec& g = mGos[c];
    const int year = YearIndex;
    auto setAside = [&g] {
        const int64_t hidden = g.Money;
        g.Money = 0;
        g.Saving = 1;
        return hidden;
    };
    const int cmd = g.TavrionCount;
    if (cmd < g.FrontCount + 2 && cmd < 10 && year < 85 && !AiThreatened && g.Saving == 0) {
        const bool noSetAside = (Random() >= 0.1 && income / 1.5L <= AiUpkeep(c)) ||
                                (year < 21 && (cmd > AiTypeOf(c) || Random() >= 0.5));
        if (!noSetAside && income / 4.0L < PowerInt(g.Scientists, 1.6L)) return setAside();
    }
    if (!AiThreatened && !AiOutsized && g.Saving != 0) {
        // Half the time, saving goes on while a commander of speed year / 2 + 5 is beyond the
        // money, for example speed 25 in year 40.
        if (Random() < 0.5 && TavrionPrice(20, 1, 4, Trunc(year / 2.0L + 5)) > g.Money)
            return setAside();
        // Saving also goes on only when the draw is below 0.5, squares exceed peasants and the
        // year is 21 or later.
        if (!(Random() >= 0.5 || g.Square <= g.Peasants || year < 21)) return setAside();
    }
    if (WantsPurchase(c, income) && !AiThreatened && g.TavrionCount < g.FrontCount + 2 &&
        g.TavrionCount < 10)
        AiBuyTavrion(c, false);
    // Bought or not, saving ends here and nothing is added back.
    g.Saving = 0;
    return 0;
}

namespace {

// Handles c's commanders that have no front. An old (55 and over), weak (morale + skill + speed ≤
// 200) commander is dismissed before year 91 while the country holds at least fronts + 2
// commanders. A skilled one (30 and over) trains when its morale reaches 80 plus a draw and its
// skill is below 100, and otherwise rests. The rest train.
void RestIdleCommanders(uint8_t c) {
    TGosRec& g = mGos[c];
    for (int zi = 1; zi <= TavrionSlots; ++zi) {
        TTavrionRec& t = mTavrion[zi];
        if (t.Owner != c || t.Front != 0) continue;
        if (t.Age >= 55 && t.Morale + t.Skill + t.Speed <= 200 &&
            g.TavrionCount >= g.FrontCount + 2 && YearIndex < 91) {
            --g.TavrionCount;
            NewTavrion(zi);
        } else if (t.Skill >= 30) {
            t.Order = Random(17) + 80 <= t.Morale && t.Skill < 100 ? 3 : 2;
        } else {
            t.Order = 3;
        }
    }
}

// A living country is played by the computer when it is passed to the computer (Pass 1), or when
// it has no owner but has people.
bool PlayedByComputer(uint8_t c) {
    const TGosRec& g = mGos[c];
    return g.Alive != 0 && (g.Pass == 1 || (g.Owner == 0 && TotalPopulation(c) > 0));
}

} // namespace

// Relations update for every country, while the other steps run only for computer players.
// Assessment comes first because the lay-off and saving steps read its flags, and selling comes
// before purchases to fill the money. Money set aside comes back after hiring and planning but
// before forces are posted.
void AiTurnCountry(uint8_t c) {
    CheckState(Format("Начинает ходить %s"_cp, {mGos[c].Name}));
    UpdateRelations(c);
    GameUi().Progress(TGameProgress::Computers, c, GosCount);
    if (!PlayedByComputer(c)) return;
    AiAssess(c);
    AiLayOffScientists(c);
    SowAndSell(c);
    CheckState("До покупки Срочно ! нового тавриона"_cp);
    UrgentPurchase(c);
    const int64_t income = AiIncome(c);
    int64_t hidden = 0;
    // In years 0 and 1 there is no saving and no planned purchase.
    if (YearIndex >= 2) hidden = AiSaveOrBuy(c, income);
    CheckState("После покупки нового тавриона"_cp);
    AiHireAndPlan(c, income);
    mGos[c].Money = Clamp32(mGos[c].Money + hidden);
    AiPostForces(c, income);
    RestIdleCommanders(c);
    CheckState("Кончает ходить "_cp + mGos[c].Name);
}

void AiTurn() {
    GameUi().Progress(TGameProgress::Computers, 0, GosCount);
    for (int c = 1; c <= GosCount; ++c)
        AiTurnCountry(uint8_t(c));
}

namespace {

using TProfile = TAiProfile;
using TListEntry = TAiPurchaseEntry;

// Each entry gives a profile in the order age, skill, wit, speed; whether the draw x is added to
// speed; the least count of commanders and, when non-zero, a count it must stay below; and the
// chance. BuyFrom takes the first entry that is affordable, fits the bounds and passes its draw.
// For example, {15, 1, 2, 100} with 3 needs at least 3 commanders.
constexpr TListEntry kPlainList[] = {
    {{30, 30, 3, 80}, true, 0, 0, 0.9L},  {{25, 1, 4, 70}, true, 0, 0, 0.9L},
    {{20, 1, 3, 100}, false, 4, 0, 0.7L}, {{15, 1, 2, 100}, false, 3, 0, 0.5L},
    {{15, 1, 5, 1}, false, 0, 4, 0.2L},   {{25, 1, 4, 46}, true, 0, 0, 0.9L},
    {{25, 1, 4, 27}, true, 0, 0, 0.9L},   {{20, 1, 3, 21}, true, 0, 0, 0.9L},
    {{15, 1, 2, 30}, true, 2, 0, 0.8L},   {{20, 1, 3, 11}, true, 0, 0, 0.9L},
    {{15, 1, 2, 20}, true, 2, 0, 0.7L},   {{20, 1, 3, 7}, true, 0, 0, 0.8L},
};

// The advanced computer's list, read in the same way.
constexpr TListEntry kAdvancedList[] = {
    {{30, 30, 3, 80}, true, 0, 0, 0.9L},  {{25, 1, 4, 70}, true, 0, 0, 0.9L},
    {{35, 1, 2, 100}, false, 4, 0, 0.7L}, {{40, 1, 2, 100}, false, 3, 0, 0.9L},
    {{15, 1, 5, 1}, false, 0, 4, 0.2L},   {{25, 1, 4, 46}, true, 0, 0, 0.9L},
    {{25, 1, 4, 27}, true, 0, 0, 0.9L},   {{20, 1, 3, 21}, true, 0, 0, 0.3L},
    {{35, 1, 2, 90}, true, 2, 0, 0.8L},   {{20, 1, 3, 1}, true, 0, 0, 0.5L},
};

int32_t PriceOf(const TProfile& p) {
    return TavrionPrice(p.Age, p.Skill, p.Wit, p.Speed);
}

// No improvement round can change this profile any more.
bool Settled(const TProfile& p) {
    return p.Age <= 15 && p.Speed >= 100 && p.Skill + 5 >= 32 && (p.Wit < 2 || p.Wit > 4);
}

// One improvement round. Skill gains 5 while below 27 when speed is 100, or above 50 with under
// 30% of countries left. Wit 2, 3 and 4 rise with chances 0.2, 0.3 and 0.05. Age falls by 5, or by
// 2 with 20% or fewer surviving, but not below 15. Speed 0 becomes 1; otherwise, 90% of the time,
// speed rises by Random(year / 10) + 1 + year / 20, capped at 100.
void Improve(TProfile& p) {
    const long double survival = SurvivalRatio();
    if (((survival < 0.3L && p.Speed > 50) || p.Speed == 100) && p.Skill + 5 < 32) p.Skill += 5;
    if ((p.Wit == 2 && Random() < 0.2) || (p.Wit == 3 && Random() < 0.3) ||
        (p.Wit == 4 && Random() < 0.05))
        ++p.Wit;
    if (p.Age > 15) p.Age = std::max(15, p.Age - (survival <= 0.2L ? 2 : 5));
    if (p.Speed > 0) {
        if (Random() < 0.9) {
            const int32_t tenth = Trunc(YearIndex / 10.0L);
            p.Speed =
                std::min(100, p.Speed + Random(tenth) + 1 + int32_t(Trunc(YearIndex / 20.0L)));
        }
    } else {
        p.Speed = 1;
    }
}

// The commander goes into the first free slot of a, a + 20, ..., a + 180. Each affordable profile
// found overwrites the commander, and only the last one is paid for. An urgent purchase grows a
// profile starting at age 30, skill 1, wit 3, speed 0: skill up to 31, then wit up to 5, age down
// by 2 to 14, and speed up by 1 to 96. It stops when a step is unaffordable or changes nothing.
void BuyFrom(uint8_t a, bool urgent, std::span<const TListEntry> list) {
    TGosRec& g = mGos[a];
    int z = 0;
    for (int k = 1; k <= 10 && z == 0; ++k)
        if (mTavrion[(k - 1) * 20 + a].Owner == 0) z = (k - 1) * 20 + a;
    if (z == 0) {
        GameUi().ShowMessage("Все таврионы уже забиты, не могу купить"_cp);
        return;
    }
    TTavrionRec& t = mTavrion[z];
    bool bought = false;
    int32_t price = 0;
    auto write = [&](const TProfile& p, int32_t cost) {
        t.Age = uint8_t(p.Age);
        t.Skill = uint8_t(p.Skill);
        t.Wit = uint8_t(p.Wit);
        t.Speed = uint8_t(p.Speed);
        t.Owner = a;
        t.Order = 2;
        t.Front = 0;
        bought = true;
        price = cost;
    };
    TProfile p{30, 1, 3, 0};
    if (urgent) {
        bool affordable, changed;
        do {
            changed = false;
            if (p.Skill < 31) {
                p.Skill += 5;
                changed = true;
            } else if (p.Wit < 5) {
                ++p.Wit;
                changed = true;
            }
            if (p.Age > 15) {
                p.Age -= 2;
                changed = true;
            }
            if (p.Speed < 96) {
                ++p.Speed;
                changed = true;
            }
            const int32_t cost = PriceOf(p);
            affordable = cost <= g.Money;
            if (affordable && changed) write(p, cost);
        } while (affordable && changed);
    } else {
        // A 5% draw gives wit 5 to a country with fewer than 4 commanders.
        if (Random() < 0.05 && g.TavrionCount < 4) p.Wit = 5;
        const int32_t x = Random(10);
        bool fromList = false;
        for (const TListEntry& e : list) {
            TProfile candidate = e.Profile;
            if (e.AddX) candidate.Speed += x;
            const int32_t cost = PriceOf(candidate);
            if (cost > g.Money) continue;
            if (e.MinCmd != 0 && g.TavrionCount < e.MinCmd) continue;
            if (e.MaxCmd != 0 && g.TavrionCount >= e.MaxCmd) continue;
            if (!(Random() < e.Chance)) continue;
            p = candidate;
            write(p, cost);
            fromList = true;
            break;
        }
        // After a list purchase, the first pass skips Improve because that profile is already
        // written; without one, the starting profile is improved before its first price. The loop
        // stops at the top profile, at the first unaffordable one, or at a settled one.
        for (bool first = fromList;; first = false) {
            if (!first) Improve(p);
            if (p == TProfile{15, 30, 5, 100}) break;
            const int32_t cost = PriceOf(p);
            if (cost > g.Money) break;
            write(p, cost);
            // Skill rises by fives from 1 and stops at 31: without this the loop would never
            // end for a country rich enough for every profile.
            if (Settled(p)) break;
        }
    }
    // Money and the commander count change only when some profile was written.
    if (!bought) return;
    g.Money = Clamp32(int64_t(g.Money) - price);
    ++g.TavrionCount;
    CheckState(urgent ? "Срочно покупали нового тавриона"_cp
                      : "Не срочно покупали нового тавриона"_cp);
}

} // namespace

std::span<const TAiPurchaseEntry> AiPurchaseList(bool advanced) {
    if (advanced) return kAdvancedList;
    return kPlainList;
}

// AdvancedAI decides which list is used.
void AiBuyTavrion(uint8_t a, bool urgent) {
    if (AdvancedAI) {
        AiBuyTavrionAdvanced(a, urgent);
        return;
    }
    BuyFrom(a, urgent, kPlainList);
}

void AiBuyTavrionAdvanced(uint8_t a, bool urgent) {
    BuyFrom(a, urgent, kAdvancedList);
}
