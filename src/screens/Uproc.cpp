#include "screens/Uproc.h"

#include "game/aTavrionClasses.h"
#include "support/EC_Str.h"

std::vector<TReportLine> BattleReportLines(uint8_t Gos) {
    std::vector<TReportLine> lines;
    for (int i = 0; i < MessageQueue.Count(); ++i) {
        const TMesRec& m = MessageQueue[i];
        if (m.Gos == Gos && m.Kind == 2) lines.push_back({GetParEC(m.Text, 0, "~"), m.Color});
    }
    return lines;
}
