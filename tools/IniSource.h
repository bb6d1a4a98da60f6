#pragma once
// The game's INI file is kept in the repository as UTF-8 text with notes
// (tools/ini/tavrion.ini.txt); this turns it into the file the game reads.

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/rtl/Text1251.h"

// Lines starting with "#" are notes and are left out; every other line is converted to
// Windows-1251 and ended with CR LF. A character that Windows-1251 cannot hold is an
// error naming its line, so that no text silently turns into "?".
inline std::string IniFromSource(std::string_view source) {
    std::string out;
    int lineNo = 0;
    while (!source.empty()) {
        const std::size_t end = source.find('\n');
        std::string_view line = source.substr(0, end);
        source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line.front() == '#') continue;
        const std::string converted = Utf8ToCp1251(line);
        if (Cp1251ToUtf8(converted) != line)
            throw std::runtime_error("line " + std::to_string(lineNo) +
                                     " holds a character outside Windows-1251");
        out += converted;
        out += "\r\n";
    }
    return out;
}
