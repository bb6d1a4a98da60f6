// Arbitrary bytes as the game's INI file: either it is refused with a message that names
// the file, or the language file opens on it and answers every question.

#include "platform/rtl/StringList.h"
#include "support/aLanguage.h"

#include "ScratchFolder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ScratchFile("language.INI", data, size);
    const std::string problem = LanguageFileProblem(path);
    if (!problem.empty()) {
        if (problem.find(path) == std::string::npos) std::abort();
        try {
            TLanguageFile refused(path);
            std::abort();
        } catch (const ELanguageFileError& e) {
            if (e.Message != problem) std::abort();
        }
        return 0;
    }
    TLanguageFile language(path);
    if (language.Titles.Count() != language.Sections.Count()) std::abort();
    for (int id : {0, 1, 1000, 1600, 3107, 7050})
        language.ReadText(id, "default|text");
    TStringList lines;
    for (int k = 0; k <= 3; ++k)
        language.LoadIntro(k, lines);
    for (int k = 0; k <= 6; ++k)
        language.ReadImageFile(k);
    language.ReadDataFileName();
    language.ReadHelpFileName();
    return 0;
}
