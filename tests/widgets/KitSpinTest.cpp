// The spin edit and its diagonal spin button: reading, clamping and writing the value, steps
// and their events, the halves of the button and its repeat, the keys.

#include "widgets/KitSpin.h"

#include "platform/rtl/Text1251.h"
#include "platform/ui/Button.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ControlTestKit.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Each handler appends to events as it fires, so a test can compare the whole order. OnChange
// records the text at that moment, so the value that was written shows in the sequence. The
// handlers are attached after Show and SetFocus, so nothing those calls fire is recorded.
struct SpinFixture : ::testing::Test {
    TTestDriver driver;
    TForm* form = nullptr;
    TKitSpinEdit* spin = nullptr;
    TEdit* other = nullptr;
    std::vector<std::string> events;

    void SetUp() override {
        form = MakeForm("Form");
        spin = AddControl<TKitSpinEdit>(form, "Spin", 10, 10, 121, 21);
        other = AddControl<TEdit>(form, "Other", 10, 50, 121, 21);
        form->Show();
        spin->SetFocus();
        spin->OnChange = [this](TObject*) { events.push_back("change " + spin->Text()); };
        spin->OnTopClick = [this](TObject*) { events.push_back("top"); };
        spin->OnBottomClick = [this](TObject*) { events.push_back("bottom"); };
    }
    // A point of the button's upper or lower half, in its own coordinates.
    TPoint UpperHalf() const { return TPoint{2, 2}; }
    // Three pixels in from the bottom-right corner, so the point falls on the lower side of the
    // diagonal at any button size. On the 18x18 button, (15,15) gives a sum of 30, well past 18.
    TPoint LowerHalf() const {
        return TPoint{spin->Button()->Width() - 3, spin->Button()->Height() - 3};
    }
    // Tests take the difference around an action, so beeps from earlier steps do not count.
    int Beeps() { return driver.Backend().Beeps(); }
};

// Each case sets the kind and the text, then reads the value back. Leading spaces and a '+' sign
// are accepted. A trailing space, a fraction in a whole kind, a lone sign, a digit that is not
// hex, a bare exponent or a comma all fall back to the minimum.
TEST_F(SpinFixture, TextIsReadAsTheValueOfItsKind) {
    constexpr long double int64Max = static_cast<long double>(std::numeric_limits<int64_t>::max());
    struct Case {
        TValueType type;
        const char* text;
        long double value;
    } cases[] = {
        {vtInteger, "-7", -7},
        {vtInteger, "+12", 12},
        {vtInteger, "  5", 5},
        {vtInteger, "", 3},
        {vtInteger, "5 ", 3},
        {vtInteger, "1.5", 3},
        {vtInteger, "-", 3},
        // A longer digit string than 64 bits hold reads as the end of the range.
        {vtInteger, "99999999999999999999", int64Max},
        {vtInteger, "-99999999999999999999", -int64Max - 1},
        {vtHex, "ff", 255},
        {vtHex, "FFFFFFFFFFFFFFFF", -1},
        {vtHex, "1FFFFFFFFFFFFFFFF", int64Max},
        {vtHex, "G", 3},
        {vtFloat, "1.5e2", 150},
        {vtFloat, "-.25", -0.25L},
        {vtFloat, "2.", 2},
        {vtFloat, "e5", 3.75L},
        {vtFloat, "1,5", 3.75L},
    };
    // The whole kinds read an unreadable text as the minimum cut to a whole number.
    spin->MinValue = 3.75L;
    // MinValue is set once before the loop, so every fallback in the cases is 3 for the whole
    // kinds and 3.75 for float. In hex, sixteen F's read as -1 because the 64 bits are taken as a
    // signed value. One more digit saturates to int64 max.
    for (const Case& c : cases) {
        spin->SetValueType(c.type);
        spin->SetText(c.text);
        EXPECT_EQ(spin->GetValue(), c.value) << c.text;
    }
}

