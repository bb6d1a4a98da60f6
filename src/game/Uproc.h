#pragma once
// The yearly economy of one country (harvest, population growth, science, pay and
// upkeep), the year's statistics, and the small rule helpers the battles and the computer
// players share. Each yearly phase tells the country's player what happened through
// AddMessage.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "support/aLanguage.h"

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

// --- Battles ---

// Squares moved by the last conquest.
extern int32_t SquaresTaken;

// Settles the year's commanders: age and death, rest, training, home defence and every
// attack with its battles, conquests and destructions.
void ProcessBattles();

// The tactic 1..TacticCount that commander z of country a, fighting b, chooses after b's
// tactic u; 0 when none qualifies (text 3314 is shown).
int ChooseTactic(uint8_t a, uint8_t b, uint8_t z, int u);

// a acts once against b with tactic t after b's tactic u. over: b is routed; routed: b's
// commander left the front.
void BattleRound(uint8_t a, uint8_t b, int t, bool& routed, bool& over, int u);

// Both sides' forces on the front between a and b: two lines, then "~" and eight numbers
// (troop types 1..3 and morale of a, then of b).
std::string ForcesReport(uint8_t a, uint8_t b);

// a takes squares of b after a won battle; destroys b when it has none left.
void Conquer(uint8_t a, uint8_t b);

// The squares an army of the given soldiers led with the given speed takes.
int32_t SeriesSum(int32_t speed, int32_t soldiers);

// The price of a commander of this age, skill, wit and speed.
int32_t TavrionPrice(int32_t age, int32_t skill, int32_t wit, int32_t speed);

// --- Computer players ---

// The assessment of the country in turn.
extern bool AiThreatened; // some neighbour markedly stronger, small and attacked, or few left
extern bool AiCalm;       // no neighbour even moderately stronger
extern bool AiDominant;   // at least 1.1 times every neighbour and the average territory
extern bool AiOutsized;   // some neighbour over 1.1 times as large

int64_t TotalPopulation(uint8_t a);
long double LandStrength(uint8_t a);
long double ArmyRatio(uint8_t a, uint8_t b);
// The squares a can still sow with its peasants, land and grain.
int32_t GrainAffordable(uint8_t a);
int64_t AiIncome(uint8_t a);
int64_t AiUpkeep(uint8_t a);

// Plays the year of every country the computer controls, after updating every country's
// relations.
void AiTurn();
// One country's part of AiTurn: its relations, then, when the computer plays it, its
// whole year.
void AiTurnCountry(uint8_t c);

// The steps of a computer country's year that AiTurnCountry runs in this order.
// The four flags from the neighbours' strength and land, the average land and the
// countries left.
void AiAssess(uint8_t c);
// A small, threatened and outsized country lays off scientists while it cannot pay them.
void AiLayOffScientists(uint8_t c);
// From the second year: either sets all of c's money aside for a commander (returns the
// amount, money 0, saving flag set) or decides about buying one now (returns 0, flag
// cleared).
int64_t AiSaveOrBuy(uint8_t c, int64_t income);

// Buys one commander for a if its money allows (urgent: the best it can afford now).
void AiBuyTavrion(uint8_t a, bool urgent);
void AiBuyTavrionAdvanced(uint8_t a, bool urgent);

// A commander's Age, Skill, Wit and Speed as a purchase offers them.
struct TAiProfile {
    int32_t Age, Skill, Wit, Speed;
    bool operator==(const TAiProfile&) const = default;
};
// A profile a not-urgent purchase may start from: X (drawn once per purchase, 0..9) is
// added to its speed when AddX is set; it needs at least MinCmd commanders owned (when
// MinCmd is not 0), fewer than MaxCmd (when MaxCmd is not 0), and a draw below Chance.
struct TAiPurchaseEntry {
    TAiProfile Profile;
    bool AddX;
    int MinCmd;
    int MaxCmd;
    long double Chance;
};
// The list of AiBuyTavrionAdvanced, or of AiBuyTavrion without improved computer players,
// in the order the purchase tries it.
std::span<const TAiPurchaseEntry> AiPurchaseList(bool advanced);

// What a computer country hires (shares of its population) and the six cumulative
// percentages its science plan spreads scientists by.
struct TAiShares {
    long double Science, Soldiers;
    std::array<int, 6> Profile;
};
// The shares of c by its flags, AI type and the year.
TAiShares AiChooseShares(uint8_t c, int64_t income);

// Hires scientists and soldiers out of a's peasants at 100 each; income is a's income
// this year.
void AiHire(uint8_t a, int32_t& money, long double scienceShare, long double soldierShare,
            int64_t income);
// Gives branch s, when it has no scientists, enough free scientists to finish its level.
void AiStaffBranch(uint8_t a, int s);
// Redistributes all of a's scientists by six cumulative percentages.
void AiPlanScience(uint8_t a, int p1, int p2, int p3, int p4, int p5, int p6);

// Takes a's soldiers on front b back, then posts n plus them again over the troop types in
// turn while free soldiers remain.
void RedistributeFront(uint8_t a, uint8_t b, int32_t n);
// After a human's turn: a's free soldiers go to the home defence, then every front's
// soldiers are spread over the troop types again.
void RedistributeHumanFronts(uint8_t a);
// The tactics' morale minimums commander z reaches among those his skill allows.
int32_t TacticsAvailable(uint8_t z);
// a's best unposted commander for a defence, for an attack, and its worst; 0 for none.
uint8_t BestTavrion(uint8_t a);
uint8_t BestTavrionByInitiative(uint8_t a);
uint8_t WorstTavrion(uint8_t a);
// A message box for each front of a that holds a commander but no soldier.
void CheckPostedCommanders(uint8_t a, const std::string& caption);

// Shared by the steps of a computer player's year.
int32_t AiTypeOf(uint8_t a);    // 1..3
long double SurvivalRatio();    // GosInPlay / GosCount
long double AverageTerritory(); // MapSize² / GosInPlay
bool HasBorder(uint8_t c, uint8_t b);
// Hiring and the science plan of the computer country c (income: its income this year).
void AiHireAndPlan(uint8_t c, int64_t income);
// Defence and attack targets, then the posting of all soldiers and commanders of c.
void AiPostForces(uint8_t c, int64_t income);
// The neighbour c defends against and the one it attacks; 0 when c has no border.
uint8_t AiDefenceTarget(uint8_t c);
uint8_t AiAttackTarget(uint8_t c);
// Posts c's free soldiers by its flags (a target of 0 is skipped).
void AiPostSoldiers(uint8_t c, uint8_t defence, uint8_t attack, int64_t income);
// Releases every commander of c, then posts one to the defence, the attack and the home
// front as their soldiers call for.
void AiPostCommanders(uint8_t c, uint8_t defence, uint8_t attack, int64_t income);
