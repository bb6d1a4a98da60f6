/*
 * Reads and changes the game's shared records for the borders page: mGos for countries, mTavrion
 * for commanders, and Squares for the map's regions. Orders go through three helpers kept in this
 * order. LeaveFront breaks a commander's old pairing, Displace evicts whoever holds the wanted
 * place, and Post writes both sides of the new pairing. Changes to fronts end with
 * ReturnUnledTroops. MoveTroops checks the country's soldier total after moving and undoes itself
 * on a mismatch.
 */
#include "screens/UmainBordersModel.h"

#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartNewGame.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text1251.h"
#include "screens/UmainTurn.h"

#include <algorithm>

namespace {

bool InGame(int a) {
    return a >= 1 && a <= GosCount;
}

// False without a map or for numbers outside the regions, so AreNeighbours only ever sees valid
// region numbers. Country numbers serve directly as region numbers.
bool Neighbours(uint8_t a, uint8_t b) {
    return Squares && a >= 1 && b >= 1 && a <= Squares->RegionCount() &&
           b <= Squares->RegionCount() && Squares->AreNeighbours(a, b);
}

// 0 without a map or for a number past the regions.
int32_t Territory(uint8_t a) {
    return Squares && a <= Squares->RegionCount() ? Squares->RegionSize(a) : 0;
}

// z leaves the front he holds.
void LeaveFront(uint8_t z) {
    TTavrionRec& t = mTavrion[z];
    // The front's holder is cleared only if it is still z, so a front taken over by another
    // commander keeps him.
    if (InGame(t.Front) && InGame(t.Owner) && mGos[t.Owner].Front[t.Front].Tavrion == z)
        mGos[t.Owner].Front[t.Front].Tavrion = 0;
    t.Front = 0;
}

// Every other commander of c that order `order` holds on front f (any front for f 0)
// leaves it and rests or trains.
void Displace(uint8_t c, uint8_t z, uint8_t order, uint8_t f) {
    // Walks OwnTavrions, which stops at 20 commanders.
    for (uint8_t other : OwnTavrions(c)) {
        TTavrionRec& t = mTavrion[other];
        if (other == z || t.Order != order || (f != 0 && t.Front != f)) continue;
        LeaveFront(other);
        AutoTavrionOrder(other);
    }
}

// z takes front f with the order.
void Post(uint8_t c, uint8_t z, uint8_t f, uint8_t order) {
    // Writes both sides without clearing anything; GiveOrder calls LeaveFront and Displace first.
    mTavrion[z].Front = f;
    mTavrion[z].Order = order;
    mGos[c].Front[f].Tavrion = z;
}

} // namespace

TOrderTexts LoadOrderTexts() {
    TOrderTexts t;
    t.Orders = {LangText(1169, "Оборона страны"_cp), LangText(1175, "Фронт: %s"_cp),
                LangText(1171, "Отдых"_cp), LangText(1172, "Обучение"_cp)};
    t.Titles = {LangText(1157, "Имя"_cp),        LangText(1158, "Возраст"_cp),
                LangText(1163, "Мастерство"_cp), LangText(1161, "Мораль"_cp),
                LangText(1159, "Скорость"_cp),   LangText(1160, "Отметка"_cp),
                LangText(1162, "Приказ"_cp),     LangText(1156, "Солдат"_cp)};
    t.Dismiss = LangText(1176, "Уволить"_cp);
    return t;
}

uint8_t MapViewMode(bool Normal, bool World) {
    // For example, only the world item checked gives 3.
    if (Normal) return World ? 4 : 1;
    return World ? 3 : 2;
}

