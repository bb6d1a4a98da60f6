// The program's entry.

#include "platform/rtl/Files.h"
#include "platform/rtl/Text1251.h"
#include "support/aLanguage.h"
#include "widgets/files/VCLUtilsFiles.h"

#include <cstdio>
#include <string>

int main() {
    // An INI file the game cannot use is named, with what is wrong, before anything else.
    const std::string problem = LanguageFileProblem(ExeDir() + DefaultIniFileName());
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", Cp1251ToUtf8(problem).c_str());
        return LanguageFileExitCode;
    }
    std::puts("The game's windows are not built yet: this build holds the platform layer, the "
              "support library and the game's rules, which scripts/test.sh exercises.");
    return 0;
}
