#pragma once
// The language file: the game's INI file beside the executable. It lists the languages,
// each a section that maps text numbers to texts and names the language's pictures, intro
// texts, tactic data file and help file. Every window asks it for its texts by number,
// always with a default, so the program also runs on an INI file without texts. It is also
// the common INI accessor through which other units read and write their own sections.

#include <cstdint>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/StringList.h"

// Raised when the INI file cannot serve as the language file; the message names the file
// and what is wrong with it.
TAV_EXCEPTION_CLASS(ELanguageFileError, Exception);

// The exit code of a program whose INI file cannot serve it. The program's top level shows
// the message of ELanguageFileError and ends with this code, before any window is shown.
constexpr int LanguageFileExitCode = 7;

// What keeps the INI file from serving as the language file, as one message (Windows-1251)
// that names the file and the fault: missing, not a regular file, unreadable, larger than
// MaxIniFileSize (refused before a byte is read), empty, or no list of languages (section
// [Languages] with a Count above 0). Empty when it can serve.
std::string LanguageFileProblem(const std::string& fileName);

class TLanguageFile : public TIniFile {
  public:
    // Reads the list of languages; a file that cannot serve (LanguageFileProblem) raises
    // ELanguageFileError.
    explicit TLanguageFile(std::string fileName);

    // Text number Id of the current language, or Default when it has none; every "|" of the
    // result becomes a line break (CR LF).
    std::string ReadText(int Id, const std::string& Default) const;
    // The same without the line-break conversion, for texts whose "|" the caller splits.
    std::string ReadTextRaw(int Id, const std::string& Default) const;
    // Fills Lines with intro block K; leaves them as they were when the block is not given.
    void LoadIntro(int K, TStrings& Lines) const;
    // Picture K of the language (key ImageKey(K)) with the executable's folder in front, or
    // "" when the language names none.
    std::string ReadImageFile(int K) const;
    // The key of picture K: "Image" for 0, else "Image" and K ("Image2", ...).
    static std::string ImageKey(int K);
    // The tactic data file with the executable's folder in front, or "" without the key.
    std::string ReadDataFileName() const;
    std::string ReadHelpFileName() const;
    // Makes language I current and stores the choice; an I outside the list does nothing.
    void SetLanguage(int I);

    std::string Section;  // the current language's section, "" while none is selected
    TStringList Titles;   // every language's "Title", in list order
    TStringList Sections; // every language's section name, same order
    int32_t Index = 0;

  private:
    void LoadLanguages();
    std::string ReadFileKey(const std::string& Ident, const std::string& Default) const;
};

// The one language object of the process; the title window creates and frees it.
extern TLanguageFile* Language;

// Text Id of the current language, or Default while no language file is open.
std::string LangText(int Id, const std::string& Default = "");

// Opens the INI file named after the executable, in the executable's folder; raises
// ELanguageFileError when it cannot serve.
void CreateLanguage();
void FreeLanguage();
