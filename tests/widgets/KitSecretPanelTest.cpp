// The kit's timer and scrolling text panel: the ticks on the fake clock, the panel's
// rectangles, its scroll range, one step, the end of the text, its children and a change of
// lines or a destruction in the middle of a scroll.

#include "KitTestForms.h"
#include "platform/ui/Button.h"
#include "platform/ui/TestDriver.h"
#include "widgets/KitCtrls.h"
#include "widgets/KitTimer.h"

#include <gtest/gtest.h>

namespace {

TEST(KitTimer, TicksEveryIntervalOnTheFakeClockWhileArmed) {
    TTestDriver driver;
    TKitTimer timer(nullptr);
    std::vector<uint64_t> at;
    timer.SetInterval(100);
    driver.AdvanceClock(500);
    EXPECT_TRUE(at.empty()); // no handler yet
    timer.SetOnTimer([&](TObject*) { at.push_back(driver.Backend().TickCount()); });
    driver.AdvanceClock(250);
    EXPECT_EQ(at, (std::vector<uint64_t>{600, 700}));
    // Any change arms it afresh: the next tick a whole interval later.
    timer.SetInterval(40);
    driver.AdvanceClock(100);
    EXPECT_EQ(at.back(), 830u);
    timer.SetEnabled(false);
    driver.AdvanceClock(500);
    EXPECT_EQ(at.back(), 830u);
    timer.SetInterval(0);
    timer.SetEnabled(true);
    driver.AdvanceClock(500);
    EXPECT_EQ(at.back(), 830u);
}

TEST(KitTimer, SwitchingItOffAndOnAgainNeverFreezesIt) {
    TTestDriver driver;
    TKitTimer timer(nullptr);
    int ticks = 0;
    timer.SetInterval(10);
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    for (int i = 0; i < 50; ++i) {
        timer.SetEnabled(false);
        timer.SetThreaded(i % 2 == 0);
        timer.SetThreadPriority(i % 3 ? tpNormal : tpHigher);
        timer.SetEnabled(true);
        driver.AdvanceClock(3);
    }
    EXPECT_EQ(ticks, 0);
    driver.AdvanceClock(100);
    EXPECT_EQ(ticks, 10);
    bool ran = false;
    timer.CallSynchronized([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(KitTimer, ATimerFreedByItsOwnHandlerTicksNoMore) {
    TTestDriver driver;
    auto* timer = new TKitTimer(nullptr);
    int ticks = 0;
    timer->SetInterval(10);
    timer->SetOnTimer([&](TObject*) {
        ++ticks;
        delete timer;
    });
    driver.AdvanceClock(100);
    EXPECT_EQ(ticks, 1);
}

struct PanelFixture : ::testing::Test {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    TSecretPanel* panel = AddControl<TSecretPanel>(form, "Panel", 10, 10, 220, 86);

    PanelFixture() {
        form->SetClientSize(300, 200);
        panel->SetBevelOuter(bvRaised);
        panel->SetBevelInner(bvLowered);
        panel->SetBevelWidth(1);
        panel->SetColor(clWhite);
        panel->Font().SetColor(clBlack);
    }
    // Dark pixels (the text's, smoothed) in the panel's text rectangle's band from Top to
    // Bottom.
    int InkIn(int Top, int Bottom) {
        const TRect t = panel->TextRect();
        const TPoint o = panel->FormOffset();
        return CountColour(
            form, Rect(o.X + t.Left, o.Y + t.Top + Top, o.X + t.Right, o.Y + t.Top + Bottom),
            clBlack, 100);
    }
};

TEST_F(PanelFixture, RectanglesFollowTheBevelsAndTheGlyph) {
    panel->Lines().Add("Line");
    panel->SetActive(true);
    // b = 2: the text rectangle is the client area shrunk by 5.
    EXPECT_EQ(panel->TextRect(), Rect(5, 5, 215, 81));
    TBitmap glyph(16, 12);
    panel->SetGlyph(glyph);
    struct Case {
        TGlyphLayout layout;
        TPoint origin;
        TRect text;
    } cases[] = {
        {glGlyphLeft, {8, (5 + 81 - 12) / 2}, Rect(8 + 16 + 2 + 3, 5, 215, 81)},
        {glGlyphRight, {215 - 16 - 3, (5 + 81 - 12) / 2}, Rect(5, 5, 215 - 16 - 3 - 5, 81)},
        {glGlyphTop, {(5 + 215 - 16) / 2, 8}, Rect(5, 8 + 12 + 2 + 6, 215, 81)},
        {glGlyphBottom, {(5 + 215 - 16) / 2, 81 - 12 - 3}, Rect(5, 5, 215, 81 - 12 - 3 - 8)},
    };
    for (const Case& c : cases) {
        panel->SetGlyphLayout(c.layout);
        EXPECT_EQ(panel->GlyphOrigin(), c.origin) << int(c.layout);
        EXPECT_EQ(panel->TextRect(), c.text) << int(c.layout);
    }
    // Nothing left for the text: an empty rectangle.
    panel->SetGlyph(TBitmap(300, 12));
    panel->SetGlyphLayout(glGlyphLeft);
    EXPECT_EQ(panel->TextRect(), TRect{});
}

TEST_F(PanelFixture, LeadingBlankLinesAreSkippedAndTheLastLineScrollsFullyOut) {
    for (const char* line : {"", "  ", "", "First", "Second"})
        panel->Lines().Add(line);
    panel->Cycled = true;
    panel->SetActive(true);
    // Painted once, as the message loop does when it next waits; the steps draw the text.
    form->UpdateWindow();
    const int h = panel->LineHeight(), text = panel->TextRect().Height();
    EXPECT_EQ(panel->FirstLine(), 3);
    EXPECT_EQ(panel->MaxScroll(), text + 2 * h);
    // One step by hand: a pixel up; after a line's height the first line is whole at the
    // bottom edge.
    panel->Step();
    EXPECT_EQ(panel->ScrollCount(), 1);
    for (int i = 1; i < h; ++i)
        panel->Step();
    EXPECT_GT(InkIn(text - h, text), 0);
    EXPECT_EQ(InkIn(0, text - h), 0);
    // At the end the text has left the panel; a cycled panel starts again.
    while (panel->ScrollCount() < panel->MaxScroll())
        panel->Step();
    EXPECT_EQ(InkIn(0, text), 0);
    panel->Step();
    EXPECT_EQ(panel->ScrollCount(), 0);
    EXPECT_TRUE(panel->Active());
}

TEST_F(PanelFixture, TheTimerScrollsAndAnUncycledPanelStopsAndShowsItsChildrenAgain) {
    panel->Lines().Add("Only line");
    auto* child = AddControl<TButton>(panel, "Child", 10, 10, 60, 25);
    auto* hiddenChild = AddControl<TButton>(panel, "Hidden", 80, 10, 60, 25);
    hiddenChild->Hide();
    std::string events;
    panel->OnStartPlay = [&](TObject*) { events += "start "; };
    panel->OnStopPlay = [&](TObject*) {
        events += "stop ";
        EXPECT_FALSE(child->Visible()); // shown again after OnStopPlay
    };
    panel->SetInterval(60);
    panel->SetActive(true);
    EXPECT_FALSE(child->Visible());
    EXPECT_EQ(events, "start ");
    driver.AdvanceClock(600);
    EXPECT_EQ(panel->ScrollCount(), 10);
    driver.AdvanceClock(60 * panel->MaxScroll());
    EXPECT_FALSE(panel->Active());
    EXPECT_EQ(events, "start stop ");
    EXPECT_TRUE(child->Visible());
    EXPECT_FALSE(hiddenChild->Visible());
    EXPECT_EQ(panel->ScrollCount(), 0);
    // Stopped: the clock moves nothing.
    driver.AdvanceClock(600);
    EXPECT_EQ(panel->ScrollCount(), 0);
}

TEST_F(PanelFixture, NewLinesWhileScrollingStartAgainFromTheirCopy) {
    for (int i = 0; i < 20; ++i)
        panel->Lines().Add("Line " + std::to_string(i));
    panel->Cycled = true;
    panel->SetActive(true);
    const int h = panel->LineHeight(), text = panel->TextRect().Height();
    for (int i = 0; i < text + 15 * h; ++i)
        panel->Step();
    // The language changes: fewer lines, the scroll begins anew over them.
    panel->Lines().Clear();
    EXPECT_EQ(panel->ScrollCount(), 0);
    panel->Lines().Add("Eins");
    EXPECT_EQ(panel->MaxScroll(), text + h);
    for (int i = 0; i < 3 * (text + h); ++i)
        panel->Step();
    // No lines at all: the scroll runs on over nothing.
    panel->Lines().Clear();
    for (int i = 0; i < 3 * text; ++i)
        panel->Step();
    EXPECT_EQ(panel->MaxScroll(), text);
}

TEST_F(PanelFixture, FreeingAPanelOrAHiddenChildInTheMiddleOfAScroll) {
    panel->Lines().Add("Line");
    auto* child = AddControl<TButton>(panel, "Child", 10, 10, 60, 25);
    panel->SetActive(true);
    delete child;
    driver.AdvanceClock(300);
    panel->SetActive(false);
    panel->SetActive(true);
    driver.AdvanceClock(300);
    delete panel;
    driver.AdvanceClock(300);
    form->UpdateWindow();
}

TEST_F(PanelFixture, HorizontalScrollRunsOverTheWidestLine) {
    panel->Lines().Add("Short");
    panel->Lines().Add("A much longer line");
    panel->SetScrollDirection(sdHorizontal);
    panel->SetActive(true);
    form->UpdateWindow();
    TCanvas measure;
    measure.Font.Assign(panel->Font());
    EXPECT_EQ(panel->MaxScroll(),
              measure.TextWidth("A much longer line") + panel->TextRect().Width());
    // The text rectangle is cut to the two lines' height, centred.
    const int h = panel->LineHeight();
    EXPECT_LE(panel->TextRect().Height() - 2 * h, 1);
    for (int i = 0; i < 40; ++i)
        panel->Step();
    EXPECT_GT(InkIn(0, panel->TextRect().Height()), 0);
}

TEST_F(PanelFixture, ALineHeightBeyondAByteStaysWhole) {
    panel->Font().SetHeight(-300);
    panel->Lines().Add("W");
    panel->SetActive(true);
    EXPECT_GT(panel->LineHeight(), 255);
    EXPECT_EQ(panel->MaxScroll(), panel->TextRect().Height() + panel->LineHeight());
}

} // namespace
