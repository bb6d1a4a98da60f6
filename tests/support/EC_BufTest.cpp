/*
 * Checks TBufEC, which appends zero-terminated strings and four-byte words (low byte first) to one
 * growing byte array, keeping 256 bytes to spare when it grows. TestAddLenBuf raises an Exception
 * naming the refused size and leaves the buffer as it was. Clear resets the buffer to null with
 * all counts zero.
 */
#include "support/EC_Buf.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const TBufEC& b) {
    return {b.Data, b.Data + b.Len};
}

TEST(EC_Buf, TextsAndDwordsFollowEachOther) {
    TBufEC b;
    b.AddStr("ab");
    // "ab" with its terminator is 3 bytes, so the capacity is 3 + 256.
    EXPECT_EQ(b.Capacity, 259);
    EXPECT_EQ(b.MaxLen, 3);
    b.AddStr("c");
    b.AddDword(1);
    EXPECT_EQ(Bytes(b),
              (std::vector<uint8_t>{0x61, 0x62, 0x00, 0x63, 0x00, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(b.Capacity, 259);
    b.AddDword(0xA1B2C3D4);
    b.AddStr(nullptr);
    // The 9 earlier bytes, a four-byte word, and one zero byte for the null string make 14.
    EXPECT_EQ(Bytes(b).size(), 14u);
    EXPECT_EQ(b.Data[9], 0xD4);
    EXPECT_EQ(b.Data[12], 0xA1);
    EXPECT_EQ(b.Data[13], 0x00);
    b.Clear();
    EXPECT_EQ(b.Data, nullptr);
    EXPECT_EQ(b.Len + b.Capacity + b.MaxLen, 0);
}

TEST(EC_Buf, GrowsWithSpareRoomAndKeepsItsContents) {
    TBufEC b;
    const std::string big(300, 'x');
    b.AddStr("ab");
    b.AddStr(big.c_str());
    EXPECT_EQ(b.Len, 304);
    // 3 + 301 bytes exceed the 259 in hand, so the capacity becomes the new length, 304, plus 256.
    EXPECT_EQ(b.Capacity, 304 + 256);
    EXPECT_EQ(b.Data[0], 'a');
    EXPECT_EQ(b.Data[302], 'x');
    EXPECT_EQ(b.Data[303], 0);
}

TEST(EC_Buf, RefusesSizesThatAreNotPositiveOrWouldPass32Bits) {
    TBufEC b;
    b.AddDword(7);
    // With Len 4, INT32_MAX - 256 still fits on its own, but adding the 256 spare bytes would pass
    // INT32_MAX, so it is refused like the plain overflow.
    const std::pair<int32_t, const char*> bad[] = {
        {0, "TBufEC.TestAddLenBuf. addlen=0"},
        {-5, "TBufEC.TestAddLenBuf. addlen=-5"},
        {INT32_MAX, "TBufEC.TestAddLenBuf. addlen=2147483647"},
        {INT32_MAX - 256, "TBufEC.TestAddLenBuf. addlen=2147483391"},
    };
    for (const auto& [n, text] : bad) {
        try {
            b.TestAddLenBuf(n);
            ADD_FAILURE() << n;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, text);
        }
    }
    // Nothing changed: the buffer still works.
    EXPECT_EQ(b.Len, 4);
    EXPECT_EQ(b.Capacity, 260);
    EXPECT_EQ(b.MaxLen, 4);
    b.AddDword(8);
    EXPECT_EQ(b.Data[4], 8);
}

} // namespace
