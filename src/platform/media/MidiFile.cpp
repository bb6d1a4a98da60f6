/*
 * Checks a Standard MIDI File held in memory, without playing it. Reader is a cursor over the
 * bytes whose reads return false instead of stepping past the end. CheckMidiFile reads the header
 * chunk, then each chunk header, and passes every MTrk body to CheckTrack, which walks the events
 * until the end-of-track meta event. Any false, at any depth, refuses the whole file. One sounds
 * flag is passed by reference through every track, so a struck note in any track satisfies the
 * file.
 */
#include "platform/media/MidiFile.h"

#include <cstdint>

namespace {

// Each read checks Left() first, so pos_ never passes bytes_.size(). A failed Byte, BigEndian,
// Skip or Take leaves pos_ where it was. Quantity may consume bytes before it fails, but every
// caller gives up on false anyway.
class Reader {
  public:
    explicit Reader(std::string_view Bytes) : bytes_(Bytes) {}

    bool AtEnd() const { return pos_ == bytes_.size(); }
    std::size_t Left() const { return bytes_.size() - pos_; }

    bool Byte(uint8_t& Value) {
        if (AtEnd()) return false;
        Value = uint8_t(bytes_[pos_++]);
        return true;
    }
    // Width is at most 4, so the result fits in 32 bits. The bytes come most significant first: 00
    // 00 00 06 reads as 6.
    bool BigEndian(int Width, uint32_t& Value) {
        if (Left() < std::size_t(Width)) return false;
        Value = 0;
        for (int i = 0; i < Width; ++i)
            Value = Value << 8 | uint8_t(bytes_[pos_++]);
        return true;
    }
    // A variable-length quantity: seven bits a byte, high bit set on all but the last, at
    // most four bytes.
    bool Quantity(uint32_t& Value) {
        Value = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!Byte(b)) return false;
            // Seven bits are shifted in per byte: 81 00 gives 1 << 7 | 0 = 128.
            Value = Value << 7 | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        // A fourth byte that still has its high bit set is refused, so a value never exceeds 28
        // bits.
        return false;
    }
    bool Skip(uint32_t Count) {
        if (Left() < Count) return false;
        pos_ += Count;
        return true;
    }
    bool Take(uint32_t Count, std::string_view& Part) {
        if (Left() < Count) return false;
        Part = bytes_.substr(pos_, Count);
        pos_ += Count;
        return true;
    }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Data bytes that follow a channel message's status byte.
int DataBytes(uint8_t Status) {
    // Program change (C0) and channel pressure (D0) carry one data byte; 80, 90, A0, B0 and E0
    // carry two.
    const uint8_t kind = Status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Returns true only when an end-of-track meta event of length zero ends the chunk exactly. Sounds
// is only ever set to true here, never cleared, so it collects across tracks.
bool CheckTrack(std::string_view Track, bool& Sounds) {
    Reader r(Track);
    // Zero means no running status is available. It is set by each channel message and cleared by
    // any system-exclusive or meta event.
    uint8_t running = 0;
    while (!r.AtEnd()) {
        uint32_t delta;
        uint8_t status;
        if (!r.Quantity(delta) || !r.Byte(status)) return false;
        uint8_t data[2] = {0, 0};
        int count = 0;
        // A byte below 0x80 in the status position is the first data byte of a running-status
        // message. For example, after 90 3C 40 the bytes 3C 00 form a second note-on with the same
        // status.
        if (status < 0x80) {
            if (running == 0) return false;
            data[count++] = status;
            status = running;
        }
        if (status < 0xF0) {
            running = status;
            while (count < DataBytes(status))
                if (!r.Byte(data[count++])) return false;
            for (int i = 0; i < count; ++i)
                if (data[i] >= 0x80) return false;
            // A note-on with velocity zero only silences a note, so it does not make the file
            // sound.
            if ((status & 0xF0) == 0x90 && data[1] > 0) Sounds = true;
            continue;
        }
        running = 0;
        uint32_t length;
        if (status == 0xF0 || status == 0xF7) {
            if (!r.Quantity(length) || !r.Skip(length)) return false;
        } else if (status == 0xFF) {
            uint8_t type;
            if (!r.Byte(type) || type >= 0x80 || !r.Quantity(length) || !r.Skip(length))
                return false;
            // End-of-track must have an empty body and be the last bytes of the chunk. Either way
            // this ends the walk of the track.
            if (type == 0x2F) return length == 0 && r.AtEnd();
        } else {
            // Any other system status (F1 to FE) is refused.
            return false;
        }
    }
    return false; // no end-of-track event
}

} // namespace

bool CheckMidiFile(std::string_view Bytes) {
    // The size is refused before any byte is parsed.
    if (Bytes.size() > kMaxMidiFileSize) return false;
    Reader r(Bytes);
    std::string_view id;
    uint32_t length, format, tracks, division;
    // The header chunk must hold at least the three 16-bit fields. Any extra header bytes beyond
    // six are skipped.
    if (!r.Take(4, id) || id != "MThd" || !r.BigEndian(4, length) || length < 6 ||
        !r.BigEndian(2, format) || !r.BigEndian(2, tracks) || !r.BigEndian(2, division) ||
        !r.Skip(length - 6))
        return false;
    // Format 0 must have exactly one track, and format 1 at least one. Format 2 and higher are
    // refused.
    if (format > 1 || tracks == 0 || (format == 0 && tracks != 1)) return false;
    // A set top bit would mean SMPTE time code rather than ticks per quarter note.
    if (division == 0 || (division & 0x8000)) return false;
    uint32_t found = 0;
    bool sounds = false;
    // A few stray bytes after the last chunk (padding some writers add) are no chunk.
    while (r.Left() >= 8) {
        std::string_view body;
        if (!r.Take(4, id) || !r.BigEndian(4, length) || !r.Take(length, body)) return false;
        // A chunk of another type has already been consumed whole by Take.
        if (id != "MTrk") continue;
        // A track beyond the declared count is refused before it is checked.
        if (++found > tracks || !CheckTrack(body, sounds)) return false;
    }
    // Fewer MTrk chunks than declared also refuses the file.
    return found == tracks && sounds;
}
