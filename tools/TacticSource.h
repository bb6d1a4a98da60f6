#pragma once
// The tactic data file is made from a table (tools/dimdat/tactics.txt) and the names and
// battle texts of the INI source (tools/ini/tavrion.ini.txt), both UTF-8 text kept in the
// repository. The texts go into the file as they stand in the language, so that a game
// without a language file still tells its battles in Russian.

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/UstartNewGame.h"
#include "platform/rtl/Text1251.h"

namespace tactic_source {

inline std::runtime_error Error(int lineNo, const std::string& what) {
    return std::runtime_error("line " + std::to_string(lineNo) + ": " + what);
}

// The texts of the INI source's language section, by number, in Windows-1251 with "|"
// turned into CR LF as the game reads them.
inline std::map<int, std::string> LanguageTexts(std::string_view ini) {
    std::map<int, std::string> texts;
    std::istringstream in{std::string(ini)};
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            section = line;
            continue;
        }
        const size_t eq = line.find('=');
        if (section != "[Russian]" || eq == 0 || eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        if (key.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string text;
        for (const char c : Utf8ToCp1251(line.substr(eq + 1)))
            text += c == '|' ? std::string("\r\n") : std::string(1, c);
        texts[std::stoi(key)] = text;
    }
    return texts;
}

inline std::string Text(const std::map<int, std::string>& texts, int id, size_t capacity) {
    const auto it = texts.find(id);
    if (it == texts.end())
        throw std::runtime_error("the INI source has no text " + std::to_string(id));
    if (it->second.size() > capacity)
        throw std::runtime_error("text " + std::to_string(id) + " is longer than " +
                                 std::to_string(capacity) + " characters");
    return it->second;
}

// Builds the file's content; any gap or value out of range in the table is an error
// naming its line.
inline TTacticData TacticDataFromSource(std::string_view table, std::string_view ini) {
    TTacticData data;
    int troops = 0, tactics = 0;
    std::map<int, std::array<double, 8>> rows; // tactic: minimums, strengths, gain, harm
    std::map<int, std::array<double, MaxTactics>> after;
    std::istringstream in{std::string(table)};
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (line.empty() || line[0] == '#' || line.find_first_not_of(" \t\r") == line.npos)
            continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "troops" || word == "tactics") {
            int& count = word == "troops" ? troops : tactics;
            if (!(words >> count)) throw Error(lineNo, "a count is missing");
            continue;
        }
        if (tactics < 1 || tactics > MaxTactics || troops < 1 || troops > MaxTroopTypes)
            throw Error(lineNo, "troops 1..5 and tactics 1..10 come first");
        int t = 0;
        if (!(words >> t) || t < 1 || t > tactics) throw Error(lineNo, "no such tactic");
        if (word == "tactic") {
            auto& row = rows[t];
            row.fill(0);
            for (int i = 0; i < 3; ++i)
                if (!(words >> row[size_t(i)]) || row[size_t(i)] < 0 || row[size_t(i)] > 100)
                    throw Error(lineNo, "a minimum 0..100 is missing");
            for (int i = 3; i < 3 + troops + 2; ++i)
                if (!(words >> row[size_t(i)])) throw Error(lineNo, "a value is missing");
        } else if (word == "after") {
            auto& row = after[t];
            row.fill(0);
            for (int u = 0; u < tactics; ++u)
                if (!(words >> row[size_t(u)])) throw Error(lineNo, "a factor is missing");
        } else {
            throw Error(lineNo, "unknown line \"" + word + "\"");
        }
        if (words >> word) throw Error(lineNo, "more values than expected");
    }
    if (int(rows.size()) != tactics || int(after.size()) != tactics)
        throw std::runtime_error("every tactic needs its \"tactic\" and \"after\" lines");

    const auto texts = LanguageTexts(ini);
    data.TacticCount = uint8_t(tactics);
    data.TroopTypeCount = uint8_t(troops);
    for (int k = 1; k <= troops; ++k)
        data.TroopNames[k] = Text(texts, 7049 + k, TroopNameLength);
    for (int t = 1; t <= tactics; ++t) {
        const auto& row = rows[t];
        data.Tactics[t] = {Text(texts, 7099 + t, TacticNameLength), uint8_t(row[0]),
                           uint8_t(row[1]), uint8_t(row[2])};
        const double gain = row[size_t(3 + troops)], harm = row[size_t(4 + troops)];
        for (int u = 1; u <= tactics; ++u) {
            const double factor = after[t][size_t(u - 1)];
            for (int k = 1; k <= troops; ++k)
                data.Coef[t][u][k] = {row[size_t(2 + k)] * factor, gain * factor, harm * factor};
            data.Texts[t][u] = Text(texts, 7200 + 10 * (u - 1) + t, TacticTextLength);
        }
    }
    return data;
}

} // namespace tactic_source
