/*
 * Builds the chat page's player lines from the session players and the country records. Each live
 * country a player owns yields one line, ticked when its SquaresWon equals TurnEndedMarker.
 */
#include "screens/UmainChatModel.h"

#include "game/Uproc.h"
#include "game/Ustart.h"
#include "net/NetMessages.h"
#include "platform/rtl/Text1251.h"

std::vector<TChatPlayerLine> ChatPlayerLines(const std::vector<TSessionPlayer>& Players) {
    std::vector<TChatPlayerLine> lines;
    for (const TSessionPlayer& p : Players) {
        bool plays = false;
        for (int a = 1; a <= GosCount; ++a) {
            const TGosRec& g = mGos[a];
            if (g.Owner != p.Id || g.Alive == 0) continue;
            plays = true;
            lines.push_back({p.Name, g.SquaresWon == TurnEndedMarker});
        }
        if (!plays) lines.push_back({LangText(1173, "вне игры:"_cp) + " " + p.Name, false});
    }
    return lines;
}