// Limits of 0/0 and 5/5 leave the value unclamped, while 0 to 999999 clamps it. Rounding goes half
// to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Float writes two decimals by default.
TEST_F(SpinFixture, ValuesAreClampedOnlyWhenTheLimitsDifferAndRoundedHalfToEven) {
    struct Case {
        long double min, max;
        TValueType type;
        long double value;
        const char* text;
    } cases[] = {
        {0, 0, vtInteger, 2.5L, "2"},
        {0, 0, vtInteger, 3.5L, "4"},
        {0, 0, vtInteger, -2.5L, "-2"},
        {0, 0, vtInteger, -5, "-5"},
        {0, 999999, vtInteger, -5, "0"},
        {0, 999999, vtInteger, 1e7L, "999999"},
        {5, 5, vtInteger, 100, "100"},
        // A huge value is written as the end of the 64-bit range instead of overflowing.
        {0, 0, vtInteger, 1e30L, "9223372036854775807"},
        {0, 0, vtInteger, -1e30L, "-9223372036854775808"},
        {0, 0, vtHex, 255, "FF"},
        {0, 0, vtHex, -1, "FFFFFFFFFFFFFFFF"},
        {0, 0, vtFloat, 2.5L, "2.50"},
        {-1, 1, vtFloat, 7, "1.00"},
    };
    // The limits and the kind are set before SetValue, so the value is clamped and written against
    // this case's range.
    for (const Case& c : cases) {
        spin->MinValue = c.min;
        spin->MaxValue = c.max;
        spin->SetValueType(c.type);
        spin->SetValue(c.value);
        EXPECT_EQ(spin->Text(), c.text) << double(c.value);
    }
    // GetIntValue saturates to 32 bits. 1e30 is written as int64 max and reads back as int32 max.
    // "-99999999999" fits in 64 bits but lies below int32 min.
    spin->SetValueType(vtInteger);
    spin->MinValue = spin->MaxValue = 0;
    spin->SetValue(1e30L);
    EXPECT_EQ(spin->GetIntValue(), std::numeric_limits<int32_t>::max());
    spin->SetText("-99999999999");
    EXPECT_EQ(spin->GetIntValue(), std::numeric_limits<int32_t>::min());
    spin->SetIntValue(-7);
    EXPECT_EQ(spin->GetIntValue(), -7);

    // Another kind or number of decimals writes the value again.
    spin->SetText("12");
    // The float kind keeps an increment of 2.6, and hex rounds it to 3. An increment of 0.4 would
    // round to 0 under a whole kind, yet it ends at 1.
    spin->Increment = 2.6L;
    spin->SetValueType(vtFloat);
    EXPECT_EQ(spin->Text(), "12.00");
    spin->SetDecimal(1);
    EXPECT_EQ(spin->Text(), "12.0");
    spin->SetValueType(vtHex);
    // 12 written in hex is C.
    EXPECT_EQ(spin->Text(), "C");
    EXPECT_EQ(spin->Increment, 3);
    spin->Increment = 0.4L;
    spin->SetValueType(vtInteger);
    spin->SetValueType(vtHex);
    EXPECT_EQ(spin->Increment, 1);
}

// The default minimum differs from 999999, so clamping applies. A step logs OnChange before its
// click event.
TEST_F(SpinFixture, AStepFiresOnChangeOnceAndOnlyForARealChangeThenItsClick) {
    spin->MaxValue = 999999;
    spin->SetIntValue(999998);
    events.clear();
    driver.PressKey(VK_UP);
    EXPECT_EQ(events, (std::vector<std::string>{"change 999999", "top"}));
    EXPECT_TRUE(spin->Modified);

    // At the maximum the text stays: no OnChange, still the click.
    events.clear();
    // At the maximum the clamped step writes the same text, so only the click is logged.
    driver.PressKey(VK_UP);
    EXPECT_EQ(events, std::vector<std::string>{"top"});
    // Events are not cleared here, so the step down appends to the earlier "top".
    driver.PressKey(VK_DOWN);
    EXPECT_EQ(events, (std::vector<std::string>{"top", "change 999998", "bottom"}));

    // Written by code the text fires OnChange, and nothing when it stays.
    events.clear();
    spin->SetIntValue(5);
    // The same value a second time leaves the text unchanged and fires nothing.
    spin->SetIntValue(5);
    EXPECT_EQ(events, std::vector<std::string>{"change 5"});

    // A read-only box only beeps.
    events.clear();
    // The key and the button click each give one beep, for two in all. Neither logs an event or
    // changes the text.
    spin->SetReadOnly(true);
    const int beeps = Beeps();
    driver.PressKey(VK_UP);
    driver.Click(spin->Button());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Beeps(), beeps + 2);
    EXPECT_EQ(spin->Text(), "5");

    // Without ArrowKeys Up and Down are the edit's own.
    spin->SetReadOnly(false);
    spin->SetArrowKeys(false);
    driver.PressKey(VK_UP);
    EXPECT_TRUE(events.empty());
}

