/*
 * Runs one country's yearly economy on the shared records mGos, mStat and mTavrion, and provides
 * small helpers for the battles and the computer players. Arithmetic goes through 64-bit
 * saturating helpers and is clamped back into the 32-bit fields. Each phase reports to the
 * country's player through Tell, and PowerInt caches the powers that the upkeep and other rules
 * keep asking for.
 */
#include "game/Uproc.h"

#include "game/Ustart.h"
#include "game/UstartNewGame.h"
#include "game/aTavrionClasses.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text1251.h"
#include "support/aLanguage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr uint32_t clBlue = 0xFF0000;
constexpr uint32_t clRed = 0x0000FF;
constexpr uint32_t clGreen = 0x008000;
constexpr uint32_t clNavy = 0x800000;
constexpr uint32_t clOlive = 0x008080;
constexpr uint32_t clBlack = 0x000000;

// The state may hold any value a long game or a damaged saved game leaves; the economy
// works in 64 bits and saturates rather than wrapping or failing.
constexpr long double kInt64Max = 9223372036854775807.0L;

int64_t Saturate64(long double x) {
    // NaN gives 0. A value at or beyond either limit gives that limit, and any other value is cut
    // toward zero.
    if (std::isnan(x)) return 0;
    if (x >= kInt64Max) return std::numeric_limits<int64_t>::max();
    if (x <= -kInt64Max) return std::numeric_limits<int64_t>::min();
    return int64_t(x);
}

int64_t TruncSat(long double x) {
    return Saturate64(std::trunc(x));
}

int64_t RoundSat(long double x) {
    return std::isfinite(x) && std::fabs(x) < kInt64Max ? Round(x) : Saturate64(x);
}

