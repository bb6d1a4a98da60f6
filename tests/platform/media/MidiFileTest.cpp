// The check of Standard MIDI Files before they reach the synthesiser: sound files pass, and
// each way of damaging one is refused.

#include "platform/media/MidiFile.h"
#include "common/MidiBytes.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::kOneNoteTrack;
using testing_support::MidiChunk;
using testing_support::MidiFileBytes;
using testing_support::OneNoteMidiFile;

namespace {

// Builds a string from int values, each cut to one char, so that byte tables can be written in
// hex.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out += char(v);
    return out;
}

// A zero delta followed by the end-of-track meta event, which closes every track built here.
const std::string kEnd = Bytes({0x00, 0xFF, 0x2F, 0x00});

// Among the cases, 0x81 0x00 is a two-byte delta of 128 ticks. The "XFIH" chunk is passed over.
// The eight-byte header shows that bytes past the six known ones are allowed, and three zero bytes
// after the last chunk are allowed too.
TEST(CheckMidiFile, TakesSoundFiles) {
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"one note", OneNoteMidiFile()},
        {"format 1, a tempo track and a note track",
         MidiFileBytes(1, 2, 480,
                       {Bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) + kEnd, kOneNoteTrack})},
        {"running status and a note ended by velocity 0",
         MidiFileBytes(0, 1, 96,
                       {Bytes({0x00, 0x91, 0x40, 0x50, 0x10, 0x43, 0x50, 0x20, 0x40, 0x00, 0x00,
                               0x43, 0x00}) +
                        kEnd})},
        {"program change, system exclusive and a two-byte delta",
         MidiFileBytes(0, 1, 96,
                       {Bytes({0x00, 0xC0, 0x30, 0x00, 0xF0, 0x03, 0x7E, 0x09, 0xF7, 0x81, 0x00,
                               0x90, 0x3C, 0x40}) +
                        kEnd})},
        {"a chunk of another type is skipped",
         MidiFileBytes(0, 1, 96, {}) + MidiChunk("XFIH", "abc") + MidiChunk("MTrk", kOneNoteTrack)},
        {"a few bytes of padding after the last chunk", OneNoteMidiFile() + std::string(3, '\0')},
        {"a longer header",
         MidiChunk("MThd", Bytes({0, 0, 0, 1, 0, 96, 9, 9})) + MidiChunk("MTrk", kOneNoteTrack)},
    };
    // Each case carries its description into the failure message.
    for (const Case& c : cases)
        EXPECT_TRUE(CheckMidiFile(c.file)) << c.what;
}

TEST(CheckMidiFile, RefusesDamagedFiles) {
    const std::string good = OneNoteMidiFile();
    std::string longTrack = good;
    // The header chunk takes 14 bytes and the track tag 4 more, so bytes 18 to 21 hold the track
    // length big-endian; byte 21 is its low byte.
    longTrack[21] = 13; // the track's length, one more than it holds
    // Ten bytes stop inside the 14-byte header. 0xE728 has the division's high bit set, which is
    // the SMPTE form. Four 0x81 bytes before 0x00 run past the four-byte delta limit. A meta event
    // ends running status, so the following 0x3C 0x00 has no status. The last case adds
    // kMaxMidiFileSize bytes, so it exceeds the limit whatever good's size.
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"cut inside the header", good.substr(0, 10)},
        {"cut inside the track", good.substr(0, good.size() - 2)},
        {"another magic", "MThx" + good.substr(4)},
        {"a header shorter than six bytes",
         MidiChunk("MThd", Bytes({0, 0, 0, 1})) + MidiChunk("MTrk", kOneNoteTrack)},
        {"format 2", MidiFileBytes(2, 1, 96, {kOneNoteTrack})},
        {"no track declared", MidiFileBytes(1, 0, 96, {})},
        {"format 0 with two tracks", MidiFileBytes(0, 2, 96, {kOneNoteTrack, kOneNoteTrack})},
        {"fewer tracks than declared", MidiFileBytes(1, 3, 96, {kOneNoteTrack, kOneNoteTrack})},
        {"more tracks than declared", MidiFileBytes(1, 1, 96, {kOneNoteTrack, kOneNoteTrack})},
        {"division 0", MidiFileBytes(0, 1, 0, {kOneNoteTrack})},
        {"SMPTE division", MidiFileBytes(0, 1, 0xE728, {kOneNoteTrack})},
        {"a track longer than the file", longTrack},
        {"no end of track", MidiFileBytes(0, 1, 96, {kOneNoteTrack.substr(0, 8)})},
        {"an event after the end of track", MidiFileBytes(0, 1, 96, {kOneNoteTrack + kEnd})},
        {"an end of track with a length",
         MidiFileBytes(0, 1, 96, {kOneNoteTrack.substr(0, 8) + Bytes({0, 0xFF, 0x2F, 1, 0})})},
        {"running status with nothing to run on",
         MidiFileBytes(0, 1, 96, {Bytes({0x00, 0x3C, 0x40}) + kOneNoteTrack})},
        {"running status after a meta event",
         MidiFileBytes(
             0, 1, 96,
             {Bytes({0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x01, 0x00, 0x00, 0x3C, 0x00}) + kEnd})},
        {"a data byte with its high bit set",
         MidiFileBytes(0, 1, 96, {Bytes({0x00, 0x90, 0xBC, 0x40}) + kEnd})},
        {"a delta of five bytes",
         MidiFileBytes(0, 1, 96, {Bytes({0x81, 0x81, 0x81, 0x81, 0x00, 0x90, 0x3C, 0x40}) + kEnd})},
        {"a meta event longer than its track",
         MidiFileBytes(0, 1, 96, {kOneNoteTrack.substr(0, 8) + Bytes({0x00, 0xFF, 0x01, 0x40})})},
        {"a system-exclusive event longer than its track",
         MidiFileBytes(0, 1, 96, {kOneNoteTrack.substr(0, 8) + Bytes({0x00, 0xF0, 0x7F, 0x01})})},
        {"a system common message", MidiFileBytes(0, 1, 96, {Bytes({0x00, 0xF2, 0, 0}) + kEnd})},
        {"no note struck", MidiFileBytes(0, 1, 96, {Bytes({0x00, 0x90, 0x3C, 0x00}) + kEnd})},
        {"larger than the limit", good + std::string(kMaxMidiFileSize, '\0')},
    };
    // Every case must be refused.
    for (const Case& c : cases)
        EXPECT_FALSE(CheckMidiFile(c.file)) << c.what;
}

} // namespace
