// Writes the tactic data file from its table and the INI source:
//   make_dimdat tools/dimdat/tactics.txt tools/ini/tavrion.ini.txt data/dim.dat

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "TacticSource.h"

namespace {

// Reads the whole file in binary mode, so CR LF pairs reach the parser unchanged; it returns false
// only when the file cannot be opened, and an empty file yields an empty string.
bool ReadFile(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_dimdat <tactics.txt> <ini source.txt> <output>\n");
        return 2;
    }
    std::string table, ini;
    // Each pair ties an argument to the string it fills, so both inputs share one loop and the
    // first unreadable file ends the run.
    for (const auto& [path, text] : {std::pair{argv[1], &table}, std::pair{argv[2], &ini}})
        if (!ReadFile(path, *text)) {
            std::fprintf(stderr, "make_dimdat: cannot read %s\n", path);
            return 1;
        }
    try {
        // The table and the INI source are parsed and encoded before the output is opened, so a
        // bad line leaves any existing output file untouched.
        const auto bytes = EncodeTacticData(tactic_source::TacticDataFromSource(table, ini));
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "make_dimdat: cannot write %s\n", argv[3]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_dimdat: %s\n", e.what());
        return 1;
    }
    return 0;
}
