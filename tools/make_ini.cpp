// Writes the game's INI file from its UTF-8 source:
//   make_ini tools/ini/tavrion.ini.txt data/tavrion.INI

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>

#include "IniSource.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_ini <source.txt> <output.INI>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_ini: cannot read %s\n", argv[1]);
        return 1;
    }
    // The source is read as raw bytes into one string; the extra parentheses stop the declaration
    // from parsing as a function.
    const std::string source((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    try {
        // Conversion runs before the output is opened, so an error in the source leaves an
        // existing INI file untouched.
        const std::string ini = IniFromSource(source);
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << ini;
        // A failed open also shows up here, because writing to a stream that failed to open leaves
        // it in the fail state.
        if (!out.flush()) {
            std::fprintf(stderr, "make_ini: cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_ini: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
