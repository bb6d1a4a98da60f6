/*
 * Opens the program's INI file as the language file once LanguageFileProblem finds nothing wrong
 * with it. It loads the list of languages and the current one, then answers text, intro, picture
 * and file-name lookups from the current language's section. CreateLanguage sets the process-wide
 * Language pointer that LangText reads, and FreeLanguage deletes it and sets it to null again.
 * SetLanguage switches the section and writes the choice back as the Default key.
 */
#include "support/aLanguage.h"

#include <algorithm>
#include <cstdint>

#include "platform/rtl/Files.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text1251.h"
#include "platform/rtl/VCLUtilsFiles.h"

TLanguageFile* Language = nullptr;

std::string LangText(int Id, const std::string& Default) {
    return Language ? Language->ReadText(Id, Default) : Default;
}

namespace {

// A damaged INI file may give any count; an intro panel never holds more lines than this.
constexpr int64_t kMaxIntroLines = 1000;

// A new string is built because each bar grows to two characters: "A|B" becomes "A", CR, LF, "B".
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

std::string AboutFile(const std::string& fileName, const std::string& what) {
    return "Файл настроек игры "_cp + fileName + " " + what;
}

// The file as the operating system sees it: a regular file of at most MaxIniFileSize bytes
// that opens for reading and holds something. The game's texts live in this file, so what
// is wrong with it can only be said in the program's own words.
std::string FileProblem(const std::string& fileName) {
    std::string bytes;
    TFileFault fault;
    // A read that succeeds with zero bytes is the empty-file case. A failed read picks its message
    // by the kind of fault.
    if (ReadFileChecked(fileName, MaxIniFileSize, bytes, fault))
        return bytes.empty() ? AboutFile(fileName, "пуст."_cp) : "";
    switch (fault) {
    case TFileFault::Missing:
        return AboutFile(fileName, "не найден."_cp);
    case TFileFault::NotAFile:
        return AboutFile(fileName, "- не обычный файл, а папка, канал или устройство."_cp);
    case TFileFault::Denied:
        return AboutFile(fileName, "не читается: нет прав на чтение."_cp);
    case TFileFault::TooLarge:
        // MaxIniFileSize >> 20 gives the limit in whole megabytes, rounded down.
        return AboutFile(fileName, "слишком велик: больше "_cp +
                                       std::to_string(MaxIniFileSize >> 20) +
                                       " МБ; это не файл настроек игры."_cp);
    default:
        return AboutFile(fileName, "не читается."_cp);
    }
}

} // namespace

std::string LanguageFileProblem(const std::string& fileName) {
    if (std::string problem = FileProblem(fileName); !problem.empty()) return problem;
    const TIniFile ini(fileName);
    const std::string list =
        "список языков: раздел [Languages] с ключом Count, числом языков больше нуля"_cp;
    if (!ini.SectionExists("Languages")) return AboutFile(fileName, "не содержит "_cp + list + ".");
    if (!ini.ValueExists("Languages", "Count"))
        return AboutFile(fileName,
                         "не содержит ключа Count в разделе [Languages]; нужен "_cp + list + ".");
    const std::string count = ini.ReadString("Languages", "Count", "");
    // The count is read both as a 64-bit and as a 32-bit integer, with 0 as the fallback, and the
    // two readings must agree. A text that is not a number gives 0 and then fails the test n <= 0.
    const int64_t n = StrToInt64Def(count, 0);
    if (StrToIntDef(count, 0) != n || n <= 0)
        return AboutFile(fileName, "называет в разделе [Languages] число языков Count = "_cp +
                                       count + "; нужно целое число больше нуля."_cp);
    return "";
}

void CreateLanguage() {
    Language = new TLanguageFile(ExeDir() + DefaultIniFileName());
}

void FreeLanguage() {
    delete Language;
    Language = nullptr;
}

TLanguageFile::TLanguageFile(std::string fileName) : TIniFile(std::move(fileName)) {
    if (std::string problem = LanguageFileProblem(FileName); !problem.empty())
        throw ELanguageFileError(problem);
    LoadLanguages();
}

void TLanguageFile::LoadLanguages() {
    Titles.Clear();
    const TIniFile ini(FileName);
    int32_t count = ini.ReadInteger("Languages", "Count", 0);
    // A list entry needs a key of its own, so a damaged count beyond the keys of the
    // section would only add nameless languages.
    const auto keys = static_cast<int32_t>(ini.ReadSection("Languages").size());
    if (count > keys) count = keys;
    // A Default outside 0 .. count-1 matches no i. Section then stays empty, so every ReadTextRaw
    // returns its default while Index keeps its earlier value.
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
    // -1 marks a missing key, so a block without either key leaves Lines untouched. A count below
    // -1 clears Lines and adds nothing.
    if (first == -1 || count == -1) return;
    Lines.BeginUpdate();
    Lines.Clear();
    // The count is capped at kMaxIntroLines and the end at INT32_MAX + 1, so each id still fits an
    // int. With first = 10 and count = 3, texts 10, 11 and 12 are read.
    const int64_t last = std::min<int64_t>(
        int64_t(first) + std::min<int64_t>(count, kMaxIntroLines), int64_t(INT32_MAX) + 1);
    for (int64_t id = first; id < last; ++id)
        Lines.Add(ReadText(static_cast<int>(id), "Ошибка"_cp));
    Lines.EndUpdate();
}

std::string TLanguageFile::ReadFileKey(const std::string& Ident, const std::string& Default) const {
    const std::string name = ReadString(Section, Ident, Default);
    // An empty name stays empty so callers can tell that no file is named. Any other name is taken
    // relative to the executable's folder.
    return name.empty() ? name : ExeDir() + name;
}

std::string TLanguageFile::ReadImageFile(int K) const {
    return ReadFileKey(ImageKey(K), "");
}

std::string TLanguageFile::ImageKey(int K) {
    return K == 0 ? "Image" : "Image" + IntToStr(K);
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
    // The choice is written through a separate TIniFile and flushed with UpdateFile. LoadLanguages
    // reads this Default key to pick the starting language.
    TIniFile ini(FileName);
    ini.WriteInteger("Languages", "Default", I);
    ini.UpdateFile();
}
