// Writes the game's music, the pieces of MusicSource.h, into a folder:
//   make_music data

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "MusicSource.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_music <folder>\n");
        return 2;
    }
    try {
        // Pieces are written in order and the first failure ends the run, so the pieces already
        // written stay in the folder.
        for (const music_source::Piece& piece : music_source::Pieces()) {
            // Each piece goes straight into the given folder under its own file name; the folder
            // must already exist, since nothing here creates it.
            const std::string path = std::string(argv[1]) + "/" + piece.FileName;
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << music_source::MidiFromPiece(piece);
            if (!out.flush()) {
                std::fprintf(stderr, "make_music: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_music: %s\n", e.what());
        return 1;
    }
    return 0;
}