int64_t AddSat(int64_t x, int64_t y) {
    int64_t sum;
    if (!__builtin_add_overflow(x, y, &sum)) return sum;
    return y > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int32_t Clamp32(int64_t x) {
    return int32_t(std::clamp<int64_t>(x, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

int64_t PopOf(const TGosRec& g) {
    return int64_t(g.Peasants) + g.Scientists + g.Soldiers;
}

void Tell(uint8_t a, uint32_t colour, int textId, std::initializer_list<TVarRec> args,
          const std::string& fallback = "") {
    MesText = FormatSafe(LangText(textId, fallback), fallback, args);
    AddMessage(1, a, colour, MesText);
}

void TellPlain(uint8_t a, uint32_t colour, int textId) {
    MesText = LangText(textId, "");
    AddMessage(1, a, colour, MesText);
}

// The two halves of PayUpkeep differ only in these.
struct TPayHalf {
    bool Soldiers;
    long double Exponent;
    int SaleText, PaidText, SomeQuitText, AllQuitText;
};

void CallBack(TGosRec& g, bool soldiers) {
    if (soldiers) {
        // All posted soldiers return to FreeSoldiers, with each sum clamped to 32 bits; for
        // scientists, every branch is emptied the same way.
        for (int b = 1; b <= GosCount; ++b)
            for (int t = 1; t <= TroopTypeCount; ++t) {
                int32_t& troops = g.Front[b].Troops[t];
                g.FreeSoldiers = Clamp32(int64_t(g.FreeSoldiers) + troops);
                troops = 0;
            }
    } else {
        for (auto& branch : g.Science) {
            g.FreeScientists = Clamp32(int64_t(g.FreeScientists) + branch.Scientists);
            branch.Scientists = 0;
        }
    }
}

void PayHalf(uint8_t a, const TPayHalf& half) {
    TGosRec& g = mGos[a];
    int32_t& people = half.Soldiers ? g.Soldiers : g.Scientists;
    int32_t& free = half.Soldiers ? g.FreeSoldiers : g.FreeScientists;
    // Upkeep is the head count raised to the exponent, so 100 scientists at 1.6 cost trunc(10^3.2)
    // = 1584.
    const int64_t cost = PowerInt(people, half.Exponent);
    if (cost == 0) return;
    if (cost <= g.Money) {
        g.Money = Clamp32(g.Money - cost);
        Tell(a, clOlive, half.PaidText, {cost});
        return;
    }
    const int64_t before = g.Money;
    g.Money = 0;
    // The grain kept back is the population times the Agr effect, plus one. Only the surplus is
    // sold, at the Fin effect per unit.
    const int64_t keep = TruncSat(PopOf(g) * (long double)g.Science[Agr].Effect + 1.0L);
    const int64_t sell = int64_t(g.Grain) - keep;
    if (sell > 0) {
        g.Money = Clamp32(TruncSat(sell * (long double)g.Science[Fin].Effect));
        g.Grain = Clamp32(g.Grain - sell);
        Tell(a, clOlive, half.SaleText, {g.Money});
    }
    const int64_t available = int64_t(g.Money) + before;
    if (cost <= available) {
        g.Money = Clamp32(available - cost);
        Tell(a, clOlive, half.PaidText, {cost});
        return;
    }
    // When even the sale falls short, every posted person is called back, so all who stay are free
    // afterwards; this is why free is then set equal to people.
    CallBack(g, half.Soldiers);
    g.Money = 0;
    // The number who quit follows the shortfall, plus one. With 100 people, a cost of 1584 and 792
    // available, trunc(0.5 x 100) + 1 = 51 quit and 49 remain.
    const int64_t quit = TruncSat((1.0L - (long double)available / cost) * (long double)people) + 1;
    if (people > quit) {
        Tell(a, clRed, half.SomeQuitText, {quit});
        people = Clamp32(people - quit);
        free = people;
    } else {
        TellPlain(a, clRed, half.AllQuitText);
        people = 0;
        free = 0;
    }
}

} // namespace

namespace {

int64_t ComputePower(long double base, long double exponent) {
    const long double power = std::exp(exponent * std::log(base));
    // exp and ln lose a few units in the last place; a power that should be whole must not
    // be cut to the integer below it. The nearest whole number is taken with rint, which
    // rounds as nearbyint does in the default rounding mode; nearbyint would save and
    // restore the floating-point environment for the inexact flag, which nothing reads,
    // and costs more than the power itself.
    const long double whole = std::rint(power);
    // Only a result lying just below a whole number moves up: 100 to the power 0.5 computed as
    // 9.99999... becomes 10, while a true 9.7 still truncates to 9.
    if (whole > power && whole - power <= 16 * LDBL_EPSILON * whole) return Saturate64(whole);
    return TruncSat(power);
}

// The powers of whole bases that were asked for last, one per slot of a direct-mapped
// table. A game asks for the upkeep of the same few thousand head counts and the cubes of
// the same grudges hundreds of thousands of times, and each power costs a logarithm and an
// exponential in extended precision. The rules run on the window thread alone.
struct TPowerMemo {
    long double Exponent = 0;
    uint32_t Base = 0;
    bool Known = false;
    int64_t Power = 0;
};

constexpr size_t PowerMemoSlots = 4096;

} // namespace

int64_t PowerInt(long double base, long double exponent) {
    // Base 0 gives 0 for every exponent, including 0 to the power 0.
    if (base == 0) return 0;
    // Only whole bases from 1 to 65535 are cached; every other base is computed each time.
    if (!(base > 0 && base < 65536 && base == std::trunc(base)))
        return ComputePower(base, exponent);
    static std::array<TPowerMemo, PowerMemoSlots> memo;
    const auto whole = uint32_t(base);
    const auto slot =
        size_t(whole * 2654435761u ^ std::bit_cast<uint32_t>(float(exponent))) % PowerMemoSlots;
    TPowerMemo& m = memo[slot];
    if (!(m.Known && m.Base == whole && m.Exponent == exponent)) {
        m = {exponent, whole, true, ComputePower(base, exponent)};
    }
    return m.Power;
}

void Harvest(uint8_t a) {
    TGosRec& g = mGos[a];
    if (g.Sown > g.Square) g.Sown = g.Square;
    // The harvest is twice the sown squares times the Agr effect, cut after the product: 100
    // squares at 1.5 give 2 x 150 = 300.
    const int64_t harvest = Saturate64(2 * std::trunc(g.Sown * (long double)g.Science[Agr].Effect));
    g.Grain = Clamp32(AddSat(g.Grain, harvest));
    Tell(a, clGreen, 3203, {harvest, TruncSat(harvest * (long double)g.Science[Fin].Effect)},
         "Ваши крестьяне вырастили %d тонн зерна, на сумму %d $"_cp);
    g.Sown = 0;
    mStat[a][YearIndex].Grain = uint32_t(std::clamp<int64_t>(harvest, 0, UINT32_MAX));
}

void PopulationGrowth(uint8_t a) {
    TGosRec& g = mGos[a];
    const int64_t pop = PopOf(g);
    // Growth is one percent of the population per point of the Gro effect, plus one, rounded: 1000
    // people at an effect of 2 grow by round(21) = 21.
    const int64_t growth = RoundSat(pop * (long double)g.Science[Gro].Effect / 100.0L + 1.0L);
    const long double cap = g.Square * (long double)g.Science[Den].Effect;
    if (AddSat(pop, growth) <= cap) {
        g.Peasants = Clamp32(AddSat(g.Peasants, growth));
        Tell(a, clBlue, 3202, {growth});
        return;
    }
    // Past the cap, the peasants are set so that the total equals the cap. A population already at
    // or above the cap is left as it is.
    if (pop < cap) g.Peasants = Clamp32(RoundSat(cap) - (int64_t(g.Scientists) + g.Soldiers));
    TellPlain(a, clRed, 3201);
}

void ScienceProgress(uint8_t a) {
    TGosRec& g = mGos[a];
    // The rate is read once before the loop, so a level that Res gains this year does not speed
    // the other branches until next year.
    const long double rate = g.Science[Res].Effect;
    for (int s = Den; s <= Res; ++s) {
        TScienceRec& branch = g.Science[s];
        branch.Progress = Clamp32(TruncSat(branch.Scientists * rate + branch.Progress));
        // A branch gains at most one level per year, and progress beyond the cost carries over.
        if (branch.Progress < branch.Cost) continue;
        branch.Level = Clamp32(int64_t(branch.Level) + 1);
        branch.Progress = Clamp32(int64_t(branch.Progress) - branch.Cost);
        const long double k = ScienceCostStep;
        // The next cost adds k plus k/1.2 per new level: a cost of 100 with k = 12, reaching level
        // 2, becomes 100 + 12 + 10 x 2 = 132.
        branch.Cost = Clamp32(RoundSat(branch.Cost + k + (k / 1.2L) * branch.Level));
        const long double step = branch.Step;
        branch.Effect = float(branch.Effect + step + (step / 5.0L) * branch.Level);
        Tell(a, clNavy, 3204 + s, {branch.Level});
    }
}

void PayUpkeep(uint8_t a) {
    PayHalf(a, {false, 1.6L, 3211, 3210, 3213, 3212});
    PayHalf(a, {true, 1.8L, 3215, 3214, 3217, 3216});
}

void RecordYearStats(uint8_t a) {
    const TGosRec& g = mGos[a];
    TStatRec& stat = mStat[a][YearIndex];
    // A dead country's figures are zeroed, but the grain that Harvest stored stays.
    if (g.Alive == 0) {
        stat.Levels = {};
        stat.Peasants = 0;
        stat.Square = 0;
        stat.Scientists = 0;
        stat.Soldiers = 0;
        return;
    }
    for (int s = Den; s <= Res; ++s)
        stat.Levels[size_t(s)] = uint8_t(g.Science[s].Level);
    stat.Square = g.Square;
    stat.Peasants = uint32_t(g.Peasants);
    stat.Scientists = uint16_t(g.Scientists);
    stat.Soldiers = uint16_t(g.Soldiers);
}

int32_t SoldiersOnBorder(uint8_t a, uint8_t b) {
    int64_t sum = 0;
    for (int t = 1; t <= TroopTypeCount; ++t)
        sum += mGos[a].Front[b].Troops[t];
    return Clamp32(sum);
}

int32_t BorderWeight(uint8_t a) {
    int32_t fronts = 0;
    for (int b = 1; b <= GosCount; ++b)
        if (mGos[a].Front[b].Border != 0) ++fronts;
    const uint8_t last = uint8_t(MapSize - 1);
    const TBytePoint corners[] = {SquarePoint(0, 0), SquarePoint(last, 0), SquarePoint(0, last),
                                  SquarePoint(last, last)};
    // A country owning any of the four corner squares counts half its fronts plus one, so 5 fronts
    // become 3; without Squares, no corner counts.
    for (const TBytePoint corner : corners)
        if (Squares && Squares->GetOwner(corner) == a) return fronts / 2 + 1;
    return fronts;
}

void SwapHomeFront(uint8_t a, uint8_t b) {
    TFrontRec& front = mGos[a].Front[b];
    TFrontRec& home = mGos[a].Front[a];
    for (int t = 1; t <= TroopTypeCount; ++t)
        std::swap(front.Troops[t], home.Troops[t]);
    std::swap(front.Tavrion, home.Tavrion);
    if (home.Tavrion != 0) mTavrion[home.Tavrion].Front = a;
    if (front.Tavrion != 0) mTavrion[front.Tavrion].Front = b;
}

void AddTavrionExperience(uint8_t z, int32_t rounds) {
    // The gain is half the rounds, cut to a whole number, so a one-round battle gives nothing.
    const int64_t gain = TruncSat(rounds / 2.0L);
    if (gain < 1 || z == TavrionSlots) return;
    TTavrionRec& t = mTavrion[z];
    if (t.Skill >= 100) return;
    t.Skill = uint8_t(std::min<int64_t>(t.Skill + gain, 100));
    // The word ending in the message depends on the gain: one form for 1, another for 2 to 4, and
    // none for more.
    const std::string ending = gain == 1 ? "у"_cp : gain <= 4 ? "ы"_cp : std::string();
    Tell(t.Owner, clBlack, 3218, {t.Name, gain, ending});
}
