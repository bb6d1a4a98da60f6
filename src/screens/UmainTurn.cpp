/*
 * Keeps the main window's turn globals and the window-free helpers of its turn loop. These cover
 * counts of live and human countries over mGos, the current country's neighbour flags, save file
 * names built from ruler names, a turn clock stepped one second at a time with its limit and
 * status-bar text, and the return of unled troops. The helpers read game globals such as mGos,
 * GosCount and TurnLimit directly; only BuildNeighbourFlags and ReturnUnledTroops write shared
 * state.
 */
#include "screens/UmainTurn.h"

#include "game/Ustart.h"
#include "game/UstartNewGame.h"
#include "game/UstartSave.h"
#include "net/NetLobby.h"
#include "net/NetPlay.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text1251.h"

#include <algorithm>
#include <vector>

uint8_t NewTurn = 0;
uint8_t CloseReason = CloseExit;
TDateTime TurnClock = 0;
bool AutoPass = false;
std::array<uint8_t, 21> NeighbourFlags{};

int LiveGosCount() {
    int n = 0;
    for (int a = 1; a <= GosCount; ++a)
        if (mGos[a].Alive) ++n;
    return n;
}

int PlayerGosCount() {
    int n = 0;
    for (int a = 1; a <= GosCount; ++a)
        if (mGos[a].Alive && mGos[a].Owner != 0) ++n;
    return n;
}

int FindSessionPlayer(const std::string& Name) {
    if (!GameSession) return -1;
    for (int i = 0; i < GameSession->Players().Count(); ++i)
        if (SameName(GameSession->Players().GetPlayer(i)->Name, Name)) return i;
    return -1;
}

void BuildNeighbourFlags(uint8_t c) {
    // Cleared first so an early return leaves no flags from an earlier country.
    NeighbourFlags.fill(0);
    if (!Squares) return;
    const int count = std::min<int>(GosCount, Squares->RegionCount());
    if (c < 1 || c > count) return;
    for (int a = 1; a <= count; ++a)
        if (a != c) NeighbourFlags[a] = Squares->AreNeighbours(c, uint8_t(a)) ? 1 : 0;
    NeighbourFlags[c] = 1;
}

std::string SafeFileNamePart(std::string name) {
    for (char& ch : name)
        if (ch == '/' || ch == '\\' || ch == ':') ch = '_';
    // Each ".." found loses its first dot and the search resumes at that spot, so "..." becomes
    // "__.".
    for (size_t i = name.find(".."); i != std::string::npos; i = name.find("..", i))
        name[i] = '_';
    return name;
}

std::string AutosaveName() {
    std::vector<std::string> names;
    for (int a = 1; a <= GosCount; ++a)
        if (mGos[a].Alive && mGos[a].Owner != 0 && !mGos[a].RulerName.empty())
            names.push_back(SafeFileNamePart(mGos[a].RulerName.substr(0, NameLength)));
    // The sort is stable, so names equal apart from case keep their country order.
    std::stable_sort(names.begin(), names.end(), [](const std::string& x, const std::string& y) {
        return AnsiCompareText(x, y) < 0;
    });
    std::string result = "autosave";
    for (const std::string& n : names)
        result += "_" + n;
    return result;
}

bool AutosaveAllowed() {
    return DiffLevel != 2 && GameMode != 2;
}

std::string AutosaveFileName() {
    return SaveFolder() + (GameMode == 3 ? std::string("autosave") : AutosaveName()) + ".tav";
}

std::string ManualSaveName() {
    const std::string ruler =
        CurrentGos >= 1 && CurrentGos <= MaxGos ? mGos[CurrentGos].RulerName : "";
    return Format("%s%s_%d", {SaveFolder(), SafeFileNamePart(ruler), int(YearIndex)});
}

TDateTime TickTurnClock(TDateTime clock) {
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(clock, h, m, s, ms);
    if (s < 59)
        ++s;
    else if (m < 59) {
        s = 0;
        ++m;
    } else if (h < 23) {
        s = 0;
        m = 0;
        ++h;
    }
    // At 23:59:59 no branch runs, and the same time comes back.
    return EncodeTime(h, m, s, ms);
}

int ClockMinutes(TDateTime clock) {
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(clock, h, m, s, ms);
    return m;
}

int ClockSeconds(TDateTime clock) {
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(clock, h, m, s, ms);
    return s;
}

bool TurnLimitReached(TDateTime clock) {
    // Only the minutes are compared, so a limit of 5 holds for the whole minute from 0:05:00 to
    // 0:05:59; a limit of 0 never ends a turn.
    return TurnLimit != 0 && ClockMinutes(clock) == TurnLimit;
}

int32_t StatusSeconds(TDateTime clock, bool network) {
    const int32_t spent = ClockMinutes(clock) * 60 + ClockSeconds(clock);
    if (!network || TurnLimit == 0) return spent;
    // Example: a 3-minute limit with 2:10 spent shows 180 - 130 = 50 seconds.
    return std::max(TurnLimit * 60 - spent, 0);
}

TStatusClock StatusClock(int32_t seconds, bool network) {
    const int32_t m = seconds / 60, s = seconds - 60 * m;
    const bool blinking = network && m == 0 && s <= 30;
    // Example: 25 seconds in a network game gives 0:25 with Lowered false, as 25 is odd.
    return {Format("%d:%.2d", {m, s}), !blinking || s % 2 == 0};
}

std::string MoneyPanelText(uint8_t c) {
    return Format("%d $", {mGos[c].Money});
}

std::string SciencePanelText(uint8_t c) {
    const auto& sc = mGos[c].Science;
    return Format("%d:%d:%d:%d:%d:%d",
                  {sc[0].Level, sc[1].Level, sc[2].Level, sc[3].Level, sc[4].Level, sc[5].Level});
}

void ReturnUnledTroops(uint8_t c) {
    TGosRec& g = mGos[c];
    // Clamped so a larger type count cannot index past MaxTroopTypes.
    const int types = std::clamp<int>(TroopTypeCount, 0, MaxTroopTypes);
    for (int b = 1; b <= GosCount; ++b) {
        TFrontRec& f = g.Front[b];
        const uint8_t z = f.Tavrion;
        // A zero or out-of-range commander slot counts as unled.
        if (z != 0 && z <= TavrionSlots && mTavrion[z].Order == 1) continue;
        for (int t = 1; t <= types; ++t) {
            g.FreeSoldiers += f.Troops[t];
            f.Troops[t] = 0;
        }
    }
}