std::vector<TCountryRow> CountryRows(uint8_t c) {
    auto row = [c](uint8_t a) {
        const TGosRec& g = mGos[a];
        return TCountryRow{a, a == c || Neighbours(c, a), g.Name, Territory(a), g.Pop()};
    };
    std::vector<TCountryRow> rows;
    const bool own = InGame(c);
    // The own row is added only for a country in the game, and the sort below skips it.
    if (own) rows.push_back(row(c));
    for (int a = 1; a <= GosCount; ++a)
        if (a != c && mGos[a].Alive && Neighbours(c, uint8_t(a))) rows.push_back(row(uint8_t(a)));
    // Equal sizes keep their order, as the bubble sort of the neighbours did.
    std::stable_sort(
        rows.begin() + (own ? 1 : 0), rows.end(),
        [](const TCountryRow& x, const TCountryRow& y) { return x.Territory > y.Territory; });
    // Non-neighbours follow unsorted, by country number.
    for (int a = 1; a <= GosCount; ++a)
        if (a != c && mGos[a].Alive && !Neighbours(c, uint8_t(a))) rows.push_back(row(uint8_t(a)));
    return rows;
}

int RelationFragment(uint8_t Relation) {
    // For example, 100 gives 0, 79 gives 1, 10 gives 4, and anything above 100 also gives 4.
    if (Relation >= 80 && Relation <= 100) return 0;
    if (Relation >= 60 && Relation < 80) return 1;
    if (Relation >= 40 && Relation < 60) return 2;
    if (Relation >= 20 && Relation < 40) return 3;
    return 4;
}

bool ShowRelationIcons() {
    return GameMode == 3 || (GameMode == 1 && PlayerGosCount() == 1);
}

std::vector<uint8_t> OwnTavrions(uint8_t c) {
    std::vector<uint8_t> list;
    if (c == 0) return list;
    // Stops at 20 entries even if more slots belong to c.
    for (int z = 1; z <= TavrionSlots && list.size() < 20; ++z)
        if (mTavrion[z].Owner == c) list.push_back(uint8_t(z));
    return list;
}

uint8_t TavrionAtRow(const std::vector<uint8_t>& List, int Row) {
    if (List.empty()) return 0;
    // With three commanders, row 0 gives the first and row 9 the third.
    return List[size_t(std::clamp(Row, 1, int(List.size())) - 1)];
}

std::string TavrionOrderText(uint8_t z, const TOrderTexts& Texts) {
    const TTavrionRec& t = mTavrion[z];
    switch (t.Order) {
    case 0:
    case 2:
    case 3:
        // For these orders the Orders index equals the order number.
        return Texts.Orders[t.Order];
    case 1:
        if (!InGame(t.Front)) return {};
        return FormatSafe(Texts.Orders[1], "Фронт: %s"_cp, {mGos[t.Front].Name});
    default:
        return {};
    }
}

int32_t TavrionSoldiers(uint8_t z) {
    const TTavrionRec& t = mTavrion[z];
    if (!InGame(t.Owner)) return 0;
    if (t.Order == 0) return mGos[t.Owner].FreeSoldiers;
    if (t.Order == 1 && InGame(t.Front) && mGos[t.Owner].Front[t.Front].Tavrion == z)
        return SoldiersOnBorder(t.Owner, t.Front);
    return 0;
}

void AutoTavrionOrder(uint8_t z) {
    TTavrionRec& t = mTavrion[z];
    // Morale 70 and skill 75 give rest (2). Morale 90 and skill 60 give training (3). Morale 80
    // and skill 70 match neither test, so morale below 100 gives rest. Morale 100 with skill 70
    // gives training.
    if (t.Morale < 80 && t.Skill >= 71)
        t.Order = 2;
    else if (t.Morale >= 81 && t.Skill < 70)
        t.Order = 3;
    else
        t.Order = t.Morale != 100 ? 2 : 3;
}