// The button is resized to 20x20 so the cases below can name exact pixels.
TEST_F(SpinFixture, TheDiagonalCutsTheButtonIntoItsHalves) {
    TKitSpinButton* b = spin->Button();
    b->SetBounds(b->Left(), b->Top(), 20, 20);
    struct Case {
        int x, y;
        TSpinButtonState part;
    } cases[] = {
        {0, 0, sbTopDown},      {19, 0, sbTopDown},     {0, 19, sbTopDown},    {10, 10, sbTopDown},
        {10, 11, sbBottomDown}, {5, 15, sbTopDown},     {5, 16, sbBottomDown}, {19, 1, sbTopDown},
        {19, 2, sbBottomDown},  {19, 19, sbBottomDown},
    };
    // On 20x20, a point belongs to the upper half when x + y <= 20. So (10,10), (5,15) and (19,1)
    // are upper, and (10,11), (5,16) and (19,2) are lower.
    for (const Case& c : cases)
        EXPECT_EQ(b->PartAt(c.x, c.y), c.part) << c.x << "," << c.y;
    // A button of no width has no diagonal to divide by.
    b->SetBounds(b->Left(), b->Top(), 0, 20);
    EXPECT_EQ(b->PartAt(0, 5), sbTopDown);
}

TEST_F(SpinFixture, AHeldHalfRepeatsAfter400MsThenEvery100MsWhileThePointerStaysOnIt) {
    TKitSpinButton* b = spin->Button();
    driver.ProcessMessages();
    other->SetFocus();
    const TPoint up = UpperHalf(), down = LowerHalf();
    driver.MouseDown(b, up.X, up.Y);
    // Pressing the button moves focus from the other edit to the spin edit.
    EXPECT_TRUE(spin->Focused());
    EXPECT_EQ(b->Down(), sbTopDown);
    // Counts the up steps logged so far.
    auto steps = [&] { return int(std::count(events.begin(), events.end(), "top")); };
    EXPECT_EQ(steps(), 1);
    // The press steps once. The second step comes at exactly 400 ms and the third 100 ms later.
    driver.AdvanceClock(399);
    EXPECT_EQ(steps(), 1);
    driver.AdvanceClock(1);
    EXPECT_EQ(steps(), 2);
    driver.AdvanceClock(100);
    EXPECT_EQ(steps(), 3);
    driver.AdvanceClock(99);
    EXPECT_EQ(steps(), 3);
    driver.AdvanceClock(1);
    EXPECT_EQ(steps(), 4);

    // On the other half, or outside, nothing shows pressed and nothing repeats.
    driver.MouseMove(b, down.X, down.Y);
    EXPECT_EQ(b->Down(), sbNotDown);
    driver.AdvanceClock(300);
    driver.MouseMove(b, -5, up.Y);
    driver.AdvanceClock(300);
    EXPECT_EQ(steps(), 4);
    EXPECT_EQ(std::count(events.begin(), events.end(), "bottom"), 0);
    // Back on the pressed half the repeat resumes at the 100 ms interval, with no fresh 400 ms
    // delay.
    driver.MouseMove(b, up.X, up.Y);
    EXPECT_EQ(b->Down(), sbTopDown);
    driver.AdvanceClock(100);
    EXPECT_EQ(steps(), 5);

    // Release stops the repeat, so 1000 more milliseconds add nothing.
    driver.MouseUp(b, up.X, up.Y);
    EXPECT_EQ(b->Down(), sbNotDown);
    driver.AdvanceClock(1000);
    EXPECT_EQ(steps(), 5);
    // The five up steps leave the text at 5.
    EXPECT_EQ(spin->Text(), "5");

    // The lower half steps down.
    driver.Click(b);
    driver.MouseDown(b, down.X, down.Y);
    driver.MouseUp(b, down.X, down.Y);
    EXPECT_EQ(spin->Text(), "5");
    EXPECT_EQ(std::count(events.begin(), events.end(), "bottom"), 1);
}

