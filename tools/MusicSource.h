/*
 * Builds Standard MIDI File bytes from note tables held as strings. Each piece function returns a
 * tempo, a metre and its parts, and Pieces lists all three. MidiFromPiece parses every part with
 * PartNotes, which walks the words while keeping a running tick and loudness, and turns the notes
 * into timed channel events. Track sorts those events by tick and writes them with delta times,
 * and Chunk wraps each body with its id and length. Every part must end on the same tick, and that
 * tick also ends the tempo track. A bad word is reported as a runtime_error naming the file, the
 * part and the word.
 */
#pragma once
// The game's music: three short pieces written here as note tables, turned into Standard
// MIDI Files (format 1, 480 ticks a quarter note: a track of tempo and metre, then one track
// per part) by tools/make_music.
//
// A part's notes are words separated by blanks:
//   d4/4     a note (letter, "#" or "b", octave; c4 is middle C) and its length: /1 whole,
//            /2 half, /4 quarter, /8 eighth, /16 sixteenth, a final "." adds half again
//   d3+f3+a3/2   a chord
//   n38/8    a note by its MIDI number (the drums of channel 10)
//   r/4      a rest
//   v90      the loudness of the notes that follow (1..127)
//   |        a bar line: the tool checks that it falls at the end of a bar

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace music_source {

// One track's settings. Channel goes into the low four bits of every status byte. Program becomes
// a program change, and Volume and Pan become controllers 7 and 10 at tick 0. Notes is the word
// list that PartNotes reads.
struct Part {
    std::string Name;
    int Channel; // 0..15; 9 is the drums
    int Program; // General MIDI instrument, 0-based
    int Volume;
    int Pan; // 64 is the middle
    std::string Notes;
};

// Tempo becomes the set-tempo event's microseconds per quarter. Beats is both the bar length that
// "|" is checked against and the time signature's numerator.
struct Piece {
    std::string FileName; // in data/
    int Tempo;            // quarter notes a minute
    int Beats;            // quarter notes a bar
    std::vector<Part> Parts;
};

// Ticks per quarter note, also written as the header's division: an eighth is 240 ticks, a
// sixteenth 120, and a bar of four quarters 1920.
constexpr int kTicks = 480;

// ---- the pieces ----------------------------------------------------------------------------

// "Знамёна": a march in D minor for the title menu.
inline Piece Banners() {
    // Each tune string is 8 bars of 1920 ticks. The horn plays a + b + a, 24 bars in all, and
    // every other part must reach the same 46080 ticks or MidiFromPiece throws.
    const std::string a = "v96 d4/4 a4/4 a4/4. g4/8 | f4/8 g4/8 a4/4 d4/2 | c4/4 f4/4 f4/4. e4/8 | "
                          "d4/8 e4/8 f4/4 a3/2 | d4/4 a4/4 a4/4. bb4/8 | c5/4 bb4/8 a4/8 g4/2 | "
                          "f4/4 g4/8 a4/8 e4/4. d4/8 | d4/1 | ";
    const std::string b =
        "v100 f4/4 c5/4 c5/4. bb4/8 | a4/8 bb4/8 c5/4 f4/2 | g4/4 bb4/4 a4/4 g4/4 | "
        "a4/2. r/4 | d5/4 c5/4 bb4/4 a4/4 | g4/4. a4/8 bb4/2 | "
        "a4/4 g4/4 f4/4 e4/4 | d4/2. r/4 | ";
    const std::string chordsA = "d3+f3+a3/2 d3+f3+a3/2 | d3+f3+a3/2 d3+f3+a3/2 | "
                                "f3+a3+c4/2 f3+a3+c4/2 | e3+a3+c#4/2 e3+a3+c#4/2 | "
                                "d3+f3+a3/2 d3+f3+a3/2 | e3+g3+c4/2 d3+g3+bb3/2 | "
                                "d3+g3+bb3/2 e3+a3+c#4/2 | d3+f3+a3/1 | ";
    const std::string chordsB = "f3+a3+c4/2 f3+a3+c4/2 | f3+a3+c4/2 f3+a3+c4/2 | "
                                "d3+g3+bb3/2 d3+g3+bb3/2 | f3+a3+c4/2 f3+a3+c4/2 | "
                                "d3+f3+bb3/2 d3+f3+bb3/2 | d3+g3+bb3/2 d3+g3+bb3/2 | "
                                "d3+f3+a3/2 d3+g3+bb3/4 e3+a3+c#4/4 | d3+f3+a3/1 | ";
    const std::string bassA = "d2/4 a2/4 d2/4 a2/4 | d2/4 a2/4 d2/4 a2/4 | f2/4 c3/4 f2/4 c3/4 | "
                              "a2/4 e2/4 a2/4 e2/4 | d2/4 a2/4 d2/4 a2/4 | c3/4 g2/4 g2/4 d3/4 | "
                              "g2/4 d3/4 a2/4 e2/4 | d2/2 a2/4 d2/4 | ";
    const std::string bassB = "f2/4 c3/4 f2/4 c3/4 | f2/4 c3/4 f2/4 c3/4 | g2/4 d3/4 g2/4 d3/4 | "
                              "f2/4 c3/4 f2/4 c3/4 | bb2/4 f2/4 bb2/4 f2/4 | g2/4 d3/4 g2/4 d3/4 | "
                              "d2/4 a2/4 g2/4 a2/4 | d2/2 a2/4 d2/4 | ";
    // One drum bar: 480 + 240 + 240 + 480 + 480 = 1920 ticks, a full bar of four.
    std::string bar = "n36/4 n38/8 n38/8 n36/4 n38/4 | ";
    std::string drums;
    for (int i = 0; i < 7; ++i)
        drums += bar;
    // The eighth bar is a fill: 480 + 4 × 120 + 480 + 480 = 1920, so seven plain bars and this one
    // match the 8-bar tunes.
    drums += "n36/4 n38/16 n38/16 n38/16 n38/16 n36/4 n49/4 | ";
    // The drums take channel 9 with program 0. Their notes are chosen by n-numbers rather than by
    // the program.
    return {"tavrion1.mid",
            104,
            4,
            {{"Horn", 0, 60, 110, 64, a + b + a},
             {"Strings", 1, 48, 80, 40, "v70 " + chordsA + chordsB + chordsA},
             {"Tuba", 2, 58, 90, 80, "v90 " + bassA + bassB + bassA},
             {"Drums", 9, 0, 70, 64, "v80 " + drums + drums + drums}}};
}

// "Поле": a slow song in A minor in three-quarter time.
inline Piece Field() {
    // Sixteen bars of three quarters, 1440 ticks each. The eighth bar opens with a quarter rest,
    // so the bar check still lands on the bar line.
    const std::string tune = "v90 e5/2 d5/4 | c5/4 b4/4 a4/4 | b4/2 g4/4 | a4/2. | "
                             "c5/2 d5/4 | e5/4 g5/4 e5/4 | d5/2. | r/4 e5/4 d5/4 | "
                             "c5/2 b4/4 | a4/4 g4/4 a4/4 | b4/2 e4/4 | a4/2. | "
                             "c5/4 d5/4 e5/4 | d5/2 b4/4 | c5/4 b4/4 g#4/4 | a4/2. | ";
    // Each arpeggio bar holds six eighths, 6 × 240 = 1440 ticks, exactly one bar in three-quarter
    // time.
    const std::string am = "a2/8 e3/8 a3/8 c4/8 a3/8 e3/8 | ";
    const std::string f = "f2/8 c3/8 f3/8 a3/8 f3/8 c3/8 | ";
    const std::string g = "g2/8 d3/8 g3/8 b3/8 g3/8 d3/8 | ";
    const std::string c = "c3/8 g3/8 c4/8 e4/8 c4/8 g3/8 | ";
    const std::string e = "e2/8 b2/8 e3/8 g#3/8 e3/8 b2/8 | ";
    const std::string dm = "d3/8 a3/8 d4/8 f4/8 d4/8 a3/8 | ";
    // Sixteen bars of chords, matching the tune bar for bar, so harp + harp equals tune + tune.
    const std::string harp = am + f + g + am + f + c + g + e + am + dm + e + am + c + g + e + am;
    // A dotted half is 960 × 3 / 2 = 1440 ticks, so each cello note fills one bar.
    const std::string cello = "a2/2. | f2/2. | g2/2. | a2/2. | f2/2. | c3/2. | g2/2. | e2/2. | "
                              "a2/2. | d3/2. | e2/2. | a2/2. | c3/2. | g2/2. | e2/2. | a2/2. | ";
    return {"tavrion2.mid",
            80,
            3,
            {{"Flute", 0, 73, 105, 70, tune + tune},
             {"Harp", 1, 46, 85, 50, "v75 " + harp + harp},
             {"Cello", 2, 42, 80, 80, "v70 " + cello + cello}}};
}

// "Ярмарка": a quick dance in G in two-quarter time.
inline Piece Fair() {
    const std::string tune = "g4/8 b4/8 d5/8 b4/8 | c5/8 a4/8 f#4/8 a4/8 | g4/8 b4/8 d5/8 g5/8 | "
                             "f#5/4 d5/4 | e5/8 g5/8 e5/8 c5/8 | d5/8 b4/8 g4/8 b4/8 | "
                             "a4/8 c5/8 b4/8 a4/8 | g4/4 r/4 | d5/8 d5/8 e5/8 f#5/8 | g5/4 d5/4 | "
                             "c5/8 c5/8 d5/8 e5/8 | d5/4 b4/4 | c5/8 e5/8 d5/8 c5/8 | "
                             "b4/8 d5/8 c5/8 b4/8 | a4/8 b4/8 c5/8 f#4/8 | g4/4 r/4 | ";
    // Bass eighth, eighth rest, chord eighth, eighth rest: 4 × 240 = 960 ticks, one bar of two
    // quarters.
    const std::string G = "g2/8 r/8 b3+d4+g4/8 r/8 | ";
    const std::string D = "d3/8 r/8 a3+c4+f#4/8 r/8 | ";
    const std::string C = "c3/8 r/8 c4+e4+g4/8 r/8 | ";
    const std::string oompah = G + D + G + D + C + G + D + G + D + G + C + G + C + G + D + G;
    std::string tambourine;
    // Each tambourine bar is 240 + 120 + 120 + 240 + 240 = 960 ticks. The 16 bars match one pass
    // of the tune.
    for (int i = 0; i < 16; ++i)
        tambourine += "n54/8 n54/16 n54/16 n54/8 n54/8 | ";
    // The v words placed between the three copies of the tune change its loudness on each repeat.
    return {"tavrion3.mid",
            132,
            2,
            {{"Accordion", 0, 21, 100, 60, "v95 " + tune + "v80 " + tune + "v100 " + tune},
             {"Pizzicato", 1, 45, 95, 76, "v85 " + oompah + oompah + oompah},
             {"Tambourine", 9, 0, 60, 64, "v60 " + tambourine + tambourine + tambourine}}};
}

// Each call builds all three pieces anew from their functions.
inline std::vector<Piece> Pieces() {
    return {Banners(), Field(), Fair()};
}

// ---- Standard MIDI File --------------------------------------------------------------------

struct Note {
    // Start and Length count ticks from the part's beginning. Pitch is a MIDI note number that
    // PartNotes checks against 0..127, and Velocity is the loudness in force when the note was
    // read.
    uint32_t Start, Length;
    int Pitch, Velocity;
};

// Prefixes the message with the file and part name, so a bad word in a long table can be found.
inline std::runtime_error Error(const Piece& P, const Part& Pt, const std::string& What) {
    return std::runtime_error(P.FileName + ", " + Pt.Name + ": " + What);
}

// Semitones above C of a letter.
inline int Semitone(char Letter) {
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    // Indexed by Letter - 'a'. ParsePitch checks that the letter lies in a..g before calling.
    return steps[Letter - 'a'];
}

// Turns a letter word into a MIDI number, e.g. "c4" → 0 + 12 × 5 = 60 and "g#4" → 7 + 1 + 60 = 68.
// Words of the form "n" followed by digits are read as the number itself.
inline int ParsePitch(std::string_view Word) {
    if (Word.size() >= 2 && Word[0] == 'n') return std::stoi(std::string(Word.substr(1)));
    if (Word.empty() || Word[0] < 'a' || Word[0] > 'g') throw std::invalid_argument("pitch");
    int pitch = Semitone(Word[0]);
    std::size_t i = 1;
    // Every following "#" raises and every "b" lowers by one. In "bb4" the first b is the letter
    // and the second the flat: 11 − 1 + 60 = 70.
    for (; i < Word.size() && (Word[i] == '#' || Word[i] == 'b'); ++i)
        pitch += Word[i] == '#' ? 1 : -1;
    // Exactly one octave digit must end the word, so "c" or "c44" throws "octave".
    if (i + 1 != Word.size() || Word[i] < '0' || Word[i] > '8')
        throw std::invalid_argument("octave");
    // Octave o adds 12 × (o + 1), so c4 = 60 and a4 = 9 + 60 = 69.
    return pitch + 12 * (Word[i] - '0' + 1);
}

// "4" → 480 × 4 / 4 = 480 ticks, "16" → 120, "4." → 720 and "2." → 1440. Any other divisor throws
// "length".
inline uint32_t ParseLength(std::string_view Word) {
    const bool dotted = !Word.empty() && Word.back() == '.';
    if (dotted) Word.remove_suffix(1);
    // A non-number makes stoi throw invalid_argument, which PartNotes catches as a logic_error.
    const int division = std::stoi(std::string(Word));
    if (division != 1 && division != 2 && division != 4 && division != 8 && division != 16)
        throw std::invalid_argument("length");
    const uint32_t ticks = uint32_t(kTicks * 4 / division);
    return dotted ? ticks * 3 / 2 : ticks;
}

// Walks the blank-separated words keeping the current tick and loudness. It returns the notes in
// reading order and sets End to the tick after the last word. Loudness starts at 80 until a v word
// changes it.
inline std::vector<Note> PartNotes(const Piece& P, const Part& Pt, uint32_t& End) {
    std::vector<Note> notes;
    uint32_t at = 0;
    int velocity = 80;
    std::size_t pos = 0;
    while (pos < Pt.Notes.size()) {
        // Runs of blanks and trailing blanks produce no empty words.
        const std::size_t start = Pt.Notes.find_first_not_of(' ', pos);
        if (start == std::string::npos) break;
        std::size_t end = Pt.Notes.find(' ', start);
        if (end == std::string::npos) end = Pt.Notes.size();
        const std::string word = Pt.Notes.substr(start, end - start);
        pos = end;
        try {
            if (word == "|") {
                // A bar line must fall on a multiple of Beats × 480. With Beats 3 a bar is 1440
                // ticks, so "|" after 1200 ticks throws "bar".
                if (at % uint32_t(P.Beats * kTicks) != 0) throw std::invalid_argument("bar");
                continue;
            }
            if (word[0] == 'v') {
                velocity = std::stoi(word.substr(1));
                if (velocity < 1 || velocity > 127) throw std::invalid_argument("loudness");
                continue;
            }
            const std::size_t slash = word.find('/');
            if (slash == std::string::npos) throw std::invalid_argument("no length");
            const uint32_t length = ParseLength(std::string_view(word).substr(slash + 1));
            const std::string pitches = word.substr(0, slash);
            // A rest adds no note but still advances time at the end of the step.
            if (pitches != "r")
                for (std::size_t from = 0; from <= pitches.size();) {
                    std::size_t plus = pitches.find('+', from);
                    if (plus == std::string::npos) plus = pitches.size();
                    const int pitch =
                        ParsePitch(std::string_view(pitches).substr(from, plus - from));
                    // Covers n-numbers too, which ParsePitch does not bound.
                    if (pitch < 0 || pitch > 127) throw std::invalid_argument("pitch");
                    notes.push_back({at, length, pitch, velocity});
                    from = plus + 1;
                }
            // A chord advances time once, by its shared length.
            at += length;
        } catch (const std::logic_error& e) {
            throw Error(P, Pt, "\"" + word + "\": " + e.what());
        }
    }
    End = at;
    return notes;
}

// Most significant byte first, keeping only the low Width bytes: 480 with Width 2 gives 0x01 0xE0.
inline void PutBigEndian(std::string& Out, uint32_t Value, int Width) {
    for (int i = Width - 1; i >= 0; --i)
        Out += char(Value >> (8 * i) & 0xFF);
}

// Variable-length quantity: seven bits per byte, the high bit set on all but the last. 480 gives
// 0x83 0x60 and 0 a single 0x00.
inline void PutQuantity(std::string& Out, uint32_t Value) {
    char bytes[4];
    int n = 0;
    do {
        bytes[n++] = char(Value & 0x7F);
        Value >>= 7;
    } while (Value);
    while (n > 1)
        Out += char(bytes[--n] | 0x80);
    Out += bytes[0];
}

// Events as (tick, bytes); those of one tick keep their order.
using Events = std::vector<std::pair<uint32_t, std::string>>;

// A four-character id, the body's length as four big-endian bytes, then the body.
inline std::string Chunk(const char* Id, const std::string& Body) {
    std::string out(Id, 4);
    PutBigEndian(out, uint32_t(Body.size()), 4);
    return out + Body;
}

// E is taken by value and sorted. stable_sort keeps the events of one tick in the order they were
// added.
inline std::string Track(const std::string& Name, Events E, uint32_t End) {
    std::stable_sort(E.begin(), E.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string body;
    // The first event sits at delta 0 and is the track-name meta event FF 03, followed by the
    // name's length and the name.
    body += '\0';
    body += "\xFF\x03";
    PutQuantity(body, uint32_t(Name.size()));
    body += Name;
    uint32_t at = 0;
    for (const auto& [tick, bytes] : E) {
        // Sorted ticks never go backwards, so each delta from the previous event is non-negative.
        PutQuantity(body, tick - at);
        body += bytes;
        at = tick;
    }
    // Pads to the shared end tick before the end-of-track meta event, so trailing rests and the
    // tempo track keep the full length.
    PutQuantity(body, End - at);
    body += std::string("\xFF\x2F\x00", 3);
    return Chunk("MTrk", body);
}

inline std::string MidiFromPiece(const Piece& P) {
    std::vector<Events> parts;
    uint32_t end = 0;
    for (const Part& pt : P.Parts) {
        uint32_t partEnd;
        const std::vector<Note> notes = PartNotes(P, pt, partEnd);
        // The first part fixes the end tick, and every later part must reach the same tick. In
        // Banners that is 24 bars × 1920 = 46080.
        if (end != 0 && partEnd != end) throw Error(P, pt, "length differs from the first part");
        end = partEnd;
        const char ch = char(pt.Channel);
        Events e;
        // At tick 0, before any note: a program change (0xC0), then controllers 7 (volume) and 10
        // (pan) under 0xB0. The channel sits in each status byte's low bits.
        e.push_back({0, {char(0xC0 | ch), char(pt.Program)}});
        e.push_back({0, {char(0xB0 | ch), 7, char(pt.Volume)}});
        e.push_back({0, {char(0xB0 | ch), 10, char(pt.Pan)}});
        // Offs before ons (Track keeps the order within a tick), so that a note struck again
        // at the tick its last stroke ends sounds anew.
        for (const Note& n : notes)
            e.push_back({n.Start + n.Length, {char(0x80 | ch), char(n.Pitch), 0}});
        // 0x90 starts the note at Start with its velocity, and the 0x80 added above stops it at
        // Start + Length.
        for (const Note& n : notes)
            e.push_back({n.Start, {char(0x90 | ch), char(n.Pitch), char(n.Velocity)}});
        parts.push_back(std::move(e));
    }
    // Microseconds per minute divided by quarters per minute: tempo 104 gives 576923 µs, which
    // fits the three bytes of the set-tempo event.
    const uint32_t quarterUs = 60'000'000 / uint32_t(P.Tempo);
    Events tempo;
    // FF 51 03 is the set-tempo meta event, and its three data bytes follow from PutBigEndian.
    std::string setTempo = "\xFF\x51\x03";
    PutBigEndian(setTempo, quarterUs, 3);
    tempo.push_back({0, setTempo});
    // Time signature FF 58 with four data bytes: Beats over 2^2 (a quarter), 24 MIDI clocks per
    // click, and 8 thirty-seconds per quarter.
    tempo.push_back({0, {char(0xFF), 0x58, 4, char(P.Beats), 2, 24, 8}});

    std::string header;
    // Format 1; the track count includes the tempo track, so three parts make four; the division
    // is 480 ticks per quarter.
    PutBigEndian(header, 1, 2);
    PutBigEndian(header, uint32_t(P.Parts.size() + 1), 2);
    PutBigEndian(header, kTicks, 2);
    // The tempo track is named after the file name and ends at the same tick as the parts.
    std::string file = Chunk("MThd", header) + Track(P.FileName, tempo, end);
    for (std::size_t i = 0; i < parts.size(); ++i)
        file += Track(P.Parts[i].Name, parts[i], end);
    return file;
}

} // namespace music_source
