#include "screens/UselectMan.h"

#include "game/Ustart.h"
#include "platform/rtl/DateTime.h"

std::vector<THandOverRow> HandOverRows(int& Selected) {
    Selected = -1;
    std::vector<THandOverRow> rows;
    if (HumanPlayers <= 1 || GameMode != 3) return rows;
    rows.resize(HumanPlayers);
    for (int p = 1; p <= HumanPlayers; ++p)
        for (int a = 1; a <= GosCount; ++a) {
            if (mGos[a].Owner != uint32_t(p)) continue;
            rows[size_t(p - 1)] = {mGos[a].RulerName, FormatDateTime("tt", mGos[a].TimePlayed)};
            if (a == CurrentGos) Selected = p - 1;
        }
    return rows;
}
