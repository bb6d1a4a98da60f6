/*
 * Sets up a new game in the shared globals. NewGame fixes the settings, builds the map (in
 * balanced mode it retries until every region has enough neighbours), gives each country start
 * values from its share of the map and resets each commander slot. TakeSeats then chooses the
 * human seats, lets each human pick a country through its callback and marks a country alive for
 * each computer seat. PlaySeatedGame then starts the year loop. All draws use the shared Random
 * generator, so the order of these calls decides which game a seed gives.
 */
#include "game/UstartNewGame.h"

#include "game/Uproc.h"
#include "game/UstartCheck.h"
#include "game/UstartYear.h"
#include "game/aTavrionClasses.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/Text1251.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Start Effect and per-level Step of one science branch. kScienceStart is indexed by the branch
// itself, so its rows must follow the order Den..Res.
struct TScienceStart {
    float Effect;
    float Step;
};

constexpr TScienceStart kScienceStart[6] = {
    {1.0f, 0.07f},   // Den: people per square
    {3.0f, 0.2f},    // Gro: growth in percent a year
    {1.0f, 0.05f},   // Agr: grain per sown square
    {10.0f, 0.5f},   // Fin: money per ton of grain
    {100.0f, 10.0f}, // Mil: soldier strength
    {1.0f, 0.1f},    // Res: progress per scientist
};

// Resetting first frees the old map before the new one is allocated.
void BuildMap() {
    Squares.reset();
    Squares = std::make_unique<TSquares>(MapSize, MapSize, 0, GosCount);
    Squares->Generate();
}

bool EveryRegionHasNeighbours(int least) {
    for (uint8_t r = 1; r <= GosCount; ++r)
        if (Squares->NeighbourCount(r) < least) return false;
    return true;
}

// Returns the first passing try with Success and Try set. When every try fails, Success stays
// false and the last failed map stays in place.
TMapResult BuildBalancedMap(const TNewGameOptions& options, const std::function<void()>& onMapTry) {
    TMapResult result;
    for (int attempt = 1; attempt <= options.Tries; ++attempt) {
        BuildMap();
        if (onMapTry) onMapTry();
        if (EveryRegionHasNeighbours(options.MinNeighbours)) {
            result.Success = true;
            result.Try = attempt;
            return result;
        }
        // Every failed try draws its pause, the last one too.
        std::this_thread::sleep_for(std::chrono::milliseconds(Random(500) + 100));
    }
    return result;
}

// Example with MapSize 100 and 20 countries: share 500, people Round(500/1.1) = 455, grain 910,
// cost 100, ScienceCostStep 20. With 10 countries share is 1000, and cost 200 is over 100, so it
// becomes Trunc(200/3 + 100) = 166. All countries get one share, so each write of ScienceCostStep
// stores the same value.
void SetUpCountry(uint8_t a, long double share) {
    TGosRec& g = mGos[a];
    // This is read before g is reset. Countries are set up in ascending order, so country a-1
    // already has its new type, and the types cycle 1, 2, 3 on from the first country's draw.
    const int32_t previousType = a > 1 ? mGos[a - 1].AiType : 0;
    g = TGosRec{};
    g.Square = Squares->RegionSize(a);
    g.Name = LangText(1110 + a, "Ошибка"_cp).substr(0, NameLength);
    g.AiType = a == 1 ? Random(3) + 1 : previousType % 3 + 1;
    const int32_t people = int32_t(Round(share / 1.1L));
    g.Grain = 2 * people;
    g.Peasants = people;
    for (int b = 1; b <= GosCount; ++b)
        g.Relation[b] = 100;
    int32_t cost = int32_t(Trunc(share / 5.0L));
    if (cost > 100) cost = int32_t(Trunc(cost / 3.0L + 100.0L));
    ScienceCostStep = float(cost / 5.0L);
    for (int s = Den; s <= Res; ++s) {
        TScienceRec& branch = g.Science[s];
        branch.Cost = cost;
        branch.Effect = kScienceStart[s].Effect;
        branch.Step = kScienceStart[s].Step;
    }
}

} // namespace

void SetDiffLevel(int itemIndex) {
    DiffLevel = itemIndex >= 0 && itemIndex <= 2 ? uint8_t(itemIndex) : 0;
    switch (DiffLevel) {
    case 0:
        MesText = LangText(3502, "Тренировочная игра"_cp);
        break;
    case 1:
        MesText = LangText(3500, "Нормальная игра"_cp);
        break;
    default:
        MesText = LangText(3501, "Профессиональная игра"_cp);
        break;
    }
}

