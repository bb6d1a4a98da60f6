/*
 * Tests TThoroughCodec by feeding ThoroughPack and ThoroughUnpack through read and write callbacks
 * backed by byte vectors. Pack and Unpack wrap those callbacks. Unpack also reports how many
 * packed bytes the decoder pulled, so tests can demand the code is consumed exactly to its end.
 * The cases cover empty and single-byte input, where symbols end, round trips over several data
 * kinds and sizes, compression ratios, truncated code and random garbage.
 */
#include "support/aThoroughCodec.h"

#include "common/SampleData.h"

#include <gtest/gtest.h>

#include <vector>

using testing_support::RandomBytes;
using testing_support::RepetitiveBytes;
using testing_support::RussianText;

namespace {

using Bytes = std::vector<uint8_t>;

// The reader callback copies up to count bytes and returns how many it copied, reaching 0 at the
// end of input. ThoroughPack's result must equal the input size.
Bytes Pack(const Bytes& input) {
    Bytes packed;
    size_t at = 0;
    TThoroughCodec codec;
    const int64_t read =
        codec.ThoroughPack([&](const uint8_t* buffer,
                               int count) { packed.insert(packed.end(), buffer, buffer + count); },
                           [&](uint8_t* buffer, int count) {
                               int n = 0;
                               while (n < count && at < input.size())
                                   buffer[n++] = input[at++];
                               return n;
                           });
    EXPECT_EQ(read, static_cast<int64_t>(input.size()));
    return packed;
}

// Unpacks size bytes; reports through consumed how much of the packed input was read.
Bytes Unpack(const Bytes& packed, uint32_t size, size_t* consumed = nullptr) {
    Bytes out;
    size_t at = 0;
    TThoroughCodec codec;
    codec.ThoroughUnpack(
        size,
        [&](const uint8_t* buffer, int count) { out.insert(out.end(), buffer, buffer + count); },
        [&](uint8_t* buffer, int count) {
            int n = 0;
            while (n < count && at < packed.size())
                buffer[n++] = packed[at++];
            return n;
        });
    // at counts every byte handed to the decoder, so consumed == packed.size() means it read the
    // whole code and nothing more was available.
    if (consumed) *consumed = at;
    return out;
}

} // namespace

TEST(ThoroughCodec, EmptyInputCodesToNothing) {
    EXPECT_TRUE(Pack({}).empty());
    EXPECT_TRUE(Unpack({}, 0).empty());
}

// One byte with an 8- or 9-bit code pads out to one or two packed bytes.
TEST(ThoroughCodec, OneByteIsOneLiteralPaddedWithZeroBits) {
    for (const uint8_t b : {0x00, 0x20, 0x41, 0xE0, 0xFF}) {
        const Bytes packed = Pack({b});
        // Every symbol starts with an 8- or 9-bit code.
        ASSERT_GE(packed.size(), 1u);
        ASSERT_LE(packed.size(), 2u);
        size_t consumed = 0;
        EXPECT_EQ(Unpack(packed, 1, &consumed), Bytes{b});
        EXPECT_EQ(consumed, packed.size());
    }
}

TEST(ThoroughCodec, SeventyEqualBytesAreALiteralAndMatchesOfSixtyAndNine) {
    const Bytes input(70, 'x');
    const Bytes packed = Pack(input);
    // The symbols end exactly after 1, 61 and 70 bytes: a size in between asks the decoder
    // to stop inside a match.
    EXPECT_EQ(Unpack(packed, 1), Bytes(1, 'x'));
    EXPECT_EQ(Unpack(packed, 61), Bytes(61, 'x'));
    // A size of 2 ends inside the 60-byte match, and 62 ends inside the 9-byte match.
    EXPECT_THROW(Unpack(packed, 2), EThoroughCodecError);
    EXPECT_THROW(Unpack(packed, 62), EThoroughCodecError);
    size_t consumed = 0;
    EXPECT_EQ(Unpack(packed, 70, &consumed), input);
    EXPECT_EQ(consumed, packed.size());
}

TEST(ThoroughCodec, RoundTripsWithoutReadingPastTheCode) {
    // Sizes range from 2 to 1 << 20 (1048576 bytes), with four data kinds at each size.
    for (const size_t size : {2u, 3u, 59u, 60u, 61u, 4036u, 4096u, 5000u, 100000u, 1u << 20}) {
        for (const auto& input : {RandomBytes(size, 3), RepetitiveBytes(size, 3),
                                  RussianText(size, 3), Bytes(size, ' ')}) {
            SCOPED_TRACE(size);
            const Bytes packed = Pack(input);
            size_t consumed = 0;
            EXPECT_EQ(Unpack(packed, static_cast<uint32_t>(size), &consumed), input);
            EXPECT_EQ(consumed, packed.size());
        }
    }
}

TEST(ThoroughCodec, TextShrinks) {
    const Bytes text = RussianText(100000);
    // 100000 bytes of text must pack to under 50000.
    EXPECT_LT(Pack(text).size(), text.size() / 2);
    const Bytes blanks(100000, ' ');
    // About 1667 matches of 60 bytes at 10 to 12 bits each.
    EXPECT_LT(Pack(blanks).size(), 2500u);
}

TEST(ThoroughCodec, InputEndingEarlyRaises) {
    const Bytes input = RussianText(5000);
    const Bytes packed = Pack(input);
    // A declared size beyond the data, and every cut of the code, run out of bits.
    EXPECT_THROW(Unpack(packed, 5001 + 1000), EThoroughCodecError);
    // Cuts at 0, 97, 194 and so on, each shorter than the full code, must all raise; cut 0 is
    // empty input.
    for (size_t cut = 0; cut < packed.size(); cut += 97) {
        SCOPED_TRACE(cut);
        EXPECT_THROW(Unpack(Bytes(packed.begin(), packed.begin() + cut), 5000),
                     EThoroughCodecError);
    }
}

// Random bytes must raise or stop, but never write more than the declared size. Errors are
// swallowed so that only the size check counts.
TEST(ThoroughCodec, GarbageNeverDecodesPastTheDeclaredSize) {
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        const Bytes garbage = RandomBytes(200, seed);
        for (const uint32_t size : {1u, 100u, 10000u}) {
            Bytes out;
            size_t at = 0;
            TThoroughCodec codec;
            try {
                codec.ThoroughUnpack(
                    size, [&](const uint8_t* b, int n) { out.insert(out.end(), b, b + n); },
                    [&](uint8_t* b, int) {
                        // Hands the decoder one byte per call; the comma expression stores it and
                        // returns 1.
                        return at < garbage.size() ? (*b = garbage[at++], 1) : 0;
                    });
            } catch (const EThoroughCodecError&) {
            }
            EXPECT_LE(out.size(), size);
        }
    }
}
