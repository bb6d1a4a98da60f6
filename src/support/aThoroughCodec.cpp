#include "support/aThoroughCodec.h"

#include "support/aThoroughTables.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace thorough_codec {

void TAdaptiveCode::Start() {
    for (int i = 0; i < SymbolCount; ++i) {
        frequency[i] = 1;
        child[i] = static_cast<uint16_t>(i + NodeCount);
        parent[i + NodeCount] = static_cast<uint16_t>(i);
    }
    for (int i = 0, j = SymbolCount; j <= Root; i += 2, ++j) {
        frequency[j] = frequency[i] + frequency[i + 1];
        child[j] = static_cast<uint16_t>(i);
        parent[i] = parent[i + 1] = static_cast<uint16_t>(j);
    }
    std::fill(frequency + NodeCount, std::end(frequency), 0xFFFF);
    parent[Root] = 0;
}

// Rebuilds the tree from its leaves, with halved frequencies: the leaves first, in their order,
// then each new inner node over the next two nodes, placed where it keeps the order.
void TAdaptiveCode::Rebuild() {
    int leaves = 0;
    for (int i = 0; i < NodeCount; ++i) {
        if (child[i] >= NodeCount) {
            frequency[leaves] = static_cast<uint16_t>((frequency[i] + 1) / 2);
            child[leaves] = child[i];
            ++leaves;
        }
    }
    for (int i = 0, inner = SymbolCount; inner < NodeCount; i += 2, ++inner) {
        const uint16_t sum = frequency[i] + frequency[i + 1];
        int place = inner - 1;
        while (sum < frequency[place])
            --place;
        ++place;
        for (int m = inner; m > place; --m) {
            frequency[m] = frequency[m - 1];
            child[m] = child[m - 1];
        }
        frequency[place] = sum;
        child[place] = static_cast<uint16_t>(i);
    }
    for (int i = 0; i < NodeCount; ++i) {
        const int first = child[i];
        if (first >= NodeCount) {
            parent[first] = static_cast<uint16_t>(i);
        } else {
            parent[first] = parent[first + 1] = static_cast<uint16_t>(i);
        }
    }
}

void TAdaptiveCode::Count(int symbol) {
    if (frequency[Root] == RebuildFrequency) Rebuild();
    int node = parent[symbol + NodeCount];
    do {
        const unsigned count = ++frequency[node];
        if (count > frequency[node + 1]) node = Move(node, count);
        node = parent[node];
    } while (node != 0);
}

// The node swaps places with the last node that counts less, found by LastBelow.
int TAdaptiveCode::Move(int node, unsigned count) {
    const int other = LastBelow(frequency, node + 1, count);
    frequency[node] = frequency[other];
    frequency[other] = static_cast<uint16_t>(count);
    const int moved = child[node];
    parent[moved] = parent[SecondChild(moved)] = static_cast<uint16_t>(other);
    const int displaced = child[other];
    child[other] = static_cast<uint16_t>(moved);
    parent[displaced] = parent[SecondChild(displaced)] = static_cast<uint16_t>(node);
    child[node] = static_cast<uint16_t>(displaced);
    return other;
}

} // namespace thorough_codec

using namespace thorough_codec;

namespace {

// The prefix code of the upper 6 bits of a match position: lengths 3..8 bits, assigned
// canonically in increasing order of those bits, kept left-aligned in a byte.
struct TPositionCodes {
    std::array<uint8_t, 64> Code{}, Length{};
    // For any byte whose leading bits are the code of some upper bits: those bits and the
    // code's length.
    std::array<uint8_t, 256> DecodeUpper{}, DecodeLength{};

    constexpr TPositionCodes() {
        unsigned next = 0;
        for (unsigned upper = 0; upper < 64; ++upper) {
            const unsigned length = upper < 1    ? 3
                                    : upper < 4  ? 4
                                    : upper < 12 ? 5
                                    : upper < 24 ? 6
                                    : upper < 48 ? 7
                                                 : 8;
            Code[upper] = static_cast<uint8_t>(next);
            Length[upper] = static_cast<uint8_t>(length);
            const unsigned span = 1u << (8 - length);
            for (unsigned v = next; v < next + span; ++v) {
                DecodeUpper[v] = static_cast<uint8_t>(upper);
                DecodeLength[v] = static_cast<uint8_t>(length);
            }
            next += span;
        }
    }
};
constexpr TPositionCodes PositionCodes;
static_assert(PositionCodes.Code[4] == 0x50 && PositionCodes.Code[12] == 0x90 &&
              PositionCodes.Code[24] == 0xC0 && PositionCodes.Code[63] == 0xFF);

constexpr int IoChunk = 4096;

// The input of the coder, fetched in chunks.
class TByteSource {
  public:
    explicit TByteSource(const TThoroughGet& get) : Get(get) {}

