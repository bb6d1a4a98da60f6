// The packed bytes of both compressor modes, pinned by digest for a few hundred inputs of every
// shape: saved games and peers rely on them, so a faster coder must still choose exactly the
// same literals, copies and runs. Each input also round-trips.
#include "support/aCompressor.h"

#include "common/SampleData.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

using testing_support::GameStateShape;
using testing_support::RandomBytes;
using testing_support::RepetitiveBytes;
using testing_support::RussianText;

namespace {

using Bytes = std::vector<uint8_t>;

// Compresses in the mode given, or decompresses whatever mode the stream names.
Bytes Through(const Bytes& input, TCompressMode mode, bool compress) {
    TMemoryStream in, out;
    in.WriteBuffer(input.data(), int64_t(input.size()));
    in.SetPosition(0);
    TCompressor compressor;
    compressor.CompressMode = mode;
    compressor.UseStream = true;
    compressor.InputStream = &in;
    compressor.OutputStream = &out;
    if (compress) {
        compressor.Compress();
    } else {
        compressor.Decompress();
    }
    const auto* p = static_cast<const uint8_t*>(out.Memory());
    return Bytes(p, p + out.Size());
}

// FNV-1a over each packed stream's length and bytes, in input order.
class TDigest {
  public:
    void Add(const Bytes& bytes) {
        for (int i = 0; i < 8; ++i)
            AddByte(uint8_t(uint64_t(bytes.size()) >> (8 * i)));
        for (const uint8_t b : bytes)
            AddByte(b);
    }
    uint64_t Value() const { return Hash; }

