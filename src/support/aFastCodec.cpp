#include "support/aFastCodec.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr unsigned HashSize = 4096;
constexpr unsigned MaxDistance = 4095;
constexpr unsigned MinCopy = 3;
constexpr unsigned MaxCopy = 18;
constexpr unsigned MinRun = 16;
constexpr unsigned MaxRun = 4095;
constexpr unsigned ItemsPerWord = 16;

void PutBigEndian16(uint8_t* p, unsigned value) {
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}

[[noreturn]] void CorruptBlock() {
    throw EFastCodecError("FastCodec : corrupt block");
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
    const uint32_t key = ((uint32_t(Source[X]) << 4 ^ Source[X + 1]) << 4) ^ Source[X + 2];
    const unsigned h = ((key * 40543u) >> 4) & (HashSize - 1);
    const uint16_t p = Hash[h];
    Hash[h] = X;
    if (p == NoPosition || unsigned(X - p) > MaxDistance) return false;
    const unsigned limit = std::min<unsigned>(MaxCopy, SourceSize - X);
    unsigned length = 0;
    while (length < limit && Source[X + length] == Source[p + length])
        ++length;
    if (length < MinCopy) return false;
    Position = p;
    Length = static_cast<uint16_t>(length);
    return true;
}

uint16_t TFastCodec::CompressBlock(const uint8_t* Source, uint8_t* Dest, uint16_t SourceSize) {
    if (SourceSize > MaxBlockSize) throw EFastCodecError("FastCodec : block too large");
    std::fill(Hash.begin(), Hash.end(), NoPosition);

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
        const unsigned runLimit = std::min<unsigned>(MaxRun, SourceSize - x);
        unsigned run = 1;
        while (run < runLimit && Source[x + run] == b)
            ++run;
        uint16_t position, length;
        if (run >= MinRun) {
            Dest[y] = 0;
            PutBigEndian16(Dest + y + 1, run - MinRun);
            Dest[y + 3] = b;
            y += 4;
            x += run;
            command = command << 1 | 1;
        } else if (x + 2 < SourceSize &&
                   FindMatch(Source, static_cast<uint16_t>(x), SourceSize, position, length)) {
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

    unsigned command = unsigned(Source[1]) << 8 | Source[2];
    unsigned bitsLeft = ItemsPerWord;
    unsigned y = 3;
    unsigned x = 0;
    for (;;) {
        if (bitsLeft == 0) {
            // A command word is always followed by at least one item.
            if (y + 2 >= SourceSize) CorruptBlock();
            command = unsigned(Source[y]) << 8 | Source[y + 1];
            y += 2;
            bitsLeft = ItemsPerWord;
        }
        if (command & 0x8000) {
            if (y + 2 > SourceSize) CorruptBlock();
            const unsigned distance = unsigned(Source[y]) << 4 | Source[y + 1] >> 4;
            if (distance != 0) {
                const unsigned length = (Source[y + 1] & 15) + MinCopy;
                if (distance > x || length > unsigned(DestSize - x)) CorruptBlock();
                uint8_t* out = Dest + x;
                const uint8_t* from = out - distance;
                if (distance >= length) {
                    std::memcpy(out, from, length);
                } else {
                    for (unsigned i = 0; i < length; ++i)
                        out[i] = from[i];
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
        } else {
            if (x >= DestSize) CorruptBlock();
            Dest[x++] = Source[y++];
        }
        command = (command << 1) & 0xFFFF;
        --bitsLeft;
        if (y >= SourceSize) return static_cast<uint16_t>(x);
    }
}
