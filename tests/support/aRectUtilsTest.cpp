#include "support/aRectUtils.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(aRectUtils, MoveAndGrow) {
    const TRect r = Rect(10, 20, 30, 60);
    EXPECT_EQ(MoveRect(r, 5, -7), Rect(15, 13, 35, 53));
    EXPECT_EQ(GrowRect(r, 2, 3), Rect(8, 17, 32, 63));
    EXPECT_EQ(GrowRect(r, -2, -3), Rect(12, 23, 28, 57));
    EXPECT_EQ(MoveRect(r, 5, -7).Width(), 20);
    EXPECT_EQ(GrowRect(r, 2, 3).Height(), 46);
    // At the ends of the range the edges wrap around instead of overflowing.
    EXPECT_EQ(MoveRect(Rect(INT32_MAX, 0, 0, 0), 1, 0).Left, INT32_MIN);
    EXPECT_EQ(GrowRect(Rect(INT32_MIN, 0, 0, 0), INT32_MIN, 0).Left, 0);
    EXPECT_EQ(Rect(INT32_MIN, 0, INT32_MAX, 0).Width(), -1);
}

} // namespace
