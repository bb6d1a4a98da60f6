/*
 * Derives the science page's figures for one branch of a country in mGos and moves scientists
 * between that branch and the country's free pool. Every figure divides the branch's remaining
 * need, cost minus progress, by the per-scientist effect stored on branch Res. Every move rewrites
 * the branch count and the free count together, so their sum is kept apart from saturation at the
 * int32 limits.
 */
#include "screens/UmainScienceModel.h"

#include "game/Ustart.h"
#include "platform/rtl/Numbers.h"

#include <algorithm>

namespace {

long double SciencePerScientist(const TGosRec& g) {
    return g.Science[Res].Effect;
}

// Worked in long double so the subtraction cannot overflow; it turns negative once progress passes
// the cost.
long double Need(const TScienceRec& b) {
    return (long double)b.Cost - b.Progress;
}

} // namespace

int32_t ScienceYears(uint8_t c, int s) {
    const TGosRec& g = mGos[c];
    const TScienceRec& b = g.Science[s];
    const long double e5 = SciencePerScientist(g);
    if (e5 <= 0) return MaxScienceYears;
    // The thousandth of a scientist keeps an empty branch finite: it comes out at 99.
    const long double years = Need(b) / ((b.Scientists + 0.001L) * e5) + 1;
    // Example: a need of 50 with 10 scientists and effect 2 gives 50/20.002+1, about 3.5, shown as
    // 3.
    return int32_t(Trunc(std::clamp<long double>(years, 0, MaxScienceYears)));
}

int32_t ScientistsNeeded(uint8_t c, int s) {
    const TGosRec& g = mGos[c];
    const long double e5 = SciencePerScientist(g);
    if (e5 <= 0) return 0;
    const long double q = std::clamp<long double>(Need(g.Science[s]) / e5, 0, INT32_MAX);
    int64_t r = Trunc(q);
    // Rounds up by hand: a need of 50 at effect 3 gives 16.67, which is truncated to 16 and then
    // raised to 17.
    if (q > r) ++r;
    return int32_t(r);
}

TGaugeFigures ScienceGauge(uint8_t c, int s) {
    const TGosRec& g = mGos[c];
    const TScienceRec& b = g.Science[s];
    TGaugeFigures f;
    f.Max = std::max(b.Cost, 1);
    const int64_t after = Trunc(b.Scientists * SciencePerScientist(g)) + b.Progress;
    f.Progress = int32_t(std::clamp<int64_t>(after, 0, f.Max));
    return f;
}

int32_t SpinStep(int32_t maximum, int32_t divisor) {
    return int32_t(Trunc((long double)maximum / divisor + 1));
}

int32_t SetBranchScientists(uint8_t c, int s, int32_t v) {
    TGosRec& g = mGos[c];
    TScienceRec& b = g.Science[s];
    if (b.Scientists < 1 && g.FreeScientists < 1) return 0;
    const int32_t pool = SaturateToInt32(int64_t(g.FreeScientists) + b.Scientists);
    // Example: 3 in the branch, 5 free and a v of 10 leave 8 in the branch and none free.
    v = std::clamp(v, 0, std::max(pool, 0));
    g.FreeScientists = SaturateToInt32(int64_t(g.FreeScientists) - v + b.Scientists);
    b.Scientists = v;
    return v;
}

bool StaffForOneYear(uint8_t c, int s) {
    TGosRec& g = mGos[c];
    TScienceRec& b = g.Science[s];
    const long double e5 = SciencePerScientist(g);
    if (e5 <= 0) return false;
    int64_t r = Trunc(std::clamp<long double>(Need(b) / e5, INT32_MIN, INT32_MAX));
    // Truncation can fall short, so one more scientist is added when a year's work plus progress
    // still stays below the cost.
    if (Trunc(r * e5 + b.Progress) < b.Cost) ++r;
    const int64_t pool = int64_t(g.FreeScientists) + b.Scientists;
    if (r <= 0 || r > pool) return false;
    b.Scientists = int32_t(r);
    g.FreeScientists = int32_t(pool - r);
    return true;
}

void StaffAll(uint8_t c, int s) {
    TGosRec& g = mGos[c];
    TScienceRec& b = g.Science[s];
    const int32_t pool = SaturateToInt32(int64_t(g.FreeScientists) + b.Scientists);
    if (pool <= 0) return;
    b.Scientists = pool;
    g.FreeScientists = 0;
}

void FreeBranch(uint8_t c, int s) {
    TGosRec& g = mGos[c];
    g.FreeScientists = SaturateToInt32(int64_t(g.FreeScientists) + g.Science[s].Scientists);
    g.Science[s].Scientists = 0;
}

void FreeAllBranches(uint8_t c) {
    for (int s = Den; s <= Res; ++s)
        FreeBranch(c, s);
}