    // The next byte, or false at the end of the input.
    bool Next(uint8_t& byte) {
        if (At == End && !Refill()) return false;
        byte = Buffer[At++];
        return true;
    }

  private:
    bool Refill() {
        if (Ended) return false;
        const int n = Get(Buffer, IoChunk);
        Ended = n <= 0;
        At = 0;
        End = std::clamp(n, 0, IoChunk);
        return !Ended;
    }

    const TThoroughGet& Get;
    uint8_t Buffer[IoChunk];
    int At = 0, End = 0;
    bool Ended = false;
};

// Most significant bit first, packed into bytes from the high bit down, handed on in chunks.
class TBitWriter {
  public:
    explicit TBitWriter(const TThoroughPut& put) : Put(put) {}

    // Sends the low count bits of bits (count <= 32). The pending bits are stored as a whole
    // word each time, most significant first, and the buffer moves on by the whole bytes in
    // it; the rest of the word is written again with the next bits.
    void PutBits(uint32_t bits, int count) {
        Bits = Bits << count | (bits & ((uint64_t(1) << count) - 1));
        Pending += count;
        const uint64_t aligned = __builtin_bswap64(Bits << (64 - Pending));
        std::memcpy(Buffer + Filled, &aligned, 8);
        Filled += Pending >> 3;
        Pending &= 7;
        if (Filled >= IoChunk) PutBuffer();
    }

    // Pads the last partial byte with zero bits and hands on what is left.
    void Flush() {
        if (Pending > 0) PutBits(0, 8 - Pending);
        PutBuffer();
    }

  private:
    void PutBuffer() {
        if (Filled > 0) Put(Buffer, Filled);
        Filled = 0;
    }

    const TThoroughPut& Put;
    uint64_t Bits = 0;
    int Pending = 0;
    // Room for a word stored at the last byte.
    uint8_t Buffer[IoChunk + 8];
    int Filled = 0;
};

// Reads the code most significant bit first and never fetches a byte of input past the
// code's end: it asks only for as many bytes as the output still to come must take.
class TBitReader {
  public:
    explicit TBitReader(const TThoroughGet& get) : Get(get) {}

    // Before each symbol: how many bytes of output are still to come.
    void Expect(uint32_t outputLeft) { OutputLeft = outputLeft; }

    unsigned GetBit() {
        if (Available == 0) Load();
        const unsigned bit = unsigned(Bits >> 63);
        Bits <<= 1;
        --Available;
        return bit;
    }

    // The next count bits (1..8) as a number.
    unsigned GetBits(int count) {
        if (Available < count) {
            unsigned value = 0;
            for (int i = 0; i < count; ++i)
                value = value << 1 | GetBit();
            return value;
        }
        const unsigned value = unsigned(Bits >> (64 - count));
        Bits <<= count;
        Available -= count;
        return value;
    }

  private:
    // Takes the next fetched bytes into Bits, which is empty: eight at once where there are.
    void Load() {
        if (At == End) Refill();
        if (End - At >= 8) {
            std::memcpy(&Bits, Buffer + At, 8);
            Bits = __builtin_bswap64(Bits);
            At += 8;
            Available = 64;
        } else {
            Bits = uint64_t(Buffer[At++]) << 56;
            Available = 8;
        }
    }

    // A literal takes at least one bit for its byte, a match at least ten bits for at most
    // LongestMatch bytes. So the output after the current symbol, which makes at most
    // LongestMatch bytes, takes at least one bit per six bytes: this many bytes of input at
    // least.
    void Refill() {
        const uint32_t after = OutputLeft > LongestMatch ? OutputLeft - LongestMatch : 0;
        const int want = int(std::clamp<uint32_t>(after / 48, 1, IoChunk));
        const int n = Get(Buffer, want);
        if (n <= 0) throw EThoroughDataError("ThoroughCodec : unexpected end of data");
        At = 0;
        End = std::min(n, want);
    }

