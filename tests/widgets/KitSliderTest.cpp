// The slider: value and position both ways, snapping and ticks as functions; the range and
// increment setters; dragging, clicks beside the thumb, keys; the ruler tiled from its picture.

#include "widgets/KitSlider.h"

#include "platform/ui/ControlTestKit.h"
#include "platform/ui/TestDriver.h"
#include "widgets/VCLUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// The extremes of int32_t; a range from kMin to kMax is 2^32 - 1 wide, more than an int32_t can
// hold, so the cases below check that the geometry functions do their arithmetic wider.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The offset is the value's share of the range times the travel, rounded to the nearest pixel with
// halves going to the even side: 1 of 0..8 on 100 is 12.5 and gives 12, 3 of 0..8 is 37.5 and
// gives 38. An empty range or no travel gives offset 0. For 0 in kMin..kMax the share is 2^31 /
// (2^32 - 1), just over a half, so 50.
TEST(SliderGeometry, AValueStandsWhereItsShareOfTheRangeFallsOnTheTravel) {
    // Each case is a value inside min..max, the travel length in pixels and the offset expected
    // from it.
    struct Case {
        int32_t value, min, max;
        int length, offset;
    } cases[] = {
        {0, 0, 100, 120, 0},          {100, 0, 100, 120, 120},  {50, 0, 100, 120, 60},
        {1, 0, 3, 100, 33},           {2, 0, 3, 100, 67},       {1, 0, 8, 100, 12},
        {3, 0, 8, 100, 38},           {5, 5, 5, 100, 0},        {50, 0, 100, 0, 0},
        {kMax, kMin, kMax, 100, 100}, {0, kMin, kMax, 100, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SliderOffsetOfValue(c.value, c.min, c.max, c.length), c.offset) << c.value;
}

// The inverse: 60 of 120 pixels over 0..100 is 50, and 61 is 50.83, which gives 51 when smooth and
// 50 when snapped to 10. Offsets outside the travel clamp to the range's ends. Snapping counts
// from the minimum, not from zero: offset 50 over 2..20 is 11, and the steps of 5 from 2 are 7,
// 12, 17, so 12 wins. An increment of 0 leaves the value unsnapped.
TEST(SliderGeometry, AnOffsetGivesItsValueSnappedToTheIncrementUnlessSmooth) {
    struct Case {
        int offset;
        int32_t min, max;
        int length;
        int32_t increment;
        bool smooth;
        int32_t value;
    } cases[] = {
        {60, 0, 100, 120, 10, true, 50},
        {61, 0, 100, 120, 10, true, 51},
        {61, 0, 100, 120, 10, false, 50},
        // 55 is half way between 50 and 60, 52.5 rounds to 52: both go to the even side.
        {66, 0, 100, 120, 10, false, 60},
        {63, 0, 100, 120, 10, false, 50},
        {-5, 0, 100, 120, 10, true, 0},
        {500, 0, 100, 120, 10, true, 100},
        {0, 2, 20, 100, 5, false, 2},
        {100, 2, 20, 100, 5, false, 20},
        {50, 2, 20, 100, 5, false, 12},
        // No range, or no travel: nothing to divide by.
        {50, 7, 7, 100, 1, true, 7},
        {50, 0, 100, 0, 1, true, 0},
        {50, 0, 100, 100, 0, false, 50},
        {100, kMin, kMax, 100, 1, true, kMax},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SliderValueOfOffset(c.offset, c.min, c.max, c.length, c.increment, c.smooth),
                  c.value)
            << c.offset << " of " << c.min << ".." << c.max;
}

// Marks are thinned to whole multiples of the increment so that neighbours stand at least 4 pixels
// apart. With 0..100 by 1 on 120 pixels one step is 1.2 pixels, so every 4th value is marked: 25
// gaps of 4.8 pixels and 26 marks. By 10 each gap is already 12 pixels, giving 11 marks. An empty
// range has a single mark.
TEST(SliderGeometry, TicksAreThinnedToFourPixelsApartWithoutTryingEveryStep) {
    struct Case {
        int32_t min, max, increment;
        int length;
        int64_t count, step;
    } cases[] = {
        // 100 steps on 120 pixels: every 4th value, 25 gaps of 4.8 pixels.
        {0, 100, 1, 120, 26, 4},
        {0, 100, 10, 120, 11, 10},
        {0, 100, 5, 120, 21, 5},
        {2, 20, 1, 140, 19, 1},
        // Too short a travel for marks 4 pixels apart keeps the two ends only.
        {0, 100, 1, 0, 2, 67},
        {0, 100, 1, 7, 2, 67},
        {5, 5, 1, 120, 1, 1},
    };
    for (const Case& c : cases) {
        const TSliderTicks t = SliderTicks(c.min, c.max, c.increment, c.length);
        EXPECT_EQ(t.Count, c.count) << c.min << ".." << c.max << " by " << c.increment;
        EXPECT_EQ(t.Step, c.step) << c.min << ".." << c.max << " by " << c.increment;
    }
    // The whole 32-bit range on 120 pixels: at most 31 marks, found at once.
    const TSliderTicks wide = SliderTicks(kMin, kMax, 1, 120);
    EXPECT_LE(wide.Count, 31);
    EXPECT_GE(wide.Count, 2);
    // In 64 bits, the marks must span the whole range to within one step, so the last mark falls
    // in the final step before kMax.
    EXPECT_GE(wide.Step * (wide.Count - 1), int64_t(kMax) - kMin - wide.Step);
}

// Each test gets a 140 x 33 slider at (10, 10) on a shown form. The events vector records the
// order of OnChange and OnChanged, and each OnChange entry carries the value the slider holds when
// the event fires.
struct SliderFixture : ::testing::Test {
    TTestDriver driver;
    TForm* form = nullptr;
    TKitSlider* slider = nullptr;
    std::vector<std::string> events;

    void SetUp() override {
        form = MakeForm("Form");
        slider = AddControl<TKitSlider>(form, "Slider", 10, 10, 140, 33);
        form->Show();
        slider->OnChange = [this](TObject*) {
            events.push_back("change " + std::to_string(slider->Value()));
        };
        slider->OnChanged = [this](TObject*) { events.push_back("changed"); };
    }
    // The thumb's centre, and the position of a value's thumb centre along the ruler.
    TPoint ThumbCentre() const {
        const TRect t = slider->ThumbRect();
        return TPoint{(t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2};
    }
};

// The default range is 0..100. 250 is clamped to 100 and -3 to 0, and each of these fires OnChange
// once; setting 100 again fires nothing.
TEST_F(SliderFixture, SetValueClampsAndFiresOnChangeOnlyForAChange) {
    slider->SetValue(250);
    EXPECT_EQ(slider->Value(), 100);
    slider->SetValue(100);
    slider->SetValue(-3);
    EXPECT_EQ(events, (std::vector<std::string>{"change 100", "change 0"}));
    // The thumb stands at the value's place on the ruler.
    slider->SetValue(50);
    // The thumb's left edge is 6 pixels in from the slider's left plus the value's offset along
    // the ruler.
    EXPECT_EQ(slider->ThumbRect().Left, 6 + SliderOffsetOfValue(50, 0, 100, slider->RulerLength()));
    // The ruler keeps a 6-pixel inset on each side: 140 - 12.
    EXPECT_EQ(slider->RulerRect().Width(), 140 - 12);
}

TEST_F(SliderFixture, TheRangeSettersRefuseAnEmptyRangeSoTheirOrderMatters) {
    slider->SetMaxValue(20);
    slider->SetMinValue(2);
    slider->SetValue(10);
    events.clear();
    // With the maximum at 20 a minimum of 30 would make the range empty, so the call is refused
    // and both limits stay.
    slider->SetMinValue(30);
    EXPECT_EQ(slider->MinValue(), 2);
    EXPECT_EQ(slider->MaxValue(), 20);
    // Raising the maximum first makes room; the new minimum then pulls the value from 10 up to 30,
    // which fires a single OnChange.
    slider->SetMaxValue(40);
    slider->SetMinValue(30);
    EXPECT_EQ(slider->MinValue(), 30);
    EXPECT_EQ(slider->MaxValue(), 40);
    EXPECT_EQ(slider->Value(), 30);
    EXPECT_EQ(events, std::vector<std::string>{"change 30"});
}

TEST_F(SliderFixture, AnIncrementOutsideTheRangeIsRefusedWithItsLimits) {
    slider->SetIncrement(5);
    // Shrinking the range to 0..3 cuts the increment of 5 down to 3.
    slider->SetMaxValue(3);
    EXPECT_EQ(slider->Increment(), 3);
    for (int32_t bad : {0, 4, -1}) {
        // Increments of 0, 4 and -1 all throw, and the message names the allowed limits 1 and 3.
        try {
            slider->SetIncrement(bad);
            ADD_FAILURE() << bad << " was taken";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "Value must be between 1 and 3");
        }
    }
    slider->SetIncrement(2);
    EXPECT_EQ(slider->Increment(), 2);
}

TEST_F(SliderFixture, DraggingKeepsTheGrabOffsetAndSnapsToTheIncrement) {
    slider->SetOptions(soShowPoints);
    slider->SetIncrement(10);
    // The grab point sits 2 pixels right of the thumb's left edge. Keeping that offset while
    // dragging means the mouse at at33 + 2 puts the thumb's left edge on the pixel of value 33.
    const TPoint grab{slider->ThumbRect().Left + 2, ThumbCentre().Y};
    const int length = slider->RulerLength();
    driver.MouseDown(slider, grab.X, grab.Y);
    EXPECT_TRUE(slider->Focused());
    // Thumb left moved to the pixels of 33 (then 66): snapped to 30 (70).
    const int at33 = 6 + length * 33 / 100, at66 = 6 + length * 66 / 100;
    // 33 snaps to 30 on an increment of 10, and 66 snaps to 70.
    driver.MouseMove(slider, at33 + 2, grab.Y);
    EXPECT_EQ(slider->Value(), 30);
    EXPECT_EQ(slider->ThumbRect().Left, 6 + SliderOffsetOfValue(30, 0, 100, length));
    driver.MouseMove(slider, at66 + 2, grab.Y);
    EXPECT_EQ(slider->Value(), 70);
    driver.MouseMove(slider, 1000, grab.Y);
    EXPECT_EQ(slider->Value(), 100);
    // OnChanged fires once, at the release, after all the OnChange events of the drag.
    driver.MouseUp(slider, 1000, grab.Y);
    EXPECT_EQ(events,
              (std::vector<std::string>{"change 30", "change 70", "change 100", "changed"}));
    // Without the button held a move drags nothing.
    driver.MouseMove(slider, 20, grab.Y);
    EXPECT_EQ(slider->Value(), 100);
}

// The press lands where value 35 would stand, to the right of the thumb at 0. The value steps by
// 10 at once, then again after a pause of 400 ms, then every 400 ms until the thumb at 30 covers
// the mouse.
TEST_F(SliderFixture, APressBesideTheThumbStepsThenRepeatsUntilTheThumbReachesTheMouse) {
    slider->SetIncrement(10);
    const int y = ThumbCentre().Y;
    const int target = 6 + SliderOffsetOfValue(35, 0, 100, slider->RulerLength());
    driver.MouseDown(slider, target, y);
    EXPECT_EQ(slider->Value(), 10);
    driver.AdvanceClock(399);
    EXPECT_EQ(slider->Value(), 10);
    driver.AdvanceClock(1);
    EXPECT_EQ(slider->Value(), 20);
    driver.AdvanceClock(400);
    EXPECT_EQ(slider->Value(), 30);
    // The thumb now covers the mouse: no further step.
    driver.AdvanceClock(2000);
    EXPECT_EQ(slider->Value(), 30);
    driver.MouseUp(slider, target, y);
    EXPECT_EQ(events.back(), "changed");
    driver.AdvanceClock(2000);
    EXPECT_EQ(slider->Value(), 30);

    // A press that loses the mouse (a window opened meanwhile) stops stepping.
    driver.MouseDown(slider, target + 40, y);
    EXPECT_EQ(slider->Value(), 40);
    // Taking the capture away ends the press as a release would: OnChanged fires and the repeat
    // stops.
    SetCaptureControl(nullptr);
    EXPECT_EQ(events.back(), "changed");
    driver.AdvanceClock(2000);
    EXPECT_EQ(slider->Value(), 40);
    slider->SetValue(30);

    // Left of the thumb steps down; a step goes from the nearest multiple.
    slider->SetValue(33);
    driver.MouseDown(slider, 7, y);
    driver.MouseUp(slider, 7, y);
    EXPECT_EQ(slider->Value(), 20);
}

TEST_F(SliderFixture, KeysJumpAlongTheRulerAndMarkTheEndOfTheAction) {
    slider->SetFocus();
    // With an increment of 25 the arrows step by 25, End and Home jump to the range's ends, and
    // the value stays clamped at 100 and at 0.
    slider->SetIncrement(25);
    struct Step {
        uint16_t key;
        TShiftState shift;
        int32_t value;
    } steps[] = {
        {VK_RIGHT, 0, 25},  {VK_RIGHT, 0, 50}, {VK_LEFT, 0, 25}, {VK_END, 0, 100},
        {VK_RIGHT, 0, 100}, {VK_HOME, 0, 0},   {VK_UP, 0, 0},    {VK_RIGHT, ssShift, 0},
    };
    for (const Step& s : steps) {
        driver.PressKey(s.key, s.shift);
        EXPECT_EQ(slider->Value(), s.value) << s.key;
    }
    // Eight keys were pressed, but only six of them fired OnChanged.
    EXPECT_EQ(std::count(events.begin(), events.end(), "changed"), 6);

    // Turning the slider vertical swaps its width and height, from 140 x 33 to 33 x 140.
    slider->SetOrientation(soVertical);
    EXPECT_EQ(slider->Width(), 33);
    EXPECT_EQ(slider->Height(), 140);
    driver.PressKey(VK_UP);
    EXPECT_EQ(slider->Value(), 25);
    // Vertical: the value grows upwards.
    const int top25 = slider->ThumbRect().Top;
    driver.PressKey(VK_UP);
    EXPECT_LT(slider->ThumbRect().Top, top25);
    driver.PressKey(VK_DOWN);
    driver.PressKey(VK_DOWN);
    EXPECT_EQ(slider->Value(), 0);
    // At value 0 a vertical thumb rests on the bottom inset, 6 pixels above the lower edge.
    EXPECT_EQ(slider->ThumbRect().Bottom, slider->Height() - 6);
}

TEST_F(SliderFixture, TheHandShowsOverTheThumb) {
    const TPoint c = ThumbCentre();
    driver.MouseMove(slider, c.X, c.Y);
    EXPECT_EQ(slider->Cursor(), crKitHand);
    EXPECT_EQ(driver.Backend().ShownCursor(), crKitHand);
    // Width - 3 is inside the right inset, far from the thumb at value 0, so the default cursor
    // returns.
    driver.MouseMove(slider, slider->Width() - 3, c.Y);
    EXPECT_EQ(slider->Cursor(), crDefault);
}

TEST_F(SliderFixture, ADisabledSliderIsGreyed) {
    // Pixels darker than the grey of disabled text, and the grey ticks, inside the slider.
    auto count = [&](bool Dark) {
        form->UpdateWindow();
        int n = 0;
        for (int y = 10; y < 10 + slider->Height(); ++y)
            for (int x = 10; x < 10 + slider->Width(); ++x) {
                const TColor p = form->BackBuffer()->Canvas()->Pixels(x, y);
                const int level = std::max({GetRValue(p), GetGValue(p), GetBValue(p)});
                n += Dark ? level < GetRValue(ColorToRGB(clGrayText)) : p == ColorToRGB(clGrayText);
            }
        return n;
    };
    slider->SetValue(30);
    EXPECT_GT(count(true), 0); // the ruler's groove, the thumb's outline, the ticks
    slider->SetEnabled(false);
    EXPECT_EQ(count(true), 0);
    EXPECT_GT(count(false), 0);
    // Enabled again, it looks as before.
    slider->SetEnabled(true);
    EXPECT_GT(count(true), 0);
}

TEST_F(SliderFixture, TheRulerKeepsBothEdgesOnceAndRepeatsItsMiddle) {
    // A ruler picture of 10 columns: 2 of edge, 6 of middle, 2 of edge, each its own colour.
    TBitmap ruler(10, 3);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 3; ++y)
            ruler.Canvas()->SetPixels(x, y, TColor(0x010101 * (x + 1)));
    // The thumb is wholly fuchsia, its transparent colour, so it hides none of the ruler.
    TBitmap thumb(2, 1);
    thumb.Canvas()->SetPixels(0, 0, clFuchsia);
    thumb.Canvas()->SetPixels(1, 0, clFuchsia);
    thumb.SetTransparentColor(clFuchsia);
    slider->SetImageHRuler(&ruler);
    slider->SetImageHThumb(&thumb);
    slider->SetOptions(soRulerOpaque);
    for (int width : {40, 41, 17, 16}) {
        slider->SetWidth(width);
        form->UpdateWindow();
        const int length = width - 12;
        ASSERT_EQ(slider->RulerRect().Width(), length);
        std::vector<int> columns;
        const TPoint org{slider->RulerRect().Left, slider->RulerRect().Top};
        for (int x = 0; x < length; ++x)
            columns.push_back(int(form->BackBuffer()->ScanLine(10 + org.Y)[10 + org.X + x] & 0xFF) -
                              1);
        // The expected columns are the two left edge columns, then the middle columns 2..7
        // repeated. A final partial piece takes the right-hand end of the middle, then come the
        // two right edge columns. Width 17 leaves 5 pixels, giving 0, 1, 7, 8, 9; width 16 leaves
        // 4, giving 0, 1, 8, 9.
        std::vector<int> expected{0, 1};
        for (int x = 2; x < length - 2; ++x) {
            const int piece = std::min(6, length - 2 - (x - (x - 2) % 6));
            expected.push_back(2 + 6 - piece + (x - 2) % 6);
        }
        expected.push_back(8);
        expected.push_back(9);
        EXPECT_EQ(columns, expected) << width;
    }
}

