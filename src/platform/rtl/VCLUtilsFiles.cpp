#include "platform/rtl/VCLUtilsFiles.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/Text1251.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

std::string DefaultIniFileName() {
    return ChangeFileExt(ExtractFileName(ExeFileName()), ".INI");
}

namespace {

// The next item of a command line from Pos on; empty when the line has no more.
std::string NextCommandLineItem(const std::string& Text, size_t& Pos) {
    auto code = [&](size_t i) { return static_cast<unsigned char>(Text[i]); };
    while (Pos < Text.size()) {
        if (code(Pos) >= 1 && code(Pos) <= 32)
            ++Pos;
        else if (Text[Pos] == '"' && Pos + 1 < Text.size() && Text[Pos + 1] == '"')
            Pos += 2;
        else
            break;
    }
    std::string item;
    while (Pos < Text.size() && code(Pos) > 32) {
        if (Text[Pos] != '"') {
            item += Text[Pos++];
            continue;
        }
        ++Pos;
        while (Pos < Text.size() && Text[Pos] != '"')
            item += Text[Pos++];
        if (Pos < Text.size()) ++Pos;
    }
    return item;
}

} // namespace

void SplitProgramAndParams(const std::string& Text, std::string& Program, std::string& Params) {
    Program.clear();
    Params.clear();
    size_t pos = 0;
    Program = NextCommandLineItem(Text, pos);
    if (Program.empty()) return;
    while (true) {
        const std::string item = NextCommandLineItem(Text, pos);
        if (item.empty()) break;
        if (!Params.empty()) Params += ' ';
        Params += item.find(' ') == std::string::npos ? item : '"' + item + '"';
    }
}

bool IsDirectory(const std::string& Path) {
    return !Path.empty() && DirectoryExists(Path);
}

bool IsValidFileName(const std::string& Name) {
    // A double quote is no part of a name: the file-name edit reads a quoted stretch as one
    // name, so a name holding one would read back as another file.
    if (Name.empty() || Name.find_first_of(std::string("\0\"", 2)) != std::string::npos)
        return false;
    // The limits of Linux file systems, on the name as the system gets it.
    constexpr size_t kMaxPath = 4095, kMaxName = 255;
    const std::string os = OsFileName(Name);
    if (os.size() > kMaxPath) return false;
    size_t start = 0;
    while (start <= os.size()) {
        const size_t end = std::min(os.find('/', start), os.size());
        if (end - start > kMaxName) return false;
        start = end + 1;
    }
    return true;
}

std::string GetLongFileName(const std::string& Path) {
    const std::string folder = ExtractFilePath(Path);
    const std::string mask = ExtractFileName(Path);
    if (mask.empty()) return {};
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(OsFileName(folder.empty() ? "." : folder), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = Utf8ToCp1251(it->path().filename().string());
        if (MatchesMask(name, mask)) names.push_back(name);
    }
    if (names.empty()) return {};
    return *std::min_element(names.begin(), names.end());
}

std::string GetShortFileName(const std::string& Path) {
    return GetLongFileName(Path);
}