// Each rejected character beeps once. In integer the 'a' is dropped but the trailing '+' is kept.
// Float rejects the second '.' and the second exponent letter.
TEST_F(SpinFixture, TypingTakesOnlyWhatANumberOfTheKindHolds) {
    struct Case {
        TValueType type;
        const char* typed;
        const char* text;
        int beeps;
    } cases[] = {
        {vtInteger, "-12a+", "-12+", 1},
        {vtHex, "1aFg", "1aF", 1},
        {vtFloat, "1.5.e3E", "1.5e3", 2},
    };
    for (const Case& c : cases) {
        spin->SetValueType(c.type);
        // The text is emptied before counting beeps, so each case types into an empty box.
        spin->SetText("");
        const int beeps = Beeps();
        driver.TypeText(c.typed);
        EXPECT_EQ(spin->Text(), c.text) << c.typed;
        EXPECT_EQ(Beeps() - beeps, c.beeps) << c.typed;
    }
}

TEST_F(SpinFixture, WithoutTheEditorOnlyAStepChangesTheText) {
    // A default button, to check that Enter still reaches it while editing is off.
    TButton* ok = new TButton(form);
    ok->SetParent(form);
    ok->SetBounds(10, 100, 75, 25);
    ok->SetDefault(true);
    int okClicks = 0;
    ok->OnClick = [&](TObject*) { ++okClicks; };
    spin->EditorEnabled = false;
    spin->SetIntValue(42);
    // With the text selected, any editing key would replace all of it.
    spin->SelectAll();
    events.clear();
    // A 7 on the clipboard would show if a paste got through.
    Clipboard().SetAsText("7");
    const int beeps = Beeps();
    driver.TypeText("5");
    driver.PressKey(VK_BACK);
    driver.PressKey(VK_DELETE);
    driver.PressKey(VK_DELETE, ssShift);
    driver.PressKey('X', ssCtrl);
    driver.PressKey('V', ssCtrl);
    driver.PressKey(VK_INSERT, ssShift);
    EXPECT_EQ(spin->Text(), "42");
    EXPECT_TRUE(events.empty());
    // Seven editing keys leave the text at 42 and fire nothing, with four of them beeping.
    EXPECT_EQ(Beeps() - beeps, 4);
    // Copying still works; the keys still step; Enter still reaches the default button.
    driver.PressKey('C', ssCtrl);
    EXPECT_EQ(Clipboard().AsText(), "42");
    driver.PressKey(VK_UP);
    EXPECT_EQ(spin->Text(), "43");
    driver.PressKey(VK_RETURN);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(spin->Text(), "43");
}

// With MaxValue 10, typed 50 stays while focused and is clamped to 10 when Tab leaves. Unreadable
// text is left as it is.
TEST_F(SpinFixture, LeavingTheBoxPutsTheValueBackInsideTheRange) {
    spin->MaxValue = 10;
    spin->SetText("");
    driver.TypeText("50");
    EXPECT_EQ(spin->Text(), "50");
    driver.PressKey(VK_TAB);
    EXPECT_EQ(spin->Text(), "10");
    spin->SetFocus();
    spin->SetText("abc");
    other->SetFocus();
    EXPECT_EQ(spin->Text(), "abc");
}

TEST_F(SpinFixture, TheButtonSitsInsideTheRightEdgeAndTheBoxKeepsAMinimumHeight) {
    TKitSpinButton* b = spin->Button();
    // The square of the height less 3 at (width - height + 1, 1), cut by the border.
    EXPECT_EQ(b->Width(), 18);
    EXPECT_EQ(b->Height(), 18);
    EXPECT_EQ(b->ClientToScreen(TPoint{0, 0}), spin->ClientToScreen(TPoint{101, 1}));
    EXPECT_EQ(b->Parent()->BoundsRect(), Rect(101, 2, 119, 19));
    EXPECT_EQ(spin->EditRect(), Rect(2, 2, 99, 20));
    // A height of 5 is raised to the font's text height plus 5.
    spin->SetHeight(5);
    TCanvas c;
    c.Font.Assign(spin->Font());
    EXPECT_EQ(spin->Height(), c.TextHeight("W") + 5);
    spin->SetEnabled(false);
    EXPECT_FALSE(b->Enabled());
}

} // namespace
