#include "support/aFastCodec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Fixed by the layout of the items: a copy's 12-bit distance and 4-bit length less 3, a run's
// count less 16, one bit of a 16-bit command word per item.
constexpr unsigned MaxDistance = 4095;
constexpr unsigned MinCopy = 3;
constexpr unsigned MaxCopy = 18;
constexpr unsigned MinRun = 16;
constexpr unsigned ItemsPerWord = 16;
// Choices of the coder that the decoder does not depend on, but the coded bytes do: the
// longest run coded as one item and the size of the hash table.
constexpr unsigned MaxRun = 4095;
constexpr unsigned HashSize = 4096;
// A hash table entry that holds no position yet.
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

// The hash of three bytes. Its constants are part of the format: which earlier position a
// probe finds decides the coded bytes, so a block codes to the same bytes everywhere only with
// these. The key is the first byte shifted by 8, the second by 4 and the third as it is.
constexpr unsigned HashKeyShift = 4;
constexpr uint32_t HashMultiplier = 40543;
constexpr unsigned HashShift = 4;
// The vector hashing below keeps the low 16 bits of each product, all the hash reads.
static_assert(HashShift + std::bit_width(HashSize - 1) == 16);

inline unsigned HashAt(const uint8_t* s) {
    const uint32_t key = ((uint32_t(s[0]) << HashKeyShift ^ s[1]) << HashKeyShift) ^ s[2];
    return ((key * HashMultiplier) >> HashShift) & (HashSize - 1);
}

// The hashes of the positions of a block, worked out 256 positions at a time, eight at once
// where the processor has SSE2: the coder then only looks them up, which keeps the hashing off
// the critical path (the chain of dependent steps from one item to the next).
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
        const __m128i zero = _mm_setzero_si128();
        const __m128i factor = _mm_set1_epi16(static_cast<short>(HashMultiplier));
        for (; x + 8 <= to && x + 16 <= SourceSize; x += 8) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Source + x));
            const __m128i first = _mm_unpacklo_epi8(bytes, zero);
            const __m128i second = _mm_unpacklo_epi8(_mm_srli_si128(bytes, 1), zero);
            const __m128i third = _mm_unpacklo_epi8(_mm_srli_si128(bytes, 2), zero);
            const __m128i key = _mm_xor_si128(_mm_xor_si128(_mm_slli_epi16(first, 2 * HashKeyShift),
                                                            _mm_slli_epi16(second, HashKeyShift)),
                                              third);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Values + (x - from)),
                             _mm_srli_epi16(_mm_mullo_epi16(key, factor), HashShift));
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

// For a copy from fewer than 8 bytes back: the bytes of a word that repeat the last distance
// bytes, Repeat[distance] having a 1 in every distance-th byte, so that multiplying the pattern
// by it lays the pattern side by side.
constexpr std::array<uint64_t, 8> RepeatFactors() {
    std::array<uint64_t, 8> factors{};
    for (unsigned distance = 1; distance < 8; ++distance)
        for (unsigned byte = 0; byte < 8; byte += distance)
            factors[distance] |= uint64_t(1) << (8 * byte);
    return factors;
}

// Where in the pattern of distance bytes the output stands at the given byte: offset % distance.
constexpr std::array<uint8_t, 8> Phases(unsigned offset) {
    std::array<uint8_t, 8> phases{};
    for (unsigned distance = 1; distance < 8; ++distance)
        phases[distance] = static_cast<uint8_t>(offset % distance);
    return phases;
}

