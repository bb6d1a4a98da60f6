#include "game/UstartCheck.h"

#include "game/GameUi.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartNewGame.h"
#include "game/aTavrionClasses.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text1251.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t clBlue = 0xFF0000;

const std::string kDefault3200 = "В связи с изменением границы, Ваш таврион %s остался не у дел, "
                                 "и был с почётом отправлен на заслуженный отдых"_cp;

// Country a's soldiers: every negative count on its fronts is told; false when its total
// disagrees with what is free and posted.
bool SoldiersAgree(int a, const std::string& caption, std::vector<std::string>& reports) {
    const TGosRec& g = mGos[a];
    int64_t posted = 0;
    for (int b = 1; b <= GosCount; ++b)
        for (int t = 1; t <= TroopTypeCount; ++t) {
            const int32_t n = g.Front[b].Troops[t];
            if (n < 0)
                reports.push_back("У гос-ва "_cp + g.Name + " количество солдат на границе с "_cp +
                                  mGos[b].Name + "отрицательное"_cp);
            posted += n;
        }
    if (g.Soldiers == g.FreeSoldiers + posted) return true;
    reports.push_back(caption + " " + g.Name + " количество солдат не сходится"_cp +
                      IntToStr(g.Soldiers) + " " + IntToStr(g.FreeSoldiers + posted) + " " +
                      IntToStr(posted));
    return false;
}

void PeopleNotNegative(int a, std::vector<std::string>& reports) {
    const TGosRec& g = mGos[a];
    if (g.Peasants < 0)
        reports.push_back("У гос-ва "_cp + g.Name + " количество крестьян отрицательное"_cp);
    if (g.FreeScientists < 0)
        reports.push_back("У гос-ва "_cp + g.Name +
                          " количество свободных ученых отрицательное"_cp);
}

// Every commander posted on one of country a's fronts holds that front.
bool PostingsAgree(int a, const std::string& caption, std::vector<std::string>& reports) {
    bool agree = true;
    for (int b = 1; b <= GosCount; ++b) {
        const TFrontRec& front = mGos[a].Front[b];
        if (front.Tavrion == 0 || (front.Border == 0 && b != a)) continue;
        if (mTavrion[front.Tavrion].Front == b) continue;
        reports.push_back(caption + " " + "У гос-ва "_cp + mGos[a].Name + " на границе с"_cp +
                          mGos[b].Name +
                          " таврион стоит, а у тавриона инф. о границе не хватает !"_cp +
                          " фронт номер "_cp + IntToStr(mTavrion[front.Tavrion].Front));
        agree = false;
    }
    return agree;
}

// Whether the check clearly finds nothing: every country's soldiers add up, no count it
// tells of is negative, and every posted commander holds his front. The check runs after
// every step of a computer player's year and every round of a battle, so this pass reads
// the records straight, in one sweep, with the number of troop types fixed while compiling;
// only a state it does not pass goes through the steps that write the reports. Its sums are
// of 32 bits: a count of 2^24 or more is left to those steps, which count in 64 bits.
template <int Types>
bool ClearlySound() {
    // The first four troop types of a front are read as one vector, lane t + 1 for type t,
    // the lanes past the types in use masked out; a fifth type is added on its own.
    using TLanes = uint32_t __attribute__((vector_size(16)));
    constexpr TLanes inUse = {Types > 0 ? ~0u : 0, Types > 1 ? ~0u : 0, Types > 2 ? ~0u : 0,
                              Types > 3 ? ~0u : 0};
    const int count = std::min<int>(GosCount, MaxGos);
    for (int a = 1; a <= count; ++a) {
        const TGosRec& g = mGos[a];
        TLanes posted = {}, bits = {};
        uint32_t fifth = 0;
        const TFrontRec* const fronts = g.Front.begin();
        for (const TFrontRec* front = fronts; front != fronts + count; ++front) {
            const int32_t* troops = front->Troops.begin();
            TLanes first4;
            std::memcpy(&first4, troops, sizeof first4);
            first4 &= inUse;
            posted += first4;
            bits |= first4;
            if constexpr (Types > 4) {
                posted[0] += uint32_t(troops[4]);
                fifth |= uint32_t(troops[4]);
            }
            if (front->Tavrion == 0) continue;
            const int b = int(front - fronts) + 1;
            if ((front->Border != 0 || b == a) && mTavrion[front->Tavrion].Front != b) return false;
        }
        if ((g.Peasants | g.FreeScientists) < 0) return false;
        // Without a negative count or one of 2^24 or more, the sums of at most 40 counts a lane
        // and of the four lanes are exact.
        if ((bits[0] | bits[1] | bits[2] | bits[3] | fifth) >= 1u << 24) return false;
        const uint32_t sum = posted[0] + posted[1] + posted[2] + posted[3];
        if (g.Soldiers != int64_t(g.FreeSoldiers) + sum) return false;
    }
    return true;
}

