/*
 * Turns the game log text and the battle reports in the global MessageQueue into what the
 * information page shows. Fields splits a report at "~", and Number reads one field as a 32-bit
 * integer. BattleList walks the queue once and groups the reports of one country into battles,
 * using the opening line and the caption lines. BattleView then walks the queue indexes that one
 * TBattleUnit holds, so it needs a list made from the queue as it stands. LogMarker and
 * IsMarkedLogLine decide which log lines are marked.
 */
#include "screens/UmainInfoModel.h"

#include "game/Uproc.h"
#include "game/aTavrionClasses.h"
#include "platform/rtl/Text1251.h"

#include <algorithm>
#include <charconv>

namespace {

// Empty text gives no fields at all, not one empty field. Otherwise n separators give n+1 fields,
// empty ones included: "a~~b" gives three fields, and "a~" gives "a" and "".
std::vector<std::string> Fields(const std::string& Text) {
    std::vector<std::string> fields;
    if (Text.empty()) return fields;
    size_t start = 0;
    for (size_t i = Text.find('~'); i != std::string::npos; i = Text.find('~', start)) {
        fields.push_back(Text.substr(start, i - start));
        start = i + 1;
    }
    fields.push_back(Text.substr(start));
    return fields;
}

// A decimal integer of 32 bits, as the records hold them, with blanks around it.
bool Number(const std::string& Field, int64_t& Value) {
    // from_chars into an int32_t fails on values outside 32 bits and on a leading '+'. The empty
    // check rejects a field of blanks only.
    const std::string s = Trim(Field);
    const char* end = s.data() + s.size();
    int32_t n = 0;
    const auto [p, ec] = std::from_chars(s.data(), end, n);
    if (ec != std::errc() || p != end || s.empty()) return false;
    Value = n;
    return true;
}

bool BattleReport(const TMesRec& m, uint8_t c) {
    return m.Kind == 2 && m.Gos == c;
}

} // namespace

TLogMarker LogMarker(const std::string& Pattern) {
    const std::string p = Trim(Pattern);
    const size_t at = p.find("%s");
    if (at == std::string::npos) return {p, {}};
    // The skip of 3 steps over "%s" and the one character after it. For "A %s B", "%s" is found at
    // 2, so the part after starts at 5 and is "B".
    const size_t after = at + 3;
    return {Trim(p.substr(0, at)), after < p.size() ? Trim(p.substr(after)) : std::string()};
}

bool IsMarkedLogLine(const std::string& Line, const std::string& A, const std::string& B) {
    // With both parts empty every line would match, so nothing is marked.
    if (A.empty() && B.empty()) return false;
    return (A.empty() || Line.find(A) != std::string::npos) &&
           (B.empty() || Line.find(B) != std::string::npos);
}

std::vector<std::string> GameLogLines(const std::string& Text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The loop stops at the end of the text, so a final LF adds no empty line, and empty text
    // gives no lines. "a\r\nb" gives "a" and "b".
    while (start < Text.size()) {
        size_t end = Text.find('\n', start);
        const size_t next = end == std::string::npos ? Text.size() : end + 1;
        if (end == std::string::npos) end = Text.size();
        std::string line = Text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = next;
    }
    return lines;
}

std::vector<TBattleUnit> BattleList(uint8_t c) {
    // Without a language the opening text is empty, and an empty line opens nothing.
    const std::string opening = LangText(3305, "");
    std::vector<TBattleUnit> battles;
    for (int i = 0; i < MessageQueue.Count(); ++i) {
        const TMesRec& m = MessageQueue[i];
        if (!BattleReport(m, c)) continue;
        // An opening line ends the previous battle just before it and starts a new one whose First
        // and Last are both this index.
        if (!opening.empty() && m.Text == opening) {
            if (!battles.empty()) battles.back().Last = i - 1;
            battles.push_back({{}, i, i});
            continue;
        }
        const std::vector<std::string> f = Fields(m.Text);
        int64_t k = 0;
        // A caption line needs a non-negative number and an opened battle. A k beyond the opened
        // battles names the last of them: k=7 with 3 battles sets the caption of battle 2.
        if (f.size() != 2 || battles.empty() || !Number(f[1], k) || k < 0) continue;
        battles[size_t(std::min<int64_t>(k, int64_t(battles.size()) - 1))].Caption = f[0];
    }
    // The last battle runs to the end of the queue, reports of other countries included.
    // BattleView skips those.
    if (!battles.empty()) battles.back().Last = MessageQueue.Count() - 1;
    return battles;
}

TBattleView BattleView(uint8_t c, const TBattleUnit& Battle) {
    TBattleView view;
    // Last is clamped in case the queue shrank after the list was made. The loop starts after the
    // opening line.
    const int last = std::min(Battle.Last, MessageQueue.Count() - 1);
    for (int i = std::max(Battle.First + 1, 0); i <= last; ++i) {
        const TMesRec& m = MessageQueue[i];
        if (!BattleReport(m, c)) continue;
        const std::vector<std::string> f = Fields(m.Text);
        // Caption lines are skipped here. A five-field line only sets the flag and adds no text.
        if (f.size() == 2) continue;
        if (f.size() == 5) {
            view.ChartSection = true;
            continue;
        }
        // Every other line of c shows its field 0. Only nine-field lines can add chart points.
        view.Lines.push_back({f.empty() ? std::string() : f[0], m.Color});
        if (f.size() != 9) continue;
        int64_t n[9] = {};
        bool numbers = true;
        for (size_t k = 1; k < 9; ++k)
            numbers = numbers && Number(f[k], n[k]);
        if (!numbers) continue;
        // The troops are the sum of the three fields of each side: fields 10, 20 and 30 give an
        // attacker point of 60. All four vectors grow together, so they always have the same
        // length.
        view.Attacker.push_back(n[1] + n[2] + n[3]);
        view.Defender.push_back(n[5] + n[6] + n[7]);
        view.AttackerMorale.push_back(n[4]);
        view.DefenderMorale.push_back(n[8]);
    }
    return view;
}
