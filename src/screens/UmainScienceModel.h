#pragma once
// The science page's figures and moves over the record of one country, without a window.
// Scientists only ever move between a branch and the country's free scientists, so the
// total never changes here. The science effect of branch Res (science per scientist) of
// zero or less, as a damaged save or a received record may hold, gives 99 years and 0
// scientists needed, and "one year" then changes nothing.

#include <cstdint>

constexpr int32_t MaxScienceYears = 99;

struct TGaugeFigures {
    int32_t Max = 1;      // the cost of the next level, at least 1
    int32_t Progress = 0; // where the branch stands after this year, 0..Max
};

// Years until branch s of c reaches its next level at its present staffing, 0..99.
int32_t ScienceYears(uint8_t c, int s);
// Scientists that would reach the next level in one year; never below 0.
int32_t ScientistsNeeded(uint8_t c, int s);
TGaugeFigures ScienceGauge(uint8_t c, int s);
// The step of a branch's spin edit for a given maximum: the full refresh divides by 30,
// the light refresh after a change by 15.
int32_t SpinStep(int32_t maximum, int32_t divisor);

// The branch's spin edit was set to v. Returns the value the spin must show: 0 when the
// branch has no scientists and none are free (nothing moves); otherwise v held to what
// the branch and the free scientists have, now assigned to the branch.
int32_t SetBranchScientists(uint8_t c, int s, int32_t v);
// Gives branch s just enough scientists to reach its next level in one year, when the
// branch and the free scientists have them; false when nothing changed.
bool StaffForOneYear(uint8_t c, int s);
// Every free scientist to branch s.
void StaffAll(uint8_t c, int s);
// Branch s's scientists back to the free ones.
void FreeBranch(uint8_t c, int s);
// Every branch's scientists back to the free ones.
void FreeAllBranches(uint8_t c);
