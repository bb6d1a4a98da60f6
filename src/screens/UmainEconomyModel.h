#pragma once
// The economy page's figures, limits, prices and actions over the record of one country,
// without a window: the page binds its labels and sliders to these. Every action changes
// mGos[c] at once; the page then refreshes from the record.
//
// Scientists and soldiers cost 100 a head to train; their yearly upkeep is the count raised
// to 1.6 (scientists) and 1.8 (soldiers), as the yearly settlement charges it. Grain sells
// at the money-per-ton effect and is bought back at twice that. An effect of zero or less
// (a damaged save or a received record) gives limits of 0, never an endless slider.

#include <cstdint>
#include <string>

constexpr int32_t HirePrice = 100;
constexpr int32_t HireCap = 40000;

enum class THireKind { Scientists, Soldiers };

struct TEconomyFigures {
    int32_t Population = 0; // peasants + scientists + soldiers
    int32_t Peasants = 0;
    int32_t Scientists = 0;
    int32_t Soldiers = 0;
    int32_t Territory = 0;
    int64_t MaxPopulation = 0; // territory x people per square
    int32_t Money = 0;
    int64_t SownYield = 0; // the grain the sown land will bring
    int32_t Grain = 0;
    int64_t Growth = 0;        // expected growth of the population
    int64_t ScienceUpkeep = 0; // yearly cost of the scientists
    int64_t ArmyUpkeep = 0;    // yearly cost of the soldiers
    int64_t Balance = 0;       // grain income less both upkeeps
    // Slider maxima (every minimum is 0).
    int32_t SowMax = 0;
    int32_t BuyMax = 0;
    int32_t SellMax = 0;
    int32_t HireScientistsMax = 0;
    int32_t HireSoldiersMax = 0;
    int32_t DismissScientistsMax = 0;
    int32_t DismissSoldiersMax = 0;
    bool Unsown = false; // land that could still be sown: selling asks first
};

// The whole page of country c.
TEconomyFigures EconomyFigures(uint8_t c);

// Yearly upkeep of all scientists and soldiers that a country would have.
int64_t HireUpkeep(int64_t scientists, int64_t soldiers);

// The most people of that kind c can train this year: what the money buys, at most
// HireCap of the kind and at most the peasants, and no more than the grain income and the
// money left over can keep. Never below 0.
int32_t HiringLimit(uint8_t c, THireKind kind);

// The ">" button: the most, up to maximum, that c can train while the money left after
// the price still pays the upkeep; unlike HiringLimit it leaves out the grain income.
int32_t AffordableHires(uint8_t c, THireKind kind, int32_t maximum);

// Grain that sowing n squares uses; money that selling or buying n tons brings or costs.
int64_t SowGrain(uint8_t c, int32_t n);
int64_t SellPrice(uint8_t c, int32_t n);
int64_t BuyPrice(uint8_t c, int32_t n);

// Actions of the page, n being the slider's position.
void Sow(uint8_t c, int32_t n);
void SellGrain(uint8_t c, int32_t n);
// The money never goes below 0.
void BuyGrain(uint8_t c, int32_t n);
// False, changing nothing, when the price is beyond the money.
bool Train(uint8_t c, THireKind kind, int32_t n);
void Dismiss(uint8_t c, THireKind kind, int32_t n);

// The question asked before selling while land is unsown, the refusal of a training the
// money cannot pay, and the question before dismissing n.
std::string SellQuestion();
std::string NoMoneyText();
std::string DismissQuestion(THireKind kind, int32_t n);
