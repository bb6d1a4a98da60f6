#pragma once
// The yearly economy of one country (harvest, population growth, science, pay and
// upkeep), the year's statistics, and the small rule helpers the battles and the computer
// players share. Each yearly phase tells the country's player what happened through
// AddMessage.

#include <cstdint>
#include <string>

// Text Id of the current language, or Default while no language file is open.
std::string LangText(int Id, const std::string& Default);

// Trunc(exp(exponent x ln base)); 0 for base 0. A result that lands a few units in the
// last place below a whole number is that whole number (10^0.5 x 10^0.5 and the like). A
// result beyond the 64-bit range saturates. Callers pass base >= 0.
int64_t PowerInt(long double base, long double exponent);

// The four yearly phases of country a, run in this order after the battles.
void Harvest(uint8_t a);
void PopulationGrowth(uint8_t a);
void ScienceProgress(uint8_t a);
void PayUpkeep(uint8_t a);

// Writes mStat[a][YearIndex] (all but the grain harvested); run before the battles.
void RecordYearStats(uint8_t a);

// Soldiers of every troop type on a's front against b.
int32_t SoldiersOnBorder(uint8_t a, uint8_t b);

// The number of a's fronts with a border; a country holding a corner of the map has its
// back covered and counts n div 2 + 1.
int32_t BorderWeight(uint8_t a);

// Exchanges the soldiers and commanders of a's front b and a's home front.
void SwapHomeFront(uint8_t a, uint8_t b);

// A commander's skill after a battle of the given number of rounds.
void AddTavrionExperience(uint8_t z, int32_t rounds);