    const TThoroughGet& Get;
    uint32_t OutputLeft = 0;
    uint64_t Bits = 0;
    int Available = 0;
    uint8_t Buffer[IoChunk];
    int At = 0, End = 0;
};

// Sends the code of symbol and counts it. The code is the path from the leaf to the root, one
// bit per node below the root: odd nodes are second children. The count goes up the same
// nodes until one of them moves; the nodes above it on the code's path count more than any
// node that a move touches, so the rest of the code is read from there, before the count goes
// on. A code's depth stays far below 32 because the root's frequency stays below
// RebuildFrequency.
void EncodeSymbol(TAdaptiveCode& code, TBitWriter& out, int symbol) {
    uint32_t bits = 0;
    int length = 0;
    const auto readCode = [&](int node) {
        for (; node != Root; node = code.parent[node])
            bits |= uint32_t(node & 1) << length++;
        out.PutBits(bits, length);
    };
    int node = code.parent[symbol + NodeCount];
    if (code.frequency[Root] == RebuildFrequency) {
        // The tree is rebuilt before the count: the code is read from it as it is.
        readCode(node);
        return code.Count(symbol);
    }
    // The root never moves: the sentinel after it counts more.
    unsigned count;
    while ((count = ++code.frequency[node]) <= code.frequency[node + 1]) {
        if (node == Root) return out.PutBits(bits, length);
        bits |= uint32_t(node & 1) << length++;
        node = code.parent[node];
    }
    readCode(node);
    for (node = code.parent[code.Move(node, count)]; node != 0; node = code.parent[node]) {
        count = ++code.frequency[node];
        if (count > code.frequency[node + 1]) node = code.Move(node, count);
    }
}

void EncodePosition(TBitWriter& out, int position) {
    const int upper = position >> 6;
    const int length = PositionCodes.Length[upper];
    out.PutBits(PositionCodes.Code[upper] >> (8 - length), length);
    out.PutBits(position & 0x3F, 6);
}

int DecodeSymbol(TAdaptiveCode& code, TBitReader& in) {
    int node = code.child[Root];
    while (node < NodeCount)
        node = code.child[node + in.GetBit()];
    const int symbol = node - NodeCount;
    code.Count(symbol);
    return symbol;
}

int DecodePosition(TBitReader& in) {
    const unsigned first = in.GetBits(8);
    const int length = PositionCodes.DecodeLength[first];
    const unsigned rest = in.GetBits(length - 2);
    const unsigned low = (first << (length - 2) | rest) & 0x3F;
    return PositionCodes.DecodeUpper[first] << 6 | low;
}

// Created zeroed, as the match finder's tables must be, and dropped at the end of one pack or
// unpack.
template <class TTables>
std::unique_ptr<TTables> AllocTables() {
    return MakeTables([] { return std::make_unique<TTables>(); });
}

struct TCoderTables {
    TMatchFinder finder;
    TAdaptiveCode code;
};

struct TDecoderTables {
    TAdaptiveCode code;
    uint8_t ring[RingSize];
};

// The coder, with a watch for the tests (TMatchWatch) or without.
int64_t Pack(const TThoroughPut& Put, const TThoroughGet& Get, TMatchWatch* watch) {
    TByteSource input(Get);
    uint8_t byte;
    if (!input.Next(byte)) return 0;

    auto tables = AllocTables<TCoderTables>();
    TMatchFinder& finder = tables->finder;
    uint8_t* const ring = finder.trees.ring;
    TBitWriter out(Put);
    tables->code.Start();
    finder.Start();
    // The string at `current` is the one coded next; the ring position `oldest`, LongestMatch
    // bytes ahead of it, holds the byte the next input byte replaces.
    int oldest = 0;
    int current = RingSize - LongestMatch;
    std::fill(ring, ring + current, Blank);
    // Bytes of input from `current` on, up to LongestMatch.
    int ahead = 0;
    ring[current + ahead++] = byte;
    while (ahead < LongestMatch && input.Next(byte))
        ring[current + ahead++] = byte;
    int64_t textSize = ahead;
    const auto insert = [&]<bool Prefixes>(int at, bool wantMatch) {
        if (!watch) return finder.Insert<Prefixes>(at, wantMatch);
        watch->Searching(finder.trees, at);
        finder.Insert<Prefixes>(at, true);
        watch->Found(at, finder.matchLength, finder.matchPosition);
    };
    for (int i = 1; i <= LongestMatch; ++i)
        insert.operator()<false>(current - i, false);
    insert.operator()<false>(current, true);
    do {
        int matchLength = std::min(finder.matchLength, ahead);
        if (matchLength <= MaxLiteralMatch) {
            matchLength = 1;
            EncodeSymbol(tables->code, out, ring[current]);
        } else {
            EncodeSymbol(tables->code, out, 255 - MaxLiteralMatch + matchLength);
            EncodePosition(out, finder.matchPosition);
        }
        // The strings the symbol moves the ring past are deleted, those it moves on to inserted.
        const auto consume = [&]<bool Prefixes>() {
            // Only the last string inserted for a symbol has its match sent.
            const auto next = [&](int i) {
                insert.template operator()<Prefixes>(current, i + 1 == matchLength);
            };
            int i = 0;
            for (; i < matchLength && input.Next(byte); ++i) {
                finder.Delete<Prefixes>(oldest);
                ring[oldest] = byte;
                if (oldest < LongestMatch - 1) ring[oldest + RingSize] = byte;
                oldest = (oldest + 1) & (RingSize - 1);
                current = (current + 1) & (RingSize - 1);
                next(i);
            }
            textSize += i;
            for (; i < matchLength; ++i) {
                finder.Delete<Prefixes>(oldest);
                oldest = (oldest + 1) & (RingSize - 1);
                current = (current + 1) & (RingSize - 1);
                if (--ahead != 0) next(i);
            }
        };
        const int from = current;
        if (finder.prefixes.kept) {
            consume.operator()<true>();
        } else {
            consume.operator()<false>();
        }
        // Whether the prefixes are kept is chosen once a round, after the symbol that moves the
        // ring past position 0.
        if (current < from) finder.ChoosePrefixes();
    } while (ahead > 0);
    out.Flush();
    return textSize;
}

} // namespace