bool ClearlySound() {
    switch (std::min<int>(TroopTypeCount, MaxTroopTypes)) {
    case 0:
        return ClearlySound<0>();
    case 1:
        return ClearlySound<1>();
    case 2:
        return ClearlySound<2>();
    case 3:
        return ClearlySound<3>();
    case 4:
        return ClearlySound<4>();
    default:
        return ClearlySound<5>();
    }
}

} // namespace

TStateFindings FindStateFaults(const std::string& caption) {
    TStateFindings found;
    if (ClearlySound()) return found;
    // The first country whose soldiers do not add up ends their count.
    for (int a = 1; a <= GosCount && !found.Fault; ++a)
        found.Fault = !SoldiersAgree(a, caption, found.Reports);
    for (int a = 1; a <= GosCount; ++a)
        PeopleNotNegative(a, found.Reports);
    for (int a = 1; a <= GosCount; ++a)
        if (!PostingsAgree(a, caption, found.Reports)) found.Fault = true;
    return found;
}

void CheckState(const std::string& caption) {
    if (GameMode == 2) return;
    const TStateFindings found = FindStateFaults(caption);
    for (const std::string& report : found.Reports)
        GameUi().ShowMessage(report);
    if (!found.Fault) return;
    GameUi().ShowMessage(
        LangText(3121, "Блок предупреждения ошибок закрывает программу. Просьба при повторении "
                       "ошибки связаться с разработчиком"_cp));
    // Ended here rather than by an exception, which a handler on the way out could catch
    // and go on with the year.
    std::fflush(nullptr);
    std::_Exit(StateFaultExitCode);
}

void CheckFronts() {
    CheckState("до chek Front");
    for (int a = 1; a <= GosCount; ++a) {
        TGosRec& g = mGos[a];
        g.FrontCount = 0;
        g.Square = Squares->RegionSize(uint8_t(a));
        for (int b = 1; b <= GosCount; ++b) {
            const bool border = Squares->AreNeighbours(uint8_t(a), uint8_t(b));
            g.Front[b].Border = border ? 1 : 0;
            if (border) ++g.FrontCount;
        }
    }
    GosInPlay = 0;
    for (int a = 1; a <= GosCount; ++a)
        if (mGos[a].Alive != 0) ++GosInPlay;
    for (int z = 1; z <= TavrionSlots; ++z) {
        TTavrionRec& t = mTavrion[z];
        // A free slot (the candidate from the people between battles) holds no front.
        if (t.Front == 0 || t.Owner < 1 || t.Owner > GosCount || t.Front > GosCount) continue;
        TFrontRec& front = mGos[t.Owner].Front[t.Front];
        if (front.Border != 0 || t.Front == t.Owner) continue;
        if (front.Tavrion == z) front.Tavrion = 0;
        t.Front = 0;
        t.Order = 2;
        MesText = FormatSafe(LangText(3200, kDefault3200), kDefault3200, {t.Name});
        AddMessage(1, t.Owner, clBlue, MesText);
    }
    for (int a = 1; a <= GosCount; ++a) {
        TGosRec& g = mGos[a];
        if (g.Alive == 0) continue;
        for (int b = 1; b <= GosCount; ++b) {
            if (b == a || g.Front[b].Border != 0) continue;
            for (int t = 1; t <= TroopTypeCount; ++t) {
                int32_t& troops = g.Front[b].Troops[t];
                if (troops > 0) {
                    g.FreeSoldiers += troops;
                    troops = 0;
                }
            }
        }
    }
    CheckState("после chek Front");
}

