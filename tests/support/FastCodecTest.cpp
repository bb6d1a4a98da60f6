/*
 * Checks TFastCodec, which codes blocks of up to 32768 bytes behind a flag byte: 0x80 for a block
 * stored unchanged, 0x40 for one coded as command words followed by literal, copy and run items.
 * Exact byte vectors pin the format, and round trips cover many sizes and shapes. Corrupt input
 * must raise EFastCodecError without writing outside the output. Code gives the coder DestSlack
 * bytes past the block, and Decode gives an output of destSize bytes.
 */
#include "support/aFastCodec.h"

#include "common/SampleData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testing_support::RandomBytes;
using testing_support::RepetitiveBytes;
using testing_support::RussianText;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Code(TFastCodec& codec, const Bytes& block) {
    // The block sits alone in its own allocation, so a read past its end is caught.
    auto source = std::make_unique<uint8_t[]>(block.size());
    std::copy(block.begin(), block.end(), source.get());
    // CompressBlock gets DestSlack bytes beyond the block's size to write into, and the vector is
    // then cut to the size it returns.
    Bytes coded(block.size() + TFastCodec::DestSlack);
    const uint16_t size =
        codec.CompressBlock(source.get(), coded.data(), static_cast<uint16_t>(block.size()));
    coded.resize(size);
    return coded;
}

// 32768, the largest block, is room enough for any valid input; passing a smaller destSize tests
// an exact fit.
Bytes Decode(TFastCodec& codec, const Bytes& coded, uint16_t destSize = 32768) {
    Bytes out(destSize);
    out.resize(codec.DecompressBlock(coded.data(), out.data(), static_cast<uint16_t>(coded.size()),
                                     destSize));
    return out;
}

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

} // namespace

TEST(FastCodec, CodesTheKnownBlocksExactly) {
    struct Case {
        const char* name;
        Bytes block;
        Bytes coded;
    };
    // Each coded block starts with the flag byte. Run counts are stored less 16, as the 100 - 16
    // shows, and an empty block is stored as the flag alone.
    const Case cases[] = {
        {"empty block", {}, {0x80}},
        {"100 equal bytes: one run of count 100",
         Bytes(100, 'A'),
         {0x40, 0x80, 0x00, 0x00, 0x00, 100 - 16, 'A'}},
        {"abc four times: three literals and a copy of 9 at distance 3",
         Text("abcabcabcabc"),
         {0x40, 0x10, 0x00, 'a', 'b', 'c', 0x00, 0x36}},
        {"15 equal bytes are no run: a literal and a copy of 14 at distance 1",
         Bytes(15, 'z'),
         {0x40, 0x40, 0x00, 'z', 0x00, 0x1B}},
        {"a copy stops at 18 bytes, the next one at the block's end",
         Bytes{1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2},
         {0x40, 0x30, 0x00, 1, 2, 0x00, 0x2F, 0x01, 0x21}},
    };
    TFastCodec codec;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Code(codec, c.block), c.coded);
        // Decoding the expected bytes must give back the block, so the decoder is checked against
        // the format independently of the coder.
        EXPECT_EQ(Decode(codec, c.coded), c.block);
    }
}

TEST(FastCodec, StoresBlocksThatDoNotShrink) {
    TFastCodec codec;
    // Random bytes do not shrink, so each block is stored: flag 0x80 followed by the block
    // unchanged, one byte longer in all.
    for (const size_t size : {1u, 2u, 3u, 1000u, 32768u}) {
        SCOPED_TRACE(size);
        const Bytes block = RandomBytes(size, static_cast<uint32_t>(size));
        const Bytes coded = Code(codec, block);
        ASSERT_EQ(coded.size(), size + 1);
        EXPECT_EQ(coded[0], 0x80);
        EXPECT_TRUE(std::equal(block.begin(), block.end(), coded.begin() + 1));
        EXPECT_EQ(Decode(codec, coded), block);
    }
}

