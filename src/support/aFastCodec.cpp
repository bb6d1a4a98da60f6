#include "support/aFastCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned HashSize = 4096;
constexpr unsigned MaxDistance = 4095;
constexpr unsigned MinCopy = 3;
constexpr unsigned MaxCopy = 18;
constexpr unsigned MinRun = 16;
constexpr unsigned MaxRun = 4095;
constexpr unsigned ItemsPerWord = 16;
constexpr uint16_t NoPosition = 0xFFFF;

void PutBigEndian16(uint8_t* p, unsigned value) {
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}

// How many leading bytes of a and b agree, at most limit; reads no further than limit bytes.
inline unsigned CommonLength(const uint8_t* a, const uint8_t* b, unsigned limit) {
    static_assert(std::endian::native == std::endian::little, "the lowest byte comes first");
    unsigned length = 0;
    while (length + 8 <= limit) {
        uint64_t x, y;
        std::memcpy(&x, a + length, 8);
        std::memcpy(&y, b + length, 8);
        if (x != y) return length + unsigned(std::countr_zero(x ^ y)) / 8;
        length += 8;
    }
    while (length < limit && a[length] == b[length])
        ++length;
    return length;
}

// How many bytes from s on equal s[0], at most limit; any count below MinRun comes back as 1,
// as such runs are not coded. Reads no further than limit bytes.
inline unsigned RunLength(const uint8_t* s, unsigned limit) {
    if (limit < MinRun) return 1;
    uint64_t low, high;
    std::memcpy(&low, s, 8);
    std::memcpy(&high, s + 8, 8);
    const uint64_t pattern = s[0] * 0x0101010101010101u;
    if (((low ^ pattern) | (high ^ pattern)) != 0) return 1;
    // Each further byte equal to the one before it continues the run.
    return MinRun + CommonLength(s + MinRun, s + MinRun - 1, limit - MinRun);
}

// The hash of the three bytes at s.
inline unsigned HashAt(const uint8_t* s) {
    const uint32_t key = ((uint32_t(s[0]) << 4 ^ s[1]) << 4) ^ s[2];
    return ((key * 40543u) >> 4) & (HashSize - 1);
}

// The hashes of the positions of a block, worked out a window at a time, eight at once where
// the processor has SSE2: the coder then only looks them up, off the path from one item to
// the next.
class THashWindow {
  public:
    THashWindow(const uint8_t* source, unsigned sourceSize)
        : Source(source), Hashed(sourceSize < 2 ? 0 : sourceSize - 2), SourceSize(sourceSize) {}

    // The hash at x, x < Hashed.
    unsigned At(unsigned x) {
        if (x - From >= Size) Fill(x);
        return Values[x - From];
    }

  private:
    static constexpr unsigned Size = 256;

    void Fill(unsigned from) {
        From = from;
        const unsigned to = std::min(from + Size, Hashed);
        unsigned x = from;
#if defined(__SSE2__)
        // The key of x is its byte shifted by 8, the next by 4 and the one after as it is;
        // only the low 16 bits of the product reach the hash.
        const __m128i zero = _mm_setzero_si128();
        const __m128i factor = _mm_set1_epi16(short(40543));
        for (; x + 8 <= to && x + 16 <= SourceSize; x += 8) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Source + x));
            const __m128i first = _mm_unpacklo_epi8(bytes, zero);
            const __m128i second = _mm_unpacklo_epi8(_mm_srli_si128(bytes, 1), zero);
            const __m128i third = _mm_unpacklo_epi8(_mm_srli_si128(bytes, 2), zero);
            const __m128i key = _mm_xor_si128(
                _mm_xor_si128(_mm_slli_epi16(first, 8), _mm_slli_epi16(second, 4)), third);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Values + (x - from)),
                             _mm_srli_epi16(_mm_mullo_epi16(key, factor), 4));
        }
#endif
        for (; x < to; ++x)
            Values[x - from] = static_cast<uint16_t>(HashAt(Source + x));
    }

    const uint8_t* const Source;
    const unsigned Hashed, SourceSize;
    // Far enough below any position that the first look-up fills the window.
    unsigned From = 0u - Size;
    uint16_t Values[Size];
};

// The hash probe at x (x + 2 < sourceSize) with its hash h, recording x in the table.
inline bool Probe(uint16_t* hash, unsigned h, const uint8_t* source, unsigned x,
                  unsigned sourceSize, unsigned& position, unsigned& length) {
    const unsigned seen = hash[h];
    hash[h] = static_cast<uint16_t>(x);
    // An empty entry compares nothing of x with itself, which the distance test then
    // refuses; the tests are combined without branches, as their outcomes are hard to predict.
    const bool empty = seen == NoPosition;
    const unsigned p = empty ? x : seen;
    length = CommonLength(source + x, source + p,
                          empty ? 0 : std::min<unsigned>(MaxCopy, sourceSize - x));
    position = p;
    return (x - p - 1 < MaxDistance) & (length >= MinCopy);
}

