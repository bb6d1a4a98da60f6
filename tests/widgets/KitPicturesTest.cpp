// The kit's pictures: every one is there under its name, in the shape its users cut it into.

#include "widgets/KitPictures.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

namespace {

TEST(KitPictures, EveryPictureHasTheShapeItsUserExpects) {
    struct Case {
        const char* name;
        // The picture is cut into that many equal cells across and down.
        int across, down;
    } cases[] = {
        {"CHECK_IMAGES", 6, 3}, {"KITSPINUP", 1, 1}, {"KITSPINDOWN", 1, 1}, {"W95_HTB", 2, 1},
        {"W95_HRL", 1, 1},      {"W95_VTB", 2, 1},   {"W95_VRL", 1, 1},     {"SWITCH_OFF", 1, 1},
        {"SWITCH_ON", 1, 1},    {"FEDITBMP", 1, 1},  {"KIT_HANDCUR", 1, 1}, {"KIT_DRAGCUR", 1, 1},
    };
    EXPECT_EQ(KitPictureNames().size(), std::size(cases));
    for (const Case& c : cases) {
        const TBitmap& picture = KitPicture(c.name);
        EXPECT_FALSE(picture.Empty()) << c.name;
        EXPECT_EQ(picture.Width() % c.across, 0) << c.name;
        EXPECT_EQ(picture.Height() % c.down, 0) << c.name;
        EXPECT_EQ(picture.TransparentColor(), clFuchsia) << c.name;
        // Something of it is drawn and something lets the background through.
        int key = 0;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                key += picture.ScanLine(y)[x] == clFuchsia;
        EXPECT_GT(key, 0) << c.name;
        EXPECT_LT(key, picture.Width() * picture.Height()) << c.name;
    }
    // Check pictures are square cells; the switch's positions match; a thumb is longer than
    // the ruler is thick.
    const TBitmap& check = KitPicture("CHECK_IMAGES");
    EXPECT_EQ(check.Width() / 6, check.Height() / 3);
    EXPECT_EQ(KitPicture("SWITCH_OFF").Width(), KitPicture("SWITCH_ON").Width());
    EXPECT_EQ(KitPicture("SWITCH_OFF").Height(), KitPicture("SWITCH_ON").Height());
    EXPECT_GT(KitPicture("W95_HTB").Height(), KitPicture("W95_HRL").Height());
    EXPECT_GT(KitPicture("W95_VTB").Width() / 2, KitPicture("W95_VRL").Width());
}

TEST(KitPictures, LookUpIgnoresCaseAndRefusesUnknownNames) {
    TBitmap bitmap;
    LoadKitPicture(bitmap, "kitspinup");
    EXPECT_EQ(bitmap.Width(), KitPicture("KITSPINUP").Width());
    EXPECT_EQ(&KitPicture("FEDITBMP"), &KitPicture("feditbmp"));
    EXPECT_THROW(LoadKitPicture(bitmap, "NO_SUCH_PICTURE"), EResNotFound);
    EXPECT_THROW(LoadKitCursor("CHECK_IMAGES"), EResNotFound);
    const auto hand = LoadKitCursor("KIT_HANDCUR");
    // The hand points with its topmost pixel.
    EXPECT_EQ(hand->HotSpot.Y, 0);
    EXPECT_NE(hand->Image.ScanLine(0)[hand->HotSpot.X], clFuchsia);
}

} // namespace