TEST_F(SliderFixture, ANarrowSliderOrAnEmptyRangeDividesByNothing) {
    // A 10-pixel slider has a ruler length of 0, but the value 60 is still kept and the thumb
    // rests on the inset at 6.
    slider->SetWidth(10);
    EXPECT_EQ(slider->RulerLength(), 0);
    slider->SetValue(60);
    EXPECT_EQ(slider->Value(), 60);
    EXPECT_EQ(slider->ThumbRect().Left, 6);
    const TPoint c{7, ThumbCentre().Y};
    driver.MouseDown(slider, c.X, c.Y);
    driver.MouseMove(slider, c.X + 30, c.Y);
    driver.MouseUp(slider, c.X + 30, c.Y);
    form->UpdateWindow();
    // With no travel, any offset maps to the minimum, so the drag leaves 0.
    EXPECT_EQ(slider->Value(), 0);

    // A form still loading may hold an empty range for a moment.
    TForm* loading = new TForm(Application);
    auto* s = new TKitSlider(loading);
    s->SetParent(loading);
    s->SetMaxValue(0);
    s->SetValue(5);
    EXPECT_EQ(s->Value(), 0);
    loading->AfterConstruction();
    EXPECT_EQ(s->MinValue(), 0);
    EXPECT_EQ(s->MaxValue(), 0);
    loading->Show();
    loading->UpdateWindow();
}

} // namespace
