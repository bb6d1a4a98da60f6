#pragma once
// The chat page's list of players, without a window: for each player of the session in its
// order, a line per live country he plays, ticked once the country has ended its turn, or one
// line "вне игры: <name>" for a player who plays none.

#include "platform/session/Session.h"

#include <string>
#include <vector>

struct TChatPlayerLine {
    std::string Text;
    bool Checked = false;
};

std::vector<TChatPlayerLine> ChatPlayerLines(const std::vector<TSessionPlayer>& Players);
