#include "support/aLanguage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/Files.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text1251.h"
#include "widgets/files/VCLUtilsFiles.h"

TLanguageFile* Language = nullptr;

namespace {

// Exit code of a program whose INI file lists no language.
constexpr int kNoLanguageExitCode = 7;
// A damaged INI file may give any count; an intro panel never holds more lines than this.
constexpr int64_t kMaxIntroLines = 1000;

std::string ReplaceBars(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '|')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

} // namespace

void CreateLanguage() {
    Language = new TLanguageFile(ExeDir() + DefaultIniFileName());
}

void FreeLanguage() {
    delete Language;
    Language = nullptr;
}

TLanguageFile::TLanguageFile(std::string fileName) : TIniFile(std::move(fileName)) {
    LoadLanguages();
}

void TLanguageFile::LoadLanguages() {
    Titles.Clear();
    const TIniFile ini(FileName);
    int32_t count = ini.ReadInteger("Languages", "Count", 0);
    if (count <= 0) std::exit(kNoLanguageExitCode);
    // A list entry needs a key of its own, so a damaged count beyond the keys of the
    // section would only add nameless languages.
    const auto keys = static_cast<int32_t>(ini.ReadSection("Languages").size());
    if (count > keys) count = keys;
    const int32_t current = ini.ReadInteger("Languages", "Default", 0);
    for (int32_t i = 0; i < count; ++i) {
        const std::string name = ini.ReadString("Languages", IntToStr(i), "");
        Titles.Add(ini.ReadString(name, "Title", ""));
        Sections.Add(name);
        if (i == current) {
            Index = i;
            Section = name;
        }
    }
}

std::string TLanguageFile::ReadTextRaw(int Id, const std::string& Default) const {
    if (Section.empty()) return Default;
    return ReadString(Section, IntToStr(Id), Default);
}

std::string TLanguageFile::ReadText(int Id, const std::string& Default) const {
    return ReplaceBars(ReadTextRaw(Id, Default));
}

void TLanguageFile::LoadIntro(int K, TStrings& Lines) const {
    const int32_t first = ReadInteger(Section, "FirstIDIntro" + IntToStr(K), -1);
    const int32_t count = ReadInteger(Section, "CountIntro" + IntToStr(K), -1);
    if (first == -1 || count == -1) return;
    Lines.BeginUpdate();
    Lines.Clear();
    const int64_t last = std::min<int64_t>(
        int64_t(first) + std::min<int64_t>(count, kMaxIntroLines), int64_t(INT32_MAX) + 1);
    for (int64_t id = first; id < last; ++id)
        Lines.Add(ReadText(static_cast<int>(id), "Ошибка"_cp));
    Lines.EndUpdate();
}

std::string TLanguageFile::ReadFileKey(const std::string& Ident, const std::string& Default) const {
    const std::string name = ReadString(Section, Ident, Default);
    return name.empty() ? name : ExeDir() + name;
}

std::string TLanguageFile::ReadImageFile(int K) const {
    return ReadFileKey(K == 0 ? "Image" : "Image" + IntToStr(K), "");
}

std::string TLanguageFile::ReadDataFileName() const {
    return ReadFileKey("dim.dat", "");
}

std::string TLanguageFile::ReadHelpFileName() const {
    return ReadFileKey("help", "tavrion.hlp");
}

void TLanguageFile::SetLanguage(int I) {
    if (I < 0 || I >= Sections.Count()) return;
    Index = I;
    Section = Sections[I];
    TIniFile ini(FileName);
    ini.WriteInteger("Languages", "Default", I);
    ini.UpdateFile();
}
