// The switch: toggled by the mouse, its key and code, with its events; where the picture and
// the caption go; what repaints it.

#include "widgets/KitSwitch.h"

#include "KitTestForms.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/TestDriver.h"
#include "widgets/KitPictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Events records on, off and click in the order they fire.
struct SwitchFixture : ::testing::Test {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    TKitSwitch* sw = AddControl<TKitSwitch>(form, "Switch", 10, 10, 50, 60);
    std::vector<std::string> events;

    void SetUp() override {
        sw->OnOn = [this](TObject*) { events.push_back("on"); };
        sw->OnOff = [this](TObject*) { events.push_back("off"); };
        sw->OnClick = [this](TObject*) { events.push_back("click"); };
    }
};

TEST_F(SwitchFixture, ClicksSpaceAndCodeToggleWithTheirEvents) {
    // The state flips on the press itself, firing OnOn, and OnClick follows the release.
    driver.MouseDown(sw, 25, 30);
    EXPECT_TRUE(sw->StateOn());
    EXPECT_TRUE(sw->Focused());
    driver.MouseUp(sw, 25, 30);
    driver.Click(sw);
    EXPECT_FALSE(sw->StateOn());
    EXPECT_EQ(events, (std::vector<std::string>{"on", "click", "off", "click"}));

    events.clear();
    // PressKey reports whether the key was handled: Space is handled and Ctrl+Space is not. Return
    // leaves the state on until it becomes the ToggleKey.
    EXPECT_TRUE(driver.PressKey(VK_SPACE));
    EXPECT_FALSE(driver.PressKey(VK_SPACE, ssCtrl));
    driver.PressKey(VK_RETURN);
    EXPECT_TRUE(sw->StateOn());
    sw->ToggleKey = ShortCut(VK_RETURN, 0);
    driver.PressKey(VK_RETURN);
    EXPECT_FALSE(sw->StateOn());

    // Code toggles with the same events; the same value again fires nothing.
    sw->SetStateOn(true);
    sw->SetStateOn(true);
    sw->SetStateOn(false);
    EXPECT_EQ(events, (std::vector<std::string>{"on", "off", "on", "off"}));

    // A disabled switch takes no click.
    sw->SetEnabled(false);
    driver.Click(sw);
    EXPECT_FALSE(sw->StateOn());
}

// Alt with the caption's marked letter focuses the switch without toggling it.
TEST_F(SwitchFixture, TheCaptionsAcceleratorOnlyFocuses) {
    sw->SetCaption("&Ready");
    auto* other = AddControl<TKitSwitch>(form, "Other", 100, 10, 50, 60);
    other->SetFocus();
    driver.PressKey('R', ssAlt);
    EXPECT_TRUE(sw->Focused());
    EXPECT_FALSE(sw->StateOn());
}

// The off picture sets the size. The picture is centred with no caption and otherwise pushed to
// the edge opposite the caption. For example, with tpLeft it sits at x = 50 - w.
TEST_F(SwitchFixture, ThePictureGoesOppositeTheCaption) {
    const TBitmap& glyph = KitPicture("SWITCH_OFF");
    const int w = glyph.Width(), h = glyph.Height();
    struct Case {
        TTextPos pos;
        TRect rect;
    } cases[] = {
        {tpNone, Bounds((50 - w) / 2, (60 - h) / 2, w, h)},
        {tpLeft, Bounds(50 - w, (60 - h) / 2, w, h)},
        {tpRight, Bounds(0, (60 - h) / 2, w, h)},
        {tpAbove, Bounds((50 - w) / 2, 60 - h, w, h)},
        {tpBelow, Bounds((50 - w) / 2, 0, w, h)},
    };
    for (const Case& c : cases) {
        sw->SetTextPosition(c.pos);
        EXPECT_EQ(sw->GlyphRect(), c.rect) << int(c.pos);
    }
    // The single border shifts the tpBelow picture down by one pixel.
    sw->SetBorderStyle(bsSingle);
    EXPECT_EQ(sw->GlyphRect(), OffsetRect(Bounds((50 - w) / 2, 0, w, h), 0, 1));

    // The lobby's switch writes its caption above the picture, centred.
    sw->SetBorderStyle(bsNone);
    sw->SetTextPosition(tpAbove);
    sw->SetColor(TColor(16744576));
    sw->SetCaption("Готов"_cp);
    form->UpdateWindow();
    const TRect g = sw->GlyphRect();
    int first = 50, last = -1;
    // Scans the rows above the picture for text-coloured pixels within a tolerance of 60, keeping
    // the first and last columns found.
    for (int y = 0; y < g.Top; ++y)
        for (int x = 0; x < 50; ++x)
            if (CountColour(form, Bounds(10 + x, 10 + y, 1, 1), clWindowText, 60)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    ASSERT_GT(last, first + 10);
    // The caption spans more than 10 pixels. In a 50-wide switch, first + last lies within 2 of
    // 49, so it is centred.
    EXPECT_LE(std::abs(first + last - 49), 2);
}

TEST_F(SwitchFixture, AFontOrCaptionChangeRepaintsAndADisabledSwitchLooksIt) {
    sw->SetTextPosition(tpBelow);
    form->UpdateWindow();
    // After a repaint nothing is invalid, so the next invalid area comes from the change itself.
    EXPECT_FALSE(form->HasInvalidArea());
    sw->Font().SetSize(12);
    EXPECT_TRUE(form->HasInvalidArea());
    form->UpdateWindow();
    sw->SetCaption("x");
    EXPECT_TRUE(form->HasInvalidArea());
    form->UpdateWindow();

    // Reads the picture's pixels from the back buffer, offset by the switch's position of 10,10 on
    // the form.
    const auto picture = [&] {
        form->UpdateWindow();
        const TRect g = sw->GlyphRect();
        std::vector<uint32_t> pixels;
        for (int y = g.Top; y < g.Bottom; ++y)
            for (int x = g.Left; x < g.Right; ++x)
                pixels.push_back(form->BackBuffer()->ScanLine(10 + y)[10 + x]);
        return pixels;
    };
    const auto enabled = picture();
    sw->SetEnabled(false);
    // Disabling changes the picture's pixels, and enabling brings back exactly the same ones.
    EXPECT_NE(picture(), enabled);
    sw->SetEnabled(true);
    EXPECT_EQ(picture(), enabled);
}

} // namespace
