// The music that ships in data/: made from the note tables of tools/make_music, sound
// Standard MIDI Files, and named by the INI file's playlist.

#include "../../../tools/MusicSource.h"
#include "common/RepoFiles.h"
#include "platform/media/MidiFile.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"

#include <gtest/gtest.h>

using testing_support::kRepo;
using testing_support::ReadFile;

namespace {

TEST(ShippedMusic, IsWrittenFromTheNoteTablesAndPassesTheCheck) {
    for (const music_source::Piece& piece : music_source::Pieces()) {
        // The file in data/ must equal, byte for byte, what MidiFromPiece writes from the piece's
        // note table, and it must also pass CheckMidiFile.
        const std::string shipped = ReadFile(kRepo / "data" / piece.FileName);
        EXPECT_TRUE(music_source::MidiFromPiece(piece) == shipped)
            << "data/" << piece.FileName << " is out of date: run make_music data";
        EXPECT_TRUE(CheckMidiFile(shipped)) << piece.FileName;
    }
}

TEST(ShippedMusic, ThePlaylistNamesEveryPieceBesideTheExecutable) {
    const TIniFile ini(ExeDir() + "tavrion.INI");
    const auto pieces = music_source::Pieces();
    // The Music section holds Count and the keys "0" to Count-1, each naming the piece at that
    // index. Each of those files must exist beside the executable.
    ASSERT_EQ(ini.ReadInteger("Music", "Count", -1), int(pieces.size()));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(ini.ReadString("Music", std::to_string(i), ""), pieces[i].FileName);
        EXPECT_TRUE(FileExists(ExeDir() + pieces[i].FileName)) << pieces[i].FileName;
    }
}

TEST(MusicSource, ReadsNotesChordsRestsAndChecksBars) {
    using music_source::Part;
    using music_source::Piece;
    // Receives the tick at which the part ends.
    uint32_t end = 0;
    const Piece piece{"t.mid", 120, 2, {}};
    // The first bar is c4/4 (480 ticks), r/8 (240) and the chord eb4+g4/8 (240), so it fills 960
    // ticks. Both chord notes start at 720, and the dotted half n38/2. lasts 1440 ticks.
    const auto notes = music_source::PartNotes(
        piece, Part{"p", 0, 0, 100, 64, "v90 c4/4 r/8 eb4+g4/8 | n38/2. bb3/16"}, end);
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_EQ(notes[0].Pitch, 60);
    EXPECT_EQ(notes[0].Velocity, 90);
    EXPECT_EQ(notes[1].Pitch, 63);
    EXPECT_EQ(notes[1].Start, 720u);
    EXPECT_EQ(notes[2].Pitch, 67);
    EXPECT_EQ(notes[3].Pitch, 38);
    EXPECT_EQ(notes[3].Length, 1440u);
    EXPECT_EQ(notes[4].Pitch, 58);
    // 960 ticks for the first bar, 1440 for the dotted half and 120 for the sixteenth.
    EXPECT_EQ(end, 960u + 1440u + 120u);
    // Each malformed part throws runtime_error.
    for (const char* bad : {"c4/4 |", "h4/4", "c4/3", "c4", "c9/4", "v0 c4/4"})
        EXPECT_THROW(music_source::PartNotes(piece, Part{"p", 0, 0, 100, 64, bad}, end),
                     std::runtime_error)
            << bad;
    EXPECT_THROW(
        music_source::MidiFromPiece(Piece{
            "t.mid", 120, 2, {Part{"a", 0, 0, 100, 64, "c4/2"}, Part{"b", 1, 0, 100, 64, "c4/4"}}}),
        std::runtime_error); // parts of different lengths
}

} // namespace
