#pragma once
// The information page's reading of the game log and of the battle reports, without a
// window.
//
// The game log is one text of lines ending in LF; the page shows each line, the last one
// too when no LF ends it, and marks in red the lines that tell of a destroyed country: those
// holding the parts of the language's pattern (text 3319) around its "%s".
//
// The battle reports are the kind-2 messages of the message queue addressed to a country.
// Each battle opens with a line equal to text 3305; its fields are separated by "~": a line
// of two fields (caption "~" k) names battle k of the year, a line of nine fields carries
// both sides' forces (field 0 the text, 1..3 the attacker's troops, 4 his morale, 5..7 the
// defender's troops, 8 his morale), a line of five fields marks the charts' section. A
// field that is not a number leaves out the chart's point of its line but not its text.

#include <cstdint>
#include <string>
#include <vector>

// The parts of the marker pattern before and after its "%s" (without blanks, and after it
// one character more left out); a pattern without "%s" is all before it.
struct TLogMarker {
    std::string Before;
    std::string After;
};
TLogMarker LogMarker(const std::string& Pattern);
// False when both parts are empty; else true when every non-empty part occurs in the line.
bool IsMarkedLogLine(const std::string& Line, const std::string& A, const std::string& B);

// The log's lines without their LF (and a CR before it).
std::vector<std::string> GameLogLines(const std::string& Text);

// One battle of the year: the caption shown in the list and the message queue's indexes of
// its opening line and its last line.
struct TBattleUnit {
    std::string Caption;
    int First = 0;
    int Last = 0;
};
// The battles in the reports addressed to c, in queue order.
std::vector<TBattleUnit> BattleList(uint8_t c);

// What the page shows of one battle: its lines in their colours, and the points of the two
// charts (the armies' sizes and their morale).
struct TBattleLine {
    std::string Text;
    uint32_t Color = 0;
};
struct TBattleView {
    std::vector<TBattleLine> Lines;
    std::vector<int64_t> Attacker;       // troops of the attacker, one point per forces line
    std::vector<int64_t> Defender;       // troops of the defender
    std::vector<int64_t> AttackerMorale; // morale of the attacker
    std::vector<int64_t> DefenderMorale; // morale of the defender
    bool ChartSection = false;           // a five-field line came
};
TBattleView BattleView(uint8_t c, const TBattleUnit& Battle);