[[noreturn]] void CorruptBlock() {
    throw EFastCodecError("FastCodec : corrupt block");
}

// The bytes WideCopy may write: whole words, enough for the longest copy.
constexpr unsigned CopyWidth = 24;
static_assert(MaxCopy <= CopyWidth);

// Copies length bytes to out from distance bytes back, a word at a time; overlapping copies
// repeat the pattern. It writes up to CopyWidth bytes: those past the copy's end are scratch,
// which later items replace.
inline void WideCopy(uint8_t* out, unsigned distance, unsigned length) {
    const uint8_t* const from = out - distance;
    if (distance < 8) {
        // The pattern of the last distance bytes, repeated over a word, and the words that
        // continue it at the eighth and the sixteenth byte.
        static constexpr uint8_t Phase8[8] = {0, 0, 0, 2, 0, 3, 2, 1};
        static constexpr uint8_t Phase16[8] = {0, 0, 0, 1, 0, 1, 4, 2};
        // Multiplying the pattern by these repeats it every distance bytes.
        static constexpr uint64_t Repeat[8] = {0,
                                               0x0101010101010101u,
                                               0x0001000100010001u,
                                               0x0001000001000001u,
                                               0x0000000100000001u,
                                               0x0000010000000001u,
                                               0x0001000000000001u,
                                               0x0100000000000001u};
        const unsigned bits = 8 * distance;
        uint64_t word;
        std::memcpy(&word, from, 8);
        word = (word & ((uint64_t(1) << bits) - 1)) * Repeat[distance];
        // The word that starts the given number of bytes into the pattern.
        const auto atPhase = [&](unsigned phase) {
            const unsigned r = 8 * phase;
            return (word >> r) | (word << (bits - r));
        };
        const uint64_t words[3] = {word, atPhase(Phase8[distance]), atPhase(Phase16[distance])};
        std::memcpy(out, words, 24);
        return;
    }
    // Each word read lies before the word being written, so it is already final where it
    // matters. Two words cover all but the longest copies.
    uint64_t word;
    std::memcpy(&word, from, 8);
    std::memcpy(out, &word, 8);
    std::memcpy(&word, from + 8, 8);
    std::memcpy(out + 8, &word, 8);
    if (length > 16) {
        std::memcpy(&word, from + 16, 8);
        std::memcpy(out + 16, &word, 8);
    }
}

// Room that DecodeWord needs: input for the items of one command word, with a word's worth of
// literals read at once, and output for 16 of the longest copies and the scratch after them.
constexpr unsigned WordInput = 2 * ItemsPerWord + ItemsPerWord;
constexpr unsigned WordOutput = (ItemsPerWord - 1) * MaxCopy + CopyWidth;

// Decodes the literals and copies of one command word where the block holds all its items and
// the output has room for any of them, without checking either for each item. Stops before a
// run, leaving it and the items after it to the caller; command, bitsLeft, x and y say where
// decoding stands.
inline void DecodeWord(const uint8_t* source, uint8_t* dest, uint32_t& command, unsigned& bitsLeft,
                       unsigned& x, unsigned& y) {
    // Kept in registers: the bytes written could alias the references, as far as the compiler
    // knows.
    uint32_t bits = command;
    unsigned left = bitsLeft, out = x, in = y;
    do {
        if (bits & 0x80000000u) {
            const unsigned item = unsigned(source[in]) << 8 | source[in + 1];
            const unsigned distance = item >> 4;
            if (distance == 0) break;
            if (distance > out) CorruptBlock();
            const unsigned length = (item & 15) + MinCopy;
            WideCopy(dest + out, distance, length);
            out += length;
            in += 2;
            bits <<= 1;
            --left;
        } else {
            // The literals before the next copy, a word's worth of bytes at once.
            const unsigned literals = unsigned(std::countl_zero(bits | 0x80000000u >> left));
            std::memcpy(dest + out, source + in, ItemsPerWord);
            out += literals;
            in += literals;
            bits <<= literals;
            left -= literals;
        }
    } while (left > 0);
    command = bits;
    bitsLeft = left;
    x = out;
    y = in;
}

} // namespace

TFastCodec::TFastCodec() {
    try {
        Hash.resize(HashSize);
    } catch (const std::bad_alloc&) {
        throw EFastCodecError("FastCodec : no memory for HASH table");
    }
}

bool TFastCodec::FindMatch(const uint8_t* Source, uint16_t X, uint16_t SourceSize,
                           uint16_t& Position, uint16_t& Length) {
    unsigned position, length;
    if (!Probe(Hash.data(), HashAt(Source + X), Source, X, SourceSize, position, length))
        return false;
    Position = static_cast<uint16_t>(position);
    Length = static_cast<uint16_t>(length);
    return true;
}

