/*
 * Computes the economy page's figures, slider limits and prices from a country's record in mGos,
 * and applies the page's actions to it. The science effects Den, Gro, Agr and Fin supply the
 * per-square and per-ton rates. Results are saturated to int32 or clamped rather than left to
 * wrap.
 */
#include "screens/UmainEconomyModel.h"

#include "game/Uproc.h"
#include "game/Ustart.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text1251.h"

#include <algorithm>
#include <cstdint>

namespace {

long double PeoplePerSquare(const TGosRec& g) {
    return g.Science[Den].Effect;
}
long double GrowthPercent(const TGosRec& g) {
    return g.Science[Gro].Effect;
}
long double GrainPerSquare(const TGosRec& g) {
    return g.Science[Agr].Effect;
}
long double MoneyPerTon(const TGosRec& g) {
    return g.Science[Fin].Effect;
}

// The largest k in 1..hi for which fits(k) holds, or 0; fits must hold on a prefix of
// 1..hi and fail from some k on. Stepping down one at a time from hi, or up from 1 until
// the first failure, ends at the same k: the search halves instead, since hi can be tens
// of thousands and every test takes two powers.
template <typename F>
int32_t LargestFitting(int32_t hi, F fits) {
    int32_t lo = 0; // fits(lo) holds, or lo = 0
    while (lo < hi) {
        // mid rounds up so that with hi = lo + 1 the loop still ends. E.g. hi 5 with fits true for
        // 1..3: mid 3 holds, so lo is 3; mid 4 fails, so hi is 3; the result is 3.
        const int32_t mid = lo + (hi - lo + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

int64_t Upkeep(const TGosRec& g, THireKind kind, int32_t extra) {
    return kind == THireKind::Scientists ? HireUpkeep(int64_t(g.Scientists) + extra, g.Soldiers)
                                         : HireUpkeep(g.Scientists, int64_t(g.Soldiers) + extra);
}

} // namespace

// Negative counts cost nothing; soldiers weigh more than scientists through the larger exponent.
int64_t HireUpkeep(int64_t scientists, int64_t soldiers) {
    return PowerInt(std::max<int64_t>(scientists, 0), 1.6L) +
           PowerInt(std::max<int64_t>(soldiers, 0), 1.8L);
}

int32_t HiringLimit(uint8_t c, THireKind kind) {
    const TGosRec& g = mGos[c];
    const int32_t have = kind == THireKind::Scientists ? g.Scientists : g.Soldiers;
    // Starts from what the treasury pays for at HirePrice each, then keeps the kind's total within
    // HireCap. With HireCap 100 and 95 already held, at most 5 more are allowed.
    int64_t n = Trunc(g.Money / (long double)HirePrice);
    if (have + n > HireCap) n = int64_t(HireCap) - have;
    n = std::clamp<int64_t>(n, 0, HireCap);
    const long double income = g.Sown * GrainPerSquare(g) * MoneyPerTon(g);
    // Then takes the largest count whose whole upkeep, existing people included, is covered by the
    // sown land's money plus the treasury left after paying for the hires.
    n = LargestFitting(int32_t(n), [&](int32_t k) {
        return Upkeep(g, kind, k) <= income + g.Money - (long double)HirePrice * k;
    });
    // Each hire is taken from the peasants, so there can be no more hires than peasants.
    return std::clamp<int32_t>(std::min<int32_t>(int32_t(n), g.Peasants), 0, HireCap);
}

// Unlike HiringLimit, this counts no income: the treasury alone must cover both the price and the
// new total upkeep. The page's > buttons call it with the slider's maximum as the bound.
int32_t AffordableHires(uint8_t c, THireKind kind, int32_t maximum) {
    const TGosRec& g = mGos[c];
    return LargestFitting(std::max(maximum, 0), [&](int32_t k) {
        return g.Money - int64_t(HirePrice) * k - Upkeep(g, kind, k) >= 0;
    });
}

TEconomyFigures EconomyFigures(uint8_t c) {
    const TGosRec& g = mGos[c];
    TEconomyFigures f;
    f.Peasants = g.Peasants;
    f.Scientists = g.Scientists;
    f.Soldiers = g.Soldiers;
    f.Population = SaturateToInt32(int64_t(g.Peasants) + g.Scientists + g.Soldiers);
    f.Territory = g.Square;
    f.MaxPopulation = Round(g.Square * PeoplePerSquare(g));
    f.Money = g.Money;
    // The displayed harvest is the sown squares' yield doubled, while Balance below uses the
    // undoubled yield times the money per ton.
    f.SownYield = Round(g.Sown * GrainPerSquare(g)) * 2;
    f.Grain = g.Grain;
    f.Growth = Round(f.Population * GrowthPercent(g) / 100 + 1);
    f.ScienceUpkeep = HireUpkeep(g.Scientists, 0);
    f.ArmyUpkeep = HireUpkeep(0, g.Soldiers);
    f.Balance = Round(g.Sown * GrainPerSquare(g) * MoneyPerTon(g) - f.ScienceUpkeep - f.ArmyUpkeep);
    f.SowMax = GrainAffordable(c);
    const long double buyPrice = MoneyPerTon(g) * 2.0L;
    // Grain costs twice the money it sells for, the same factor BuyPrice uses. A zero rate or an
    // empty treasury gives 0 instead of dividing.
    f.BuyMax = buyPrice > 0 && g.Money > 0 ? SaturateToInt32(Trunc(g.Money / buyPrice)) : 0;
    f.SellMax = std::max(g.Grain, 0);
    f.HireScientistsMax = HiringLimit(c, THireKind::Scientists);
    f.HireSoldiersMax = HiringLimit(c, THireKind::Soldiers);
    f.DismissScientistsMax = std::max(g.FreeScientists, 0);
    f.DismissSoldiersMax = std::max(g.FreeSoldiers, 0);
    // Unsown means land could still be sown; the page then reddens the selling caption.
    f.Unsown = f.SowMax > 0;
    return f;
}

// Sowing truncates the grain used, while sale and purchase prices round.
int64_t SowGrain(uint8_t c, int32_t n) {
    return Trunc(n * GrainPerSquare(mGos[c]));
}

int64_t SellPrice(uint8_t c, int32_t n) {
    return Round(n * MoneyPerTon(mGos[c]));
}

int64_t BuyPrice(uint8_t c, int32_t n) {
    return Round(n * MoneyPerTon(mGos[c]) * 2.0L);
}

void Sow(uint8_t c, int32_t n) {
    TGosRec& g = mGos[c];
    g.Grain = SaturateToInt32(g.Grain - SowGrain(c, n));
    // Sown squares are clamped into the uint16 field's 0..65535.
    g.Sown = uint16_t(std::clamp<int64_t>(int64_t(g.Sown) + n, 0, UINT16_MAX));
}

void SellGrain(uint8_t c, int32_t n) {
    TGosRec& g = mGos[c];
    g.Money = SaturateToInt32(g.Money + SellPrice(c, n));
    g.Grain = SaturateToInt32(int64_t(g.Grain) - n);
}

void BuyGrain(uint8_t c, int32_t n) {
    TGosRec& g = mGos[c];
    // Money does not go below 0 even if the price exceeds it.
    g.Money = SaturateToInt32(std::max<int64_t>(g.Money - BuyPrice(c, n), 0));
    g.Grain = SaturateToInt32(int64_t(g.Grain) + n);
}

bool Train(uint8_t c, THireKind kind, int32_t n) {
    TGosRec& g = mGos[c];
    const int64_t cost = int64_t(HirePrice) * n;
    // A refusal is decided before any field changes, so false means nothing was paid or moved.
    if (cost > g.Money) return false;
    g.Money = SaturateToInt32(g.Money - cost);
    g.Peasants = SaturateToInt32(int64_t(g.Peasants) - n);
    if (kind == THireKind::Scientists) {
        g.Scientists = SaturateToInt32(int64_t(g.Scientists) + n);
        g.FreeScientists = SaturateToInt32(int64_t(g.FreeScientists) + n);
    } else {
        g.Soldiers = SaturateToInt32(int64_t(g.Soldiers) + n);
        g.FreeSoldiers = SaturateToInt32(int64_t(g.FreeSoldiers) + n);
    }
    return true;
}

void Dismiss(uint8_t c, THireKind kind, int32_t n) {
    TGosRec& g = mGos[c];
    if (n <= 0) return;
    g.Peasants = SaturateToInt32(int64_t(g.Peasants) + n);
    if (kind == THireKind::Scientists) {
        g.Scientists = SaturateToInt32(int64_t(g.Scientists) - n);
        g.FreeScientists = SaturateToInt32(int64_t(g.FreeScientists) - n);
    } else {
        g.Soldiers = SaturateToInt32(int64_t(g.Soldiers) - n);
        g.FreeSoldiers = SaturateToInt32(int64_t(g.FreeSoldiers) - n);
    }
}

std::string SellQuestion() {
    return LangText(3112, "Вы уверены, что не хотите сначала обработать землю ?"_cp);
}

std::string NoMoneyText() {
    const std::string fallback = "У Вас недостаточно денег!"_cp;
    const std::string text = LangText(3113, fallback);
    // An empty translation falls back to the built-in text.
    return text.empty() ? fallback : text;
}

std::string DismissQuestion(THireKind kind, int32_t n) {
    const std::string fallback = kind == THireKind::Scientists
                                     ? "Вы уверены, что хотите уволить %d учёных?"_cp
                                     : "Вы уверены, что хотите уволить %d солдат?"_cp;
    return FormatSafe(LangText(kind == THireKind::Scientists ? 3114 : 3115, fallback), fallback,
                      {n});
}