TMapResult NewGame(const TNewGameOptions& options, const std::function<void()>& onMapTry) {
    GameGuid = CreateGUID();
    GameInLeague = LeagueGame;
    GosCount = options.GosCount;
    MapSize = GameMode == 3 && DiffLevel == 2 ? ExpertMapSize : options.MapSize;
    TMapResult result;
    if (options.Balanced)
        result = BuildBalancedMap(options, onMapTry);
    else
        BuildMap();
    const long double share = (long double)MapSize * MapSize / GosCount;
    for (uint8_t a = 1; a <= MaxGos; ++a) {
        if (a <= GosCount)
            SetUpCountry(a, share);
        else
            mGos[a] = TGosRec{}; // nothing of an earlier, larger game stays behind
    }
    for (int z = 1; z <= TavrionSlots; ++z) {
        // Front is cleared first so that NewTavrion does not unlink the commander from a front of
        // a country that has just been reset.
        mTavrion[z].Front = 0;
        NewTavrion(z);
    }
    GameLog.clear();
    MessageQueue.Clear();
    YearIndex = 1;
    return result;
}

void NewTavrion(int z) {
    TTavrionRec& t = mTavrion[z];
    if (t.Front != 0 && t.Owner != 0) mGos[t.Owner].Front[t.Front].Tavrion = 0;
    t.Id = uint8_t(z);
    t.Front = 0;
    t.Owner = 0;
    t.Order = 2;
    t.Speed = 1;
    t.Morale = 100;
    t.Skill = 0;
    // Draws: the years over 60, then one or two halving draws.
    int32_t extra = Random(40);
    // Example with extra 39: the first half-chance divides it by 3 (lifespan 73), the second by 2
    // (79), otherwise it stays (99).
    if (Random() < 0.5)
        extra = extra / 3;
    else if (Random() < 0.5)
        extra = extra / 2;
    t.Lifespan = uint8_t(60 + extra);
    // z = 1 gives TavrionNames[0] + "1", z = 20 gives TavrionNames[0] + "0", and z = 21 gives
    // TavrionNames[1] + "1".
    t.Name = (TavrionNames[size_t((z - 1) / 20)] + IntToStr(z % 20)).substr(0, NameLength);
}

std::vector<bool> DrawHumanSeats(uint8_t humans) {
    std::vector<bool> human(size_t(GosCount) + 1, false);
    // There are no more seats than countries.
    if (humans > GosCount) humans = GosCount;
    if (humans <= 1) {
        for (int seat = 1; seat <= humans; ++seat)
            human[size_t(seat)] = true;
        return human;
    }
    // The seat is drawn below a bound that is itself drawn, so low seats come up more often. With
    // 20 countries, seat 1 can follow any inner draw, but seat 20 needs the largest one. A seat
    // already taken is drawn again.
    for (int p = 1; p <= humans; ++p) {
        int seat;
        do
            seat = Random(Random(GosCount) + 1) + 1;
        while (human[size_t(seat)]);
        human[size_t(seat)] = true;
    }
    return human;
}

// Humans are numbered in seat order, and CurrentPlayerName holds that number while the callback
// runs.
bool TakeSeats(uint8_t humans, const std::function<bool(uint8_t player)>& chooseCountry) {
    SaveCount = 0;
    HumanPlayers = std::min(humans, GosCount);
    const std::vector<bool> human = DrawHumanSeats(humans);
    uint8_t player = 0;
    for (int seat = 1; seat <= GosCount; ++seat) {
        if (human[size_t(seat)]) {
            ++player;
            CurrentPlayerName = IntToStr(player);
            if (!chooseCountry(player)) return false;
            continue;
        }
        // Without this check, the draw below would never end once every country is alive.
        bool anyFree = false;
        for (int a = 1; a <= GosCount; ++a)
            anyFree |= mGos[a].Alive == 0;
        if (!anyFree) continue;
        int k;
        do
            k = Random(GosCount) + 1;
        while (mGos[k].Alive != 0);
        mGos[k].Alive = 1;
    }
    return true;
}

void PlaySeatedGame() {
    CheckFronts();
    ResumePlayer = 1;
    RunGame();
}
