/*
 * Checks the EC block helpers: allocating, growing a block with its contents kept, byte offsets,
 * and which sizes give null or raise.
 */
#include "support/EC_Mem.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(EC_Mem, BlocksGrowShrinkAndFree) {
    auto* p = static_cast<char*>(AllocEC(4));
    std::memcpy(p, "abc", 4);
    p = static_cast<char*>(ReAllocREC(p, 1000));
    EXPECT_STREQ(p, "abc");
    EXPECT_EQ(OffsetPtrEC(p, 2), p + 2);
    EXPECT_EQ(*static_cast<char*>(OffsetPtrEC(p, 1)), 'b');
    // ReAllocREC gives null for any size of zero or below, whether or not it is passed a block.
    // Given null and a positive size, it makes a fresh block.
    EXPECT_EQ(ReAllocREC(p, 0), nullptr);

    void* fresh = ReAllocREC(nullptr, 16);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(ReAllocREC(fresh, -3), nullptr);
    EXPECT_EQ(ReAllocREC(nullptr, 0), nullptr);

    // A zero-size AllocEC still returns a block, and FreeEC accepts null.
    void* empty = AllocEC(0);
    EXPECT_NE(empty, nullptr);
    FreeEC(empty);
    FreeEC(nullptr);
}

TEST(EC_Mem, ANegativeSizeRaisesInsteadOfWrapping) {
    try {
        AllocEC(-1);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "AllocEC. size=-1");
    }
}

} // namespace
