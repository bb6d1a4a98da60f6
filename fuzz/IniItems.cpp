// The comma-separated items of INI values, as the icon strip reads them: every item of
// every key of a section of untrusted bytes, as text and as a number. A value that is not
// a number is refused with a text that names its key and section.

#include "platform/rtl/Exceptions.h"
#include "support/aINIFile.h"

#include "ScratchFolder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ScratchFile("items.INI", data, size);
    TIniFileEx ini(path);
    for (const std::string& section : ini.ReadSections()) {
        ini.SetSection(section);
        for (const std::string& key : ini.ReadSection(section))
            for (int k = -1; k <= 5; ++k) {
                ini.ReadValue(key, k);
                try {
                    ini.ReadIntValue(key, k);
                } catch (const EConvertError& e) {
                    if (e.Message.find("key " + key) == std::string::npos ||
                        e.Message.find("[" + section + "]") == std::string::npos)
                        std::abort();
                }
            }
    }
    return 0;
}