  private:
    void AddByte(uint8_t b) {
        Hash ^= b;
        Hash *= 0x100000001B3ull;
    }
    uint64_t Hash = 0xCBF29CE484222325ull;
};

Bytes Repeat(const Bytes& unit, size_t size) {
    Bytes out;
    out.reserve(size);
    while (out.size() < size)
        out.push_back(unit[out.size() % unit.size()]);
    return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Sizes around the fast codec's copy and run limits, the thorough codec's longest match and
// ring, and the compressor's block.
const size_t LimitSizes[] = {1,    2,    3,    4,    14,   15,   16,    17,    18,
                             19,   20,   59,   60,   61,   62,   119,   120,   121,
                             4035, 4036, 4037, 4095, 4096, 4097, 32767, 32768, 32769};

struct TFamily {
    const char* Name;
    std::vector<Bytes> Inputs;
    uint64_t Good, Fast;
};

std::vector<TFamily> Families() {
    std::vector<TFamily> families;
    const auto add = [&](const char* name, std::vector<Bytes> inputs, uint64_t good,
                         uint64_t fast) {
        families.push_back({name, std::move(inputs), good, fast});
    };

    add("empty and tiny",
        {{}, {0}, {0x20}, {0x41}, {0xFF}, {0, 0}, {0x20, 0x20}, {1, 2}, {1, 2, 3}},
        0x78B1ECBA84D500CDull, 0x3FF9B0B880E991F0ull);

    std::vector<Bytes> runs;
    for (const uint8_t b : {0x00, 0x20, 0x41, 0xFF})
        for (const size_t size : LimitSizes)
            runs.push_back(Bytes(size, b));
    runs.push_back(Bytes(70000, 0x20));
    runs.push_back(Join({Bytes(4095, 7), Bytes(1, 8), Bytes(4096, 7), Bytes(17, 9)}));
    add("runs of one byte", runs, 0xD8E1CF755B69C946ull, 0xF261646CAEEE2DDull);

    std::vector<Bytes> periodic;
    for (const size_t period :
         {2u,  3u,  4u,  5u,   7u,   8u,   9u,   15u,   16u,   17u,   18u,   19u,
          59u, 60u, 61u, 100u, 255u, 256u, 257u, 4035u, 4036u, 4095u, 4096u, 4097u})
        periodic.push_back(Repeat(RandomBytes(period, uint32_t(period)), 20000));
    add("periodic patterns", periodic, 0xA5D3BE0A6E824265ull, 0x2BDE0BC47ED79E69ull);

    std::vector<Bytes> text;
    for (const size_t size : LimitSizes)
        text.push_back(RussianText(size, uint32_t(size)));
    for (const size_t size : {8192u, 65536u, 65537u, 100000u, 300000u})
        text.push_back(RussianText(size, uint32_t(size)));
    add("text", text, 0x3136EC4B742D0FDDull, 0xC0B6AF92038AA4EEull);

    std::vector<Bytes> random;
    for (const size_t size : LimitSizes)
        random.push_back(RandomBytes(size, uint32_t(size) + 100));
    for (const size_t size : {65536u, 65537u, 200000u})
        random.push_back(RandomBytes(size, uint32_t(size)));
    add("random", random, 0x6BDBEA3CE7D69C95ull, 0xD2668C5487EF18Eull);

    std::vector<Bytes> repetitive;
    for (uint32_t seed = 1; seed <= 12; ++seed)
        repetitive.push_back(RepetitiveBytes(seed * 9000, seed));
    add("repetitive", repetitive, 0xAFFAFD721C85922Eull, 0x1ADE6665D29B8169ull);

    std::vector<Bytes> states;
    for (uint32_t seed = 1; seed <= 6; ++seed)
        states.push_back(GameStateShape(seed));
    add("game states", states, 0xA62B24FF9EEB5698ull, 0xEAFEDA1D8A14C72ull);

    // Bytes whose distribution keeps changing, so the adaptive code rebuilds and reorders
    // often; strings that share long prefixes, so the match trees grow deep and replace nodes.
    std::vector<Bytes> mixed;
    Bytes skewed(150000);
    std::mt19937 gen(5);
    for (size_t i = 0; i < skewed.size(); ++i)
        skewed[i] = uint8_t(std::countr_zero(gen() | 0x100u) + (i / 20000) * 9);
    mixed.push_back(skewed);
    Bytes counting(40000);
    for (size_t i = 0; i < counting.size(); ++i)
        counting[i] = uint8_t(i * i / 7);
    mixed.push_back(counting);
    Bytes fibonacci = {'a'}, previous = {'b'};
    while (fibonacci.size() < 30000) {
        Bytes next = Join({fibonacci, previous});
        previous = fibonacci;
        fibonacci = next;
    }
    mixed.push_back(fibonacci);
    mixed.push_back(Join({Bytes(3000, 0x20), RussianText(5000, 1), Bytes(61, 0x20)}));
    mixed.push_back(Join(
        {RussianText(20000, 2), RandomBytes(20000, 2), Bytes(5000, 0), RussianText(20000, 2)}));
    mixed.push_back(Join({RandomBytes(4000, 3), RandomBytes(4000, 3), RandomBytes(4000, 3)}));
    mixed.push_back(Join({GameStateShape(7), GameStateShape(7)}));
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        Bytes words;
        std::mt19937 g(seed);
        const Bytes pieces = RandomBytes(64, seed);
        while (words.size() < 3000 + seed * 100)
            words.insert(words.end(), pieces.begin() + g() % 32, pieces.begin() + 32 + g() % 32);
        mixed.push_back(words);
    }
    add("mixed", mixed, 0x82E1CCD5FDCEC7E0ull, 0xF40F94E7038EB6BAull);
    return families;
}

// Inputs that end before the thorough coder's ring has gone round once, so that its strings
// near the ring's end still read the copy of its first bytes as it was first filled: runs
// broken by other bytes at places that move with the size.
std::vector<Bytes> ShortInputsInTheFirstLap() {
    std::vector<Bytes> inputs;
    for (size_t size = 61; size <= 130; ++size) {
        for (const uint8_t fill : {0x01, 0x20}) {
            // A run broken by other bytes, at a place that moves with the size.
            Bytes broken(size, fill);
            broken[size / 3] = broken[size / 3 + 1] = 0;
            inputs.push_back(broken);
            Bytes twice(size, fill);
            twice[size / 5] = 0x7F;
            twice[size - size / 4] = 0x20 ^ fill;
            inputs.push_back(twice);
        }
        Bytes alternating(size);
        for (size_t i = 0; i < size; ++i)
            alternating[i] = i % 2 ? 0x20 : 0x41;
        alternating[size / 2] = 0x42;
        inputs.push_back(alternating);
    }
    return inputs;
}

// Inputs of every size mixed from literals over small and large alphabets, copies of earlier
// bytes near and far, runs, text and noise, in proportions that vary from input to input.
std::vector<Bytes> GeneratedMixtures() {
    std::vector<Bytes> inputs;
    for (uint32_t k = 0; k < 300; ++k) {
        std::mt19937 g(k * 7919 + 13);
        const size_t size = g() % 4 == 0 ? g() % 200 : g() % 3 == 0 ? g() % 70000 : g() % 9000;
        const unsigned shape = g() % 8;
        const unsigned alphabet = 1 + g() % (shape < 3 ? 4 : 256);
        Bytes in;
        while (in.size() < size) {
            switch (g() % (shape + 2)) {
            case 0:
                in.push_back(uint8_t(g() % alphabet));
                break;
            case 1:
                if (!in.empty()) {
                    // A copy of earlier bytes, near or far, overlapping itself or not.
                    const size_t reach = g() % 2 ? 64 : 5000;
                    const size_t back = 1 + g() % std::min(in.size(), reach);
                    const size_t length = 1 + g() % 80;
                    const size_t from = in.size() - back;
                    for (size_t i = 0; i < length; ++i)
                        in.push_back(in[from + i]);
                }
                break;
            case 2: {
                const size_t count = 1 + g() % 300;
                in.insert(in.end(), count, uint8_t(g()));
                break;
            }
            case 3: {
                const size_t length = 1 + g() % 200;
                const Bytes text = RussianText(length, g());
                in.insert(in.end(), text.begin(), text.end());
                break;
            }
            case 4:
                for (unsigned i = 0, n = g() % 50; i < n; ++i)
                    in.push_back(uint8_t(g()));
                break;
            case 5: {
                const uint8_t a = uint8_t(g()), b = uint8_t(g());
                for (unsigned i = 0, n = g() % 100; i < n; ++i)
                    in.push_back(i % 2 ? a : b);
                break;
            }
            default:
                in.push_back(0x20);
            }
        }
        in.resize(size);
        inputs.push_back(in);
    }
    return inputs;
}

// Packs each input of the family in both modes, checks that each unpacks again and that the
// packed bytes have the family's digests.
void ExpectDigests(const TFamily& family) {
    SCOPED_TRACE(family.Name);
    TDigest good, fast;
    for (const Bytes& input : family.Inputs) {
        const Bytes packedGood = Through(input, TCompressMode::Good, true);
        const Bytes packedFast = Through(input, TCompressMode::Fast, true);
        ASSERT_EQ(Through(packedGood, TCompressMode::Good, false), input);
        ASSERT_EQ(Through(packedFast, TCompressMode::Fast, false), input);
        good.Add(packedGood);
        fast.Add(packedFast);
    }
    EXPECT_EQ(good.Value(), family.Good) << std::hex << good.Value();
    EXPECT_EQ(fast.Value(), family.Fast) << std::hex << fast.Value();
}

} // namespace

TEST(PackedBytes, StayTheSameForEveryShapeOfInput) {
    for (const TFamily& family : Families())
        ExpectDigests(family);
}

TEST(PackedBytes, StayTheSameForShortInputsAndGeneratedMixtures) {
    ExpectDigests(
        {"short inputs", ShortInputsInTheFirstLap(), 0x6374FBA80E86D6F1ull, 0xB35ABEC150D0690Eull});
    ExpectDigests({"mixtures", GeneratedMixtures(), 0x7EE6CEBF5A02D9D8ull, 0x50051B76D7717AE6ull});
}