// Copies length bytes to out from distance bytes back, a word at a time; overlapping copies
// repeat the pattern. It writes up to CopyWidth bytes: those past the copy's end are scratch,
// which later items replace.
inline void WideCopy(uint8_t* out, unsigned distance, unsigned length) {
    const uint8_t* const from = out - distance;
    if (distance < 8) {
        static constexpr auto Repeat = RepeatFactors();
        static constexpr auto Phase8 = Phases(8), Phase16 = Phases(16);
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

// A coded block being decoded and where decoding stands in it: the command bits still to use,
// from the top bit down, how many of them are left, and the positions in the output and in
// the block.
struct TDecoding {
    const uint8_t* source;
    uint8_t* dest;
    unsigned sourceSize, destSize;
    uint32_t command;
    unsigned bitsLeft;
    unsigned x, y;
};

// Decodes the next copy or run, or all the literals before the next one. Checked, it refuses
// an item that the block cuts short or that does not fit the output, and the block may end
// among the literals. Unchecked, the caller has made sure that the block holds the item and
// the output has room for it and for the scratch after it; a run is then left undecoded and
// the answer is false.
template <bool Checked>
[[gnu::always_inline]] inline bool DecodeItem(TDecoding& d) {
    if (d.command & 0x80000000u) {
        if (Checked && d.y + 2 > d.sourceSize) CorruptBlock();
        const unsigned item = unsigned(d.source[d.y]) << 8 | d.source[d.y + 1];
        const unsigned distance = item >> 4;
        if (distance != 0) {
            const unsigned length = (item & 15) + MinCopy;
            if (distance > d.x) CorruptBlock();
            if (Checked && length > d.destSize - d.x) CorruptBlock();
            if (Checked && d.destSize - d.x < CopyWidth) {
                for (unsigned i = 0; i < length; ++i)
                    d.dest[d.x + i] = d.dest[d.x + i - distance];
            } else {
                WideCopy(d.dest + d.x, distance, length);
            }
            d.x += length;
            d.y += 2;
        } else {
            if (!Checked) return false;
            if (d.y + 4 > d.sourceSize) CorruptBlock();
            const unsigned count = (unsigned(d.source[d.y + 1]) << 8 | d.source[d.y + 2]) + MinRun;
            if (count > d.destSize - d.x) CorruptBlock();
            std::memset(d.dest + d.x, d.source[d.y + 3], count);
            d.x += count;
            d.y += 4;
        }
        d.command <<= 1;
        --d.bitsLeft;
        return true;
    }
    const unsigned zeros = unsigned(std::countl_zero(d.command | 0x80000000u >> d.bitsLeft));
    unsigned literals = zeros;
    if (Checked) {
        literals = std::min(zeros, d.sourceSize - d.y);
        if (literals > d.destSize - d.x) CorruptBlock();
    }
    // Sixteen literals, the most one command word has, where both sides have room; what
    // follows them replaces the bytes copied past them.
    if (!Checked || (d.y + ItemsPerWord <= d.sourceSize && d.x + ItemsPerWord <= d.destSize))
        std::memcpy(d.dest + d.x, d.source + d.y, ItemsPerWord);
    else
        std::memcpy(d.dest + d.x, d.source + d.y, literals);
    d.x += literals;
    d.y += literals;
    d.command <<= literals;
    d.bitsLeft -= literals;
    return true;
}

// Room that DecodeWord needs: input for the items of one command word, with sixteen literals
// read at once, and output for 16 of the longest copies and the scratch after them.
constexpr unsigned WordInput = 2 * ItemsPerWord + ItemsPerWord;
constexpr unsigned WordOutput = (ItemsPerWord - 1) * MaxCopy + CopyWidth;

// Decodes the literals and copies of a whole command word without checks, where the block
// has WordInput bytes left and the output WordOutput. Stops before a run, leaving it and the
// items after it to the caller.
inline void DecodeWord(TDecoding& d) {
    // A copy in a local: the bytes written could alias d's fields, as far as the compiler
    // knows, which would keep them in memory.
    TDecoding at = d;
    while (DecodeItem<false>(at) && at.bitsLeft > 0) {
    }
    d = at;
}

} // namespace

TFastCodec::TFastCodec() {
    try {
        Hash.resize(HashSize);
    } catch (const std::bad_alloc&) {
        throw EFastCodecError("FastCodec : no memory for HASH table");
    }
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

    TDecoding d{.source = Source,
                .dest = Dest,
                .sourceSize = SourceSize,
                .destSize = DestSize,
                .command = uint32_t(Source[1] << 8 | Source[2]) << 16,
                .bitsLeft = ItemsPerWord,
                .x = 0,
                .y = 3};
    for (;;) {
        if (d.bitsLeft == 0) {
            // A command word is always followed by at least one item.
            if (d.y + 2 >= SourceSize) CorruptBlock();
            d.command = uint32_t(Source[d.y] << 8 | Source[d.y + 1]) << 16;
            d.y += 2;
            d.bitsLeft = ItemsPerWord;
        }
        // Most words have room for all their items: those are decoded without checks.
        if (d.bitsLeft == ItemsPerWord && d.y + WordInput <= SourceSize &&
            d.x + WordOutput <= DestSize) {
            DecodeWord(d);
            if (d.bitsLeft == 0) continue;
        }
        DecodeItem<true>(d);
        if (d.y >= SourceSize) return static_cast<uint16_t>(d.x);
    }
}
