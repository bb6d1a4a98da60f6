#pragma once
// The borders page's rules over the game records, without a window: the map menu's view
// mode, the countries the page lists, the relation icons, a country's commanders with the
// texts of their orders, the orders themselves and the troops the army slider moves between
// the free reserve and a front. The page binds its grids, menus and slider to these.
//
// Every order keeps the records' pairing: a commander who holds front f is the commander
// of front f, and one commander at most holds each front. A commander who gets a new order
// first leaves the front he held; one displaced by another's order rests or trains by
// AutoTavrionOrder. Numbers out of range (an order above 3, a front outside the game, from
// a damaged save or a peer) give empty texts and no troops, never an index fault.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The texts of the orders and of the commanders grid's titles, read from the language.
struct TOrderTexts {
    // Home defence, front ("%s": the opponent's name), rest, training.
    std::array<std::string, 4> Orders;
    // The commanders grid's column titles.
    std::array<std::string, 8> Titles;
    std::string Dismiss;
};
TOrderTexts LoadOrderTexts();

// The map menu's two check items as the painters' view mode: normal only 1, both 4,
// world only 3, neither 2.
uint8_t MapViewMode(bool Normal, bool World);

// One line of the countries grid.
struct TCountryRow {
    uint8_t Gos = 0;
    bool Known = false; // the country itself or a neighbour
    std::string Name;
    int32_t Territory = 0;
    int32_t Population = 0;
};
// Country c first, then its live neighbours by territory, largest first (equal sizes in
// country order), then the other live countries in country order.
std::vector<TCountryRow> CountryRows(uint8_t c);

// The icon-strip fragment for a relation: 80..100 -> 0, 60..79 -> 1, 40..59 -> 2,
// 20..39 -> 3, anything else 4.
int RelationFragment(uint8_t Relation);
// Relation icons show in a local game, and in a hosted network game with one human country.
bool ShowRelationIcons();

// The slots of c's commanders in slot order, at most 20.
std::vector<uint8_t> OwnTavrions(uint8_t c);
// The commander at a grid row (1-based) of the list; a row beyond the list is taken as
// its last, one before it as its first; 0 for an empty list.
uint8_t TavrionAtRow(const std::vector<uint8_t>& List, int Row);

// "Home defence", "Front: <opponent>", "Rest" or "Training"; empty for an order outside
// 0..3 or a front outside the game.
std::string TavrionOrderText(uint8_t z, const TOrderTexts& Texts);
// Home defence: the owner's free soldiers; on a front he holds: the soldiers there; else 0.
int32_t TavrionSoldiers(uint8_t z);

// A displaced commander rests or trains by his morale and skill.
void AutoTavrionOrder(uint8_t z);

// The tags of the order menu's items; a front order's tag is FrontTag + the opponent.
enum : int { RestTag = 1, TrainingTag = 2, HomeTag = 3, DismissTag = 4, FrontTag = 5 };
struct TOrderItem {
    std::string Caption; // "-" for a separator
    int Tag = 0;
    bool Default = false; // the commander's present order
};
// Rest, training, home defence, a separator, a front against each live neighbour, a
// separator, dismiss.
std::vector<TOrderItem> OrderMenu(uint8_t c, uint8_t z, const TOrderTexts& Texts);

// Gives commander z of c the order of a menu tag other than DismissTag. Home defence and
// a front take the place from whoever held it. Unknown tags and fronts change nothing.
void GiveOrder(uint8_t c, uint8_t z, int Tag);
// Takes z off his front and returns the slot to the market; c has one commander less.
void DismissTavrion(uint8_t c, uint8_t z);
// Every commander of c leaves his front and rests.
void AllRest(uint8_t c);

// The army slider of a commander attacking on front f: range 0..Max, at Position.
struct TArmySlider {
    bool Shown = false;
    uint8_t Front = 0;
    int32_t Max = 0;
    int32_t Position = 0;
};
// Shown only for an attacking commander on a front of the game.
TArmySlider ArmySlider(uint8_t c, uint8_t z);
// Puts Position soldiers on front f (troop type 1) and the rest of Max into the free
// reserve; when the country's soldiers would no longer add up (other troop types on the
// front), puts both back as they were and returns false.
bool MoveTroops(uint8_t c, uint8_t f, int32_t Max, int32_t Position);
