#pragma once
// Small Standard MIDI Files built byte by byte, for the tests of the music player and the
// playlist.

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

inline std::string MidiChunk(const std::string& id, const std::string& body) {
    std::string out = id;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char(body.size() >> shift & 0xFF);
    return out + body;
}

// The header chunk and a track chunk around each body.
inline std::string MidiFileBytes(int format, int tracks, int division,
                                 const std::vector<std::string>& bodies) {
    const std::string header = {char(format >> 8), char(format),        char(tracks >> 8),
                                char(tracks),      char(division >> 8), char(division)};
    std::string file = MidiChunk("MThd", header);
    for (const std::string& body : bodies)
        file += MidiChunk("MTrk", body);
    return file;
}

// Middle C held for a quarter note (at 96 ticks a quarter), then the end of the track.
inline const std::string kOneNoteTrack("\x00\x90\x3C\x64"
                                       "\x60\x80\x3C\x00"
                                       "\x00\xFF\x2F\x00",
                                       12);

inline std::string OneNoteMidiFile() {
    return MidiFileBytes(0, 1, 96, {kOneNoteTrack});
}

} // namespace testing_support
