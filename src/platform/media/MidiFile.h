#pragma once
// Standard MIDI Files as the music player takes them, checked before any byte reaches the
// synthesiser. A music file comes from the user's folder, so it is read as untrusted: a file
// that is cut short, lies about a length or a count, or breaks the event syntax is refused
// whole rather than played in part.
//
// Taken: format 0 (one track) or 1 (tracks played together), a division in ticks per quarter
// note, header and track chunks of the declared sizes (chunks of other types are skipped), and
// in every track well-formed events: delta times of at most four bytes, channel messages with
// their data bytes (running status allowed after a channel message only), system-exclusive
// and meta events whose lengths stay inside the track, and an end-of-track event as the last
// event. The file must sound: at least one note is struck.

#include <cstddef>
#include <string_view>

// Larger files are refused before they are read.
constexpr std::size_t kMaxMidiFileSize = 1 << 20;

bool CheckMidiFile(std::string_view Bytes);
