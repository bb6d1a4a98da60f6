// Reads arbitrary bytes as an INI file, then writes one key and checks that every other
// value survives the rewrite unchanged.
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Text1251.h"

#include "ScratchFolder.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using Snapshot = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Records each section with its values, in the order ReadSections gives; every listed key must
// also be found by ValueExists, or the run aborts.
Snapshot Read(const TIniFile& ini) {
    Snapshot out;
    for (const std::string& section : ini.ReadSections()) {
        out.emplace_back(section, ini.ReadSectionValues(section));
        for (const std::string& key : ini.ReadSection(section)) {
            // The result is dropped; this only runs the integer conversion over every value.
            ini.ReadInteger(section, key, 0);
            if (!ini.ValueExists(section, key)) std::abort();
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ScratchFile("fuzz.INI", data, size);
    Snapshot before;
    {
        // The inner scope destroys this object before the same path is opened again below.
        TIniFile ini(path);
        before = Read(ini);
        ini.WriteString("FuzzSection", "FuzzKey", "value");
    }
    TIniFile ini(path);
    // The key must read back through a fresh object on the file.
    if (ini.ReadString("FuzzSection", "FuzzKey", "") != "value") std::abort();
    // Sections matching FuzzSection, ignoring case, are skipped, since the write may change them.
    for (const auto& [section, values] : before)
        if (!SameText(section, "FuzzSection") && ini.ReadSectionValues(section) != values)
            std::abort();
    return 0;
}