TEST(FastCodec, RoundTripsEveryKindOfBlock) {
    TFastCodec codec;
    for (const size_t size :
         {4u, 5u, 17u, 18u, 19u, 100u, 4095u, 4096u, 4097u, 20000u, 32767u, 32768u}) {
        for (const auto& block : {RandomBytes(size, 7), RepetitiveBytes(size, 7),
                                  RussianText(size, 7), Bytes(size, 0)}) {
            SCOPED_TRACE(size);
            const Bytes coded = Code(codec, block);
            EXPECT_LE(coded.size(), size + 1);
            EXPECT_EQ(Decode(codec, coded), block);
            // An output with no room to spare.
            EXPECT_EQ(Decode(codec, coded, static_cast<uint16_t>(size)), block);
        }
    }
}

TEST(FastCodec, RunsLongerThanTheLimitSplit) {
    TFastCodec codec;
    // 10000 = 4095 + 4095 + 1810, so the run is split at 4095 bytes.
    const Bytes block(10000, 7);
    const Bytes coded = Code(codec, block);
    // Two runs of 4095 and one of 1810: flag, command word, three 4-byte items.
    EXPECT_EQ(coded,
              (Bytes{0x40, 0xE0, 0x00, 0, 0x0F, 0xEF, 7, 0, 0x0F, 0xEF, 7, 0, 0x07, 0x02, 7}));
    EXPECT_EQ(Decode(codec, coded), block);
}

TEST(FastCodec, RefusesBlocksLargerThanTheLimit) {
    TFastCodec codec;
    // One byte over the 32768 limit.
    Bytes source(32769), dest(32769 + TFastCodec::DestSlack);
    EXPECT_THROW(codec.CompressBlock(source.data(), dest.data(), 32769), EFastCodecError);
}

TEST(FastCodec, CorruptBlocksRaiseWithoutWritingOutsideTheOutput) {
    struct Case {
        const char* name;
        Bytes coded;
        uint16_t destSize;
    };
    // Long blocks with room in the output are decoded a command word at a time.
    const auto padded = [](Bytes coded) {
        coded.resize(100);
        return coded;
    };
    // Each case breaks one bound: a copy reaching before the output's start or from no earlier
    // byte, a literal, copy or run running past the output, or input ending inside an item or
    // command word.
    const Case cases[] = {
        {"long block, copy of the first item", padded({0x40, 0x80, 0x00, 0x00, 0x10}), 32768},
        {"long block, copy reaching before the start",
         padded({0x40, 0x20, 0x00, 'a', 'b', 0x00, 0x30}), 32768},
        {"stored block larger than the output", {0x80, 1, 2, 3, 4, 5}, 4},
        {"copy reaching before the start", {0x40, 0x40, 0x00, 'a', 0x00, 0x20}, 100},
        {"copy of the first item", {0x40, 0x80, 0x00, 0x01, 0x00}, 100},
        {"copy past the output", {0x40, 0x40, 0x00, 'a', 0x00, 0x1F}, 10},
        {"run past the output", {0x40, 0x80, 0x00, 0x00, 0xFF, 0xFF, 'x'}, 32768},
        {"literal past the output", {0x40, 0x00, 0x00, 'a', 'b', 'c'}, 2},
        {"copy item cut short", {0x40, 0x40, 0x00, 'a', 0x00}, 100},
        {"run item cut short", {0x40, 0x80, 0x00, 0x00, 0x00, 0x10}, 100},
        {"command word cut short",
         {0x40, 0x00, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0x00},
         100},
        {"command word without items",
         {0x40, 0x00, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0x00, 0x00},
         100},
    };
    TFastCodec codec;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The output is exactly destSize bytes in its own allocation.
        auto dest = std::make_unique<uint8_t[]>(c.destSize);
        EXPECT_THROW(codec.DecompressBlock(c.coded.data(), dest.get(),
                                           static_cast<uint16_t>(c.coded.size()), c.destSize),
                     EFastCodecError);
    }
}

TEST(FastCodec, BlocksTooShortToHoldAnItemDecodeToNothing) {
    TFastCodec codec;
    // Blocks too short to hold the flag and one item decode to zero bytes rather than raising,
    // even when their command word has every bit set.
    for (const Bytes& coded : {Bytes{}, Bytes{0x80}, Bytes{0x40}, Bytes{0x40, 0xFF, 0xFF}}) {
        EXPECT_TRUE(Decode(codec, coded).empty());
    }
}
