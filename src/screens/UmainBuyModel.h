#pragma once
// The commander purchase page's rules over the game records, without a window: the price
// of a profile, the limits and the purchase itself.
//
// A country keeps at most ten commanders, and no more than two beyond its fronts with a
// border. A commander takes the first free one of the country's own slots (c, c + 20, ...,
// c + 180); the slot is found before anything is charged, so a purchase that cannot find
// one changes nothing. The new commander trains and holds no front.

#include <cstdint>
#include <optional>
#include <string>

constexpr int MaxOwnTavrions = 10;

// What the four sliders choose.
struct TTavrionProfile {
    int32_t Age = 15;
    int32_t Skill = 1;
    int32_t Wit = 2;
    int32_t Speed = 1;
};

enum class TBuyRefusal { None, TooMany, FewFronts, NoMoney, NoSlot };

// The first of c's slots that nobody owns; 0 when all are taken.
uint8_t FreeTavrionSlot(uint8_t c);

// Buys a commander of the profile for c and returns the slot in Slot. Name, when given,
// replaces the slot's generated name (cut to 13 characters). A refusal changes nothing.
TBuyRefusal PurchaseTavrion(uint8_t c, const TTavrionProfile& Profile,
                            const std::optional<std::string>& Name, uint8_t& Slot);

// The message of a refusal.
std::string RefusalText(TBuyRefusal Refusal);