std::vector<TOrderItem> OrderMenu(uint8_t c, uint8_t z, const TOrderTexts& Texts) {
    const TTavrionRec& t = mTavrion[z];
    std::vector<TOrderItem> items = {{Texts.Orders[2], RestTag, t.Order == 2},
                                     {Texts.Orders[3], TrainingTag, t.Order == 3},
                                     {Texts.Orders[0], HomeTag, t.Order == 0},
                                     {"-", 0, false}};
    for (int b = 1; b <= GosCount; ++b)
        if (b != c && mGos[b].Alive && Neighbours(c, uint8_t(b)))
            items.push_back({FormatSafe(Texts.Orders[1], "Фронт: %s"_cp, {mGos[b].Name}),
                             FrontTag + b, t.Order == 1 && t.Front == b});
    items.push_back({"-", 0, false});
    items.push_back({Texts.Dismiss, DismissTag, false});
    return items;
}

void GiveOrder(uint8_t c, uint8_t z, int Tag) {
    // Tag 8 decodes to front 3. The own country and numbers outside the game are rejected.
    const bool front = Tag > FrontTag && InGame(Tag - FrontTag) && Tag - FrontTag != c;
    if (Tag != RestTag && Tag != TrainingTag && Tag != HomeTag && !front) return;
    // Leaving first, then ReturnUnledTroops, brings back soldiers of the old front before the new
    // place is taken.
    LeaveFront(z);
    ReturnUnledTroops(c);
    if (Tag == RestTag) {
        mTavrion[z].Order = 2;
    } else if (Tag == TrainingTag) {
        mTavrion[z].Order = 3;
    } else if (Tag == HomeTag) {
        // One commander defends home.
        Displace(c, z, 0, 0);
        Post(c, z, c, 0);
    } else {
        // One commander per front.
        const uint8_t b = uint8_t(Tag - FrontTag);
        Displace(c, z, 1, b);
        Post(c, z, b, 1);
    }
}

void DismissTavrion(uint8_t c, uint8_t z) {
    LeaveFront(z);
    mTavrion[z].Order = 2;
    NewTavrion(z);
    // The count never goes below 0.
    if (mGos[c].TavrionCount > 0) --mGos[c].TavrionCount;
    ReturnUnledTroops(c);
}

void AllRest(uint8_t c) {
    // Clears the holder of every front of c, not only fronts of the commanders listed below.
    for (int b = 1; b <= GosCount; ++b)
        mGos[c].Front[b].Tavrion = 0;
    for (uint8_t z : OwnTavrions(c)) {
        mTavrion[z].Front = 0;
        mTavrion[z].Order = 2;
    }
    ReturnUnledTroops(c);
}

TArmySlider ArmySlider(uint8_t c, uint8_t z) {
    if (z == 0) return {};
    const TTavrionRec& t = mTavrion[z];
    // A home defender (Front equal to c) gets no slider.
    if (t.Order != 1 || !InGame(t.Front) || t.Front == c) return {};
    const int32_t posted = SoldiersOnBorder(c, t.Front);
    // Summed in 64 bits so a large reserve cannot overflow, then capped at INT32_MAX.
    const int64_t max = int64_t(posted) + mGos[c].FreeSoldiers;
    return {true, t.Front, int32_t(std::min<int64_t>(max, INT32_MAX)), posted};
}

bool MoveTroops(uint8_t c, uint8_t f, int32_t Max, int32_t Position) {
    if (!InGame(f)) return false;
    TGosRec& g = mGos[c];
    // Troop type 1 gets back what it held, not the front's total over every type, which
    // would count the other types twice.
    const int32_t free = g.FreeSoldiers;
    const int32_t posted = g.Front[f].Troops[1];
    // Position soldiers go to the front and the remainder of Max to the reserve.
    g.FreeSoldiers = Max - Position;
    g.Front[f].Troops[1] = Position;
    int64_t total = g.FreeSoldiers;
    for (int b = 1; b <= GosCount; ++b)
        total += SoldiersOnBorder(c, uint8_t(b));
    // The new free reserve plus every front's soldiers must equal the country's soldiers.
    // Otherwise both values are restored.
    if (total == g.Soldiers) return true;
    g.FreeSoldiers = free;
    g.Front[f].Troops[1] = posted;
    return false;
}