int64_t thorough_codec::PackWatched(const TThoroughPut& Put, const TThoroughGet& Get,
                                    TMatchWatch& watch) {
    return Pack(Put, Get, &watch);
}

int64_t TThoroughCodec::ThoroughPack(const TThoroughPut& Put, const TThoroughGet& Get) {
    return Pack(Put, Get, nullptr);
}

void TThoroughCodec::ThoroughUnpack(uint32_t UncompressedSize, const TThoroughPut& Put,
                                    const TThoroughGet& Get) {
    if (UncompressedSize == 0) return;
    auto tables = AllocTables<TDecoderTables>();
    uint8_t* const ring = tables->ring;
    TBitReader in(Get);
    tables->code.Start();
    std::fill(ring, ring + RingSize - LongestMatch, Blank);
    // The output is the ring's bytes from putFrom to `at`, handed on before the ring wraps.
    int at = RingSize - LongestMatch;
    int putFrom = at;
    const auto emit = [&](uint8_t byte) {
        ring[at] = byte;
        at = (at + 1) & (RingSize - 1);
        if (at == 0) {
            Put(&ring[putFrom], RingSize - putFrom);
            putFrom = 0;
        }
    };
    uint32_t count = 0;
    while (count < UncompressedSize) {
        in.Expect(UncompressedSize - count);
        const int symbol = DecodeSymbol(tables->code, in);
        if (symbol < 256) {
            emit(static_cast<uint8_t>(symbol));
            ++count;
        } else {
            const int start = (at - DecodePosition(in) - 1) & (RingSize - 1);
            const int length = symbol - 255 + MaxLiteralMatch;
            if (uint32_t(length) > UncompressedSize - count)
                throw EThoroughDataError("ThoroughCodec : match past the end of data");
            for (int k = 0; k < length; ++k)
                emit(ring[(start + k) & (RingSize - 1)]);
            count += length;
        }
    }
    if (at > putFrom) Put(&ring[putFrom], at - putFrom);
}
