#pragma once
// The report window: this year's battle reports of one country, and the pages that tell a
// human of his defeat and of his victory.

#include <cstdint>
#include <string>
#include <vector>

struct TReportLine {
    std::string Text;
    uint32_t Color = 0;
};

// The battle reports (messages of kind 2) of country Gos in the message list's order, each
// up to its first "~".
std::vector<TReportLine> BattleReportLines(uint8_t Gos);