namespace {

std::string CountryFault(int a, const std::string& what) {
    return "country " + std::to_string(a) + ": " + what;
}

std::string CountryOutOfRange(int a) {
    const TGosRec& g = mGos[a];
    if (g.Alive > 1) return CountryFault(a, "alive flag");
    if (g.AiType < 1 || g.AiType > 3) return CountryFault(a, "computer-player type");
    if (g.Peasants < 0 || g.Scientists < 0 || g.Soldiers < 0 || g.FreeSoldiers < 0 ||
        g.FreeScientists < 0)
        return CountryFault(a, "negative count of people");
    if (!std::isfinite(g.TimePlayed) || g.TimePlayed < 0) return CountryFault(a, "time played");
    for (const TScienceRec& branch : g.Science) {
        if (branch.Scientists < 0 || branch.Level < 0) return CountryFault(a, "science branch");
        if (!std::isfinite(branch.Effect) || !std::isfinite(branch.Step))
            return CountryFault(a, "science effect");
    }
    for (int b = 1; b <= GosCount; ++b) {
        if (g.Relation[b] > 100) return CountryFault(a, "relation");
        for (int t = 1; t <= MaxTroopTypes; ++t)
            if (g.Front[b].Troops[t] < 0) return CountryFault(a, "negative troops");
        const uint8_t z = g.Front[b].Tavrion;
        if (z != 0 && (mTavrion[z].Owner != a || mTavrion[z].Front != b))
            return CountryFault(a, "front names a commander who does not hold it");
    }
    for (int y = 1; y < YearIndex; ++y) {
        const TStatRec& stat = mStat[a][y];
        if (stat.Square > MapSize * MapSize || stat.Peasants > uint32_t(INT32_MAX))
            return CountryFault(a, "statistic of year " + std::to_string(y));
    }
    return {};
}

std::string CommanderOutOfRange(int z) {
    const TTavrionRec& t = mTavrion[z];
    const std::string who = "commander " + std::to_string(z) + ": ";
    if (t.Id != z) return who + "slot number";
    if (t.Skill > 100 || t.Morale > 100 || t.Order > 3) return who + "skill, morale or order";
    // Country a owns the slots a, a + 20, ..., a + 180; nobody owns slot 201 between battles.
    if (t.Owner != 0 &&
        (t.Owner > GosCount || z == TavrionSlots || (z - 1) % MaxGos + 1 != t.Owner))
        return who + "owner";
    if (t.Front != 0 &&
        (t.Owner == 0 || t.Front > GosCount || mGos[t.Owner].Front[t.Front].Tavrion != z))
        return who + "front";
    return {};
}

// What every record's fields allow, the state check apart.
std::string RecordsOutOfRange() {
    if (!std::isfinite(ScienceCostStep)) return "science cost step";
    for (int a = 1; a <= GosCount; ++a)
        if (std::string fault = CountryOutOfRange(a); !fault.empty()) return fault;
    for (int z = 1; z <= TavrionSlots; ++z)
        if (std::string fault = CommanderOutOfRange(z); !fault.empty()) return fault;
    return {};
}

std::string StateCheckFinding(const std::vector<std::string>& reports) {
    return reports.empty() ? std::string() : "state check: " + reports.front();
}

} // namespace

std::string UnsoundLoadedState() {
    if (std::string fault = StateCheckFinding(FindStateFaults("").Reports); !fault.empty())
        return fault;
    return RecordsOutOfRange();
}

std::string UnsoundCountry(int a) {
    std::vector<std::string> reports;
    SoldiersAgree(a, "", reports);
    PeopleNotNegative(a, reports);
    PostingsAgree(a, "", reports);
    if (std::string fault = StateCheckFinding(reports); !fault.empty()) return fault;
    if (std::string fault = CountryOutOfRange(a); !fault.empty()) return fault;
    for (int z = a; z < TavrionSlots; z += MaxGos)
        if (std::string fault = CommanderOutOfRange(z); !fault.empty()) return fault;
    return {};
}

std::string UnsoundViewedState(int own) {
    if (std::string fault = UnsoundCountry(own); !fault.empty()) return fault;
    return RecordsOutOfRange();
}