uint16_t TFastCodec::CompressBlock(const uint8_t* Source, uint8_t* Dest, uint16_t SourceSize) {
    if (SourceSize > MaxBlockSize) throw EFastCodecError("FastCodec : block too large");
    std::fill(Hash.begin(), Hash.end(), NoPosition);
    uint16_t* const hash = Hash.data();
    THashWindow hashes(Source, SourceSize);

    Dest[0] = FlagCompressed;
    unsigned commandAt = 1;
    unsigned y = 3;
    unsigned items = 0;
    unsigned command = 0;
    unsigned x = 0;
    while (x < SourceSize && y <= SourceSize) {
        if (items >= ItemsPerWord) {
            PutBigEndian16(Dest + commandAt, command);
            commandAt = y;
            y += 2;
            items = 0;
            command = 0;
        }
        const uint8_t b = Source[x];
        const unsigned run = RunLength(Source + x, std::min<unsigned>(MaxRun, SourceSize - x));
        unsigned position, length;
        if (run >= MinRun) {
            Dest[y] = 0;
            PutBigEndian16(Dest + y + 1, run - MinRun);
            Dest[y + 3] = b;
            y += 4;
            x += run;
            command = command << 1 | 1;
        } else if (x + 2 < SourceSize &&
                   Probe(hash, hashes.At(x), Source, x, SourceSize, position, length)) {
            PutBigEndian16(Dest + y, (x - position) << 4 | (length - MinCopy));
            y += 2;
            x += length;
            command = command << 1 | 1;
        } else {
            Dest[y++] = b;
            ++x;
            command <<= 1;
        }
        ++items;
    }
    PutBigEndian16(Dest + commandAt, command << (ItemsPerWord - items));

    if (y > SourceSize) {
        Dest[0] = FlagStored;
        std::copy_n(Source, SourceSize, Dest + 1);
        return static_cast<uint16_t>(SourceSize + 1);
    }
    return static_cast<uint16_t>(y);
}

uint16_t TFastCodec::DecompressBlock(const uint8_t* Source, uint8_t* Dest, uint16_t SourceSize,
                                     uint16_t DestSize) {
    if (SourceSize < 2) return 0;
    if (Source[0] == FlagStored) {
        const uint16_t size = SourceSize - 1;
        if (size > DestSize) CorruptBlock();
        std::memcpy(Dest, Source + 1, size);
        return size;
    }
    if (SourceSize <= 3) return 0;

    // The command bits still to use, from the top bit down.
    uint32_t command = uint32_t(Source[1] << 8 | Source[2]) << 16;
    unsigned bitsLeft = ItemsPerWord;
    unsigned y = 3;
    unsigned x = 0;
    for (;;) {
        if (bitsLeft == 0) {
            // A command word is always followed by at least one item.
            if (y + 2 >= SourceSize) CorruptBlock();
            command = uint32_t(Source[y] << 8 | Source[y + 1]) << 16;
            y += 2;
            bitsLeft = ItemsPerWord;
        }
        // Most words have room for all their items: those are decoded without checks.
        if (bitsLeft == ItemsPerWord && y + WordInput <= SourceSize && x + WordOutput <= DestSize) {
            DecodeWord(Source, Dest, command, bitsLeft, x, y);
            if (bitsLeft == 0) continue;
        }
        if (command & 0x80000000u) {
            if (y + 2 > SourceSize) CorruptBlock();
            const unsigned distance = unsigned(Source[y]) << 4 | Source[y + 1] >> 4;
            if (distance != 0) {
                const unsigned length = (Source[y + 1] & 15) + MinCopy;
                if (distance > x || length > unsigned(DestSize - x)) CorruptBlock();
                if (DestSize - x < CopyWidth) {
                    for (unsigned i = 0; i < length; ++i)
                        Dest[x + i] = Dest[x + i - distance];
                } else {
                    WideCopy(Dest + x, distance, length);
                }
                x += length;
                y += 2;
            } else {
                if (y + 4 > SourceSize) CorruptBlock();
                const unsigned count = (unsigned(Source[y + 1]) << 8 | Source[y + 2]) + MinRun;
                if (count > unsigned(DestSize - x)) CorruptBlock();
                std::memset(Dest + x, Source[y + 3], count);
                x += count;
                y += 4;
            }
            command <<= 1;
            --bitsLeft;
        } else {
            // The literals before the next copy or run, all at once; the block may end
            // among them.
            const unsigned zeros = unsigned(std::countl_zero(command | 0x80000000u >> bitsLeft));
            const unsigned literals = std::min(zeros, unsigned(SourceSize - y));
            if (literals > unsigned(DestSize - x)) CorruptBlock();
            // A word's worth of literals where both sides have room; what follows them
            // replaces the bytes copied past them.
            if (y + ItemsPerWord <= SourceSize && x + ItemsPerWord <= DestSize) {
                std::memcpy(Dest + x, Source + y, ItemsPerWord);
            } else {
                std::memcpy(Dest + x, Source + y, literals);
            }
            x += literals;
            y += literals;
            command <<= literals;
            bitsLeft -= literals;
        }
        if (y >= SourceSize) return static_cast<uint16_t>(x);
    }
}
