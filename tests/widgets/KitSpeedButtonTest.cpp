// The kit's speed button: glyph images, layout, the press, groups, repeat, the modal result,
// the queued second press, capture loss and the look of its states.

#include "KitTestForms.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TestDriver.h"
#include "widgets/KitCtrls.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TBitmap> Strip(int Width, int Height, TColor Colour = clRed) {
    auto strip = std::make_unique<TBitmap>(Width, Height);
    strip->Canvas()->Brush.SetColor(Colour);
    strip->Canvas()->FillRect(Rect(0, 0, Width, Height));
    return strip;
}

TEST(KitSpeedButton, NewButtonDefaults) {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    auto* b = AddControl<TKitSpeedButton>(form, "B", 0, 0, 25, 25);
    auto* fresh = new TKitSpeedButton(form);
    EXPECT_EQ(fresh->Width(), 25);
    EXPECT_EQ(fresh->Height(), 25);
    EXPECT_EQ(b->Layout(), blGlyphTop);
    EXPECT_EQ(b->Margin(), -1);
    EXPECT_EQ(b->Spacing(), 1);
    EXPECT_EQ(b->NumGlyphs(), 1);
    EXPECT_EQ(b->Alignment(), taCenter);
    EXPECT_EQ(b->InitPause, 500);
    EXPECT_EQ(b->RepeatInterval, 100);
    EXPECT_TRUE(b->ShowHint());
    EXPECT_FALSE(b->ParentShowHint());
    EXPECT_TRUE(b->ParentFont());
    EXPECT_TRUE(b->GrayedInactive());
    // Values below -1 leave the margin alone; more than five images count as five.
    b->SetMargin(4);
    b->SetMargin(-2);
    EXPECT_EQ(b->Margin(), 4);
    b->SetNumGlyphs(7);
    EXPECT_EQ(b->NumGlyphs(), 5);
}

TEST(KitSpeedButton, TheGlyphsProportionsGiveTheNumberOfImages) {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    auto* b = AddControl<TKitSpeedButton>(form, "B", 0, 0, 60, 40);
    struct Case {
        int width, height, before, after;
    } cases[] = {
        {32, 16, 1, 2}, {48, 16, 1, 3},
        {80, 16, 1, 5}, {96, 16, 3, 1}, // a quotient of 6 is too many: one image
        {20, 16, 3, 3},                 // not a row of squares: unchanged
        {16, 16, 4, 1},
    };
    for (const Case& c : cases) {
        b->SetNumGlyphs(c.before);
        b->SetGlyph(*Strip(c.width, c.height));
        EXPECT_EQ(b->NumGlyphs(), c.after) << c.width << "x" << c.height;
    }
    // Drawing into the glyph the button hands out re-derives it as well.
    TBitmap* glyph = b->GetGlyph();
    glyph->SetSize(64, 16);
    EXPECT_EQ(b->NumGlyphs(), 4);
}

TEST(KitSpeedButton, LayoutPlacesGlyphAndCaptionByMarginAndSpacing) {
    TKitButtonGlyph glyph;
    glyph.Glyph().Assign(*Strip(16, 16));
    TCanvas canvas;
    const std::string caption = "Caption";
    const int tw = canvas.TextWidth(caption);
    const TRect face = Rect(10, 20, 110, 50); // 100 x 30
    struct Case {
        TButtonLayout layout;
        int margin, spacing;
        int glyphX, textX;
    } cases[] = {
        // Both automatic: three equal gaps (100 - 16 - text) div 3.
        {blGlyphLeft, -1, -1, (100 - 16 - tw) / 3, 2 * ((100 - 16 - tw) / 3) + 16},
        // Margin automatic: glyph, spacing and text centred together.
        {blGlyphLeft, -1, 4, 50 - (16 + 4 + tw) / 2, 50 - (16 + 4 + tw) / 2 + 20},
        // Spacing automatic: the text centred in what the margin and glyph leave.
        {blGlyphLeft, 5, -1, 5, 5 + 16 + ((100 - 5 - 16) / 2 - tw / 2)},
        {blGlyphLeft, 3, 2, 3, 21},
        {blGlyphRight, 3, 2, 100 - 3 - 16, 100 - 3 - 16 - 2 - tw},
    };
    for (const Case& c : cases) {
        const auto l =
            glyph.CalcLayout(canvas, face, caption, c.layout, c.margin, c.spacing, false);
        EXPECT_EQ(l.GlyphPos.X, face.Left + c.glyphX) << c.margin << " " << c.spacing;
        EXPECT_EQ(l.TextBounds.Left, face.Left + c.textX) << c.margin << " " << c.spacing;
        // Left and right layouts centre both vertically.
        EXPECT_EQ(l.GlyphPos.Y, face.Top + 15 - 8);
    }
    // Top: the vertical axis; the glyph centred across.
    const auto top = glyph.CalcLayout(canvas, face, caption, blGlyphTop, 2, 1, false);
    EXPECT_EQ(top.GlyphPos, Point(face.Left + 50 - 8, face.Top + 2));
    EXPECT_EQ(top.TextBounds.Top, face.Top + 2 + 16 + 1);
    // The worked example: 100 pixels, a 16-pixel glyph and a 40-pixel caption give 14 and 14.
    TKitButtonGlyph none;
    const auto empty = none.CalcLayout(canvas, face, "", blGlyphLeft, -1, -1, false);
    EXPECT_EQ(empty.TextBounds.Width(), 0);
    EXPECT_EQ((100 - 16 - 40) / 3, 14);
}

TEST(KitSpeedButton, ACaptionTooWideIsShortenedWithDots) {
    TKitButtonGlyph glyph;
    TCanvas canvas;
    const std::string caption = "Новая игра"_cp;
    const int room = canvas.TextWidth(caption) - 10;
    const auto l =
        glyph.CalcLayout(canvas, Rect(0, 0, room, 20), caption, blGlyphTop, -1, 1, false);
    ASSERT_GE(l.Caption.size(), 3u);
    EXPECT_EQ(l.Caption.substr(l.Caption.size() - 3), "...");
    EXPECT_EQ(caption.compare(0, l.Caption.size() - 3, l.Caption, 0, l.Caption.size() - 3), 0);
    EXPECT_LE(canvas.TextWidth(l.Caption), room);
    // Each line is fitted on its own; word wrap keeps the caption whole.
    const auto lines = glyph.CalcLayout(canvas, Rect(0, 0, room, 40), caption + "\r" + "OK",
                                        blGlyphTop, -1, 1, false);
    EXPECT_EQ(lines.Caption, l.Caption + "\r\nOK");
    glyph.SetWordWrap(true);
    EXPECT_EQ(
        glyph.CalcLayout(canvas, Rect(0, 0, room, 40), caption, blGlyphTop, -1, 1, false).Caption,
        caption);
}

TEST(KitSpeedButton, APressCountsWhenReleasedInside) {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    auto* b = AddControl<TKitSpeedButton>(form, "B", 10, 10, 40, 30);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };

    // Out and released outside: no click, up again.
    driver.MouseMove(b, 5, 5);
    driver.MouseDown(b, 5, 5);
    EXPECT_EQ(b->State(), kbsDown);
    driver.MouseMove(b, 60, 5);
    EXPECT_EQ(b->State(), kbsUp);
    driver.MouseUp(b, 60, 5);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b->State(), kbsUp);

    // Out and back in: one click. The bottom edge counts as inside.
    driver.MouseDown(b, 5, 5);
    driver.MouseMove(b, -3, 5);
    EXPECT_EQ(b->State(), kbsUp);
    driver.MouseMove(b, 5, 30);
    EXPECT_EQ(b->State(), kbsDown);
    driver.MouseUp(b, 5, 30);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->State(), kbsUp);

    // A disabled button takes no press.
    b->SetEnabled(false);
    driver.MouseDown(b, 5, 5);
    driver.MouseUp(b, 5, 5);
    EXPECT_EQ(clicks, 1);
}

TEST(KitSpeedButton, OneButtonOfAGroupIsDown) {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    TKitSpeedButton* b[3];
    for (int i = 0; i < 3; ++i) {
        b[i] = AddControl<TKitSpeedButton>(form, "B" + std::to_string(i), 10 + 30 * i, 10, 25, 25);
        b[i]->SetGroupIndex(1);
    }
    auto* other = AddControl<TKitSpeedButton>(form, "Other", 10, 50, 25, 25);
    other->SetGroupIndex(2);
    other->SetDown(true);

    driver.Click(b[0]);
    EXPECT_TRUE(b[0]->Down());
    EXPECT_EQ(b[0]->State(), kbsExclusive);
    driver.Click(b[1]);
    EXPECT_FALSE(b[0]->Down());
    EXPECT_TRUE(b[1]->Down());
    EXPECT_TRUE(other->Down()); // another group
    // Without AllowAllUp the down button stays down.
    driver.Click(b[1]);
    EXPECT_TRUE(b[1]->Down());
    b[1]->SetDown(false);
    EXPECT_TRUE(b[1]->Down());
    // AllowAllUp spreads through the group.
    b[2]->SetAllowAllUp(true);
    EXPECT_TRUE(b[0]->AllowAllUp());
    EXPECT_TRUE(b[1]->AllowAllUp());
    driver.Click(b[1]);
    EXPECT_FALSE(b[1]->Down());
    EXPECT_EQ(b[1]->State(), kbsUp);
    // Set by code: the others of the group come up.
    b[2]->SetDown(true);
    b[0]->SetDown(true);
    EXPECT_FALSE(b[2]->Down());
    // Outside a group a button never stays down.
    auto* plain = AddControl<TKitSpeedButton>(form, "Plain", 10, 90, 25, 25);
    plain->SetDown(true);
    EXPECT_FALSE(plain->Down());
}

TEST(KitSpeedButton, HeldDownItRepeatsOnTheClock) {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    auto* b = AddControl<TKitSpeedButton>(form, "B", 10, 10, 30, 30);
    b->SetAllowTimer(true);
    std::vector<uint64_t> at;
    b->OnClick = [&](TObject*) { at.push_back(driver.Backend().TickCount()); };
    driver.MouseDown(b, 5, 5);
    driver.AdvanceClock(499);
    EXPECT_TRUE(at.empty());
    driver.AdvanceClock(1);
    driver.AdvanceClock(250);
    EXPECT_EQ(at, (std::vector<uint64_t>{500, 600, 700}));
    // Dragged out: no repeat while outside.
    driver.MouseMove(b, 100, 5);
    driver.AdvanceClock(300);
    EXPECT_EQ(at.size(), 3u);
    driver.MouseMove(b, 5, 5);
    driver.AdvanceClock(100);
    EXPECT_EQ(at.size(), 4u);
    // The release clicks once more and stops the repeat.
    driver.MouseUp(b, 5, 5);
    EXPECT_EQ(at.size(), 5u);
    driver.AdvanceClock(1000);
    EXPECT_EQ(at.size(), 5u);
    // Without AllowTimer (the game's buttons) holding does nothing.
    b->SetAllowTimer(false);
    driver.MouseDown(b, 5, 5);
    driver.AdvanceClock(1000);
    driver.MouseUp(b, 5, 5);
    EXPECT_EQ(at.size(), 6u);
}

TEST(KitSpeedButton, AClickGivesTheFormTheButtonsModalResult) {
    TTestDriver driver;
    auto* dialog = new TForm(Application);
    dialog->SetName("Dialog");
    dialog->AfterConstruction();
    auto* stay = AddControl<TKitSpeedButton>(dialog, "Stay", 10, 10, 40, 25);
    auto* close = AddControl<TKitSpeedButton>(dialog, "Close", 60, 10, 40, 25);
    close->ModalResult = mrAbort;
    int stayClicks = 0;
    stay->OnClick = [&](TObject*) { ++stayClicks; };
    driver.WhenModal("Dialog", [&](TForm*) {
        driver.Click(stay);
        driver.Click(stay);
        EXPECT_TRUE(dialog->Visible());
        EXPECT_EQ(dialog->ModalResult(), mrNone);
        driver.Click(close);
    });
    EXPECT_EQ(dialog->ShowModal(), mrAbort);
    EXPECT_EQ(stayClicks, 2);
}

TEST(KitSpeedButton, ASecondPressAlreadyQueuedCountsOnce) {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    auto* b = AddControl<TKitSpeedButton>(form, "B", 10, 10, 30, 30);
    auto* elsewhere = AddControl<TKitSpeedButton>(form, "Elsewhere", 100, 10, 30, 30);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    driver.QueueMouseDown(b, 6, 6, true);
    driver.MouseDown(b, 5, 5);
    driver.MouseUp(b, 5, 5);
    TQueuedMousePress press;
    EXPECT_FALSE(driver.Backend().QueuedMousePress(press, false));
    // A press queued over another control stays.
    driver.QueueMouseDown(elsewhere, 5, 5);
    driver.MouseDown(b, 5, 5);
    driver.MouseUp(b, 5, 5);
    EXPECT_TRUE(driver.Backend().QueuedMousePress(press, false));
    EXPECT_EQ(clicks, 2);
}

TEST(KitSpeedButton, LosingTheMouseEndsThePressWithoutAClick) {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    auto* b = AddControl<TKitSpeedButton>(form, "B", 10, 10, 30, 30);
    b->SetAllowTimer(true);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    auto* dialog = new TForm(Application);
    dialog->SetName("Dialog");
    dialog->AfterConstruction();
    driver.MouseDown(b, 5, 5);
    driver.WhenModal("Dialog", [&](TForm*) {
        // The button was told when the modal window took the mouse.
        EXPECT_EQ(b->State(), kbsUp);
        dialog->SetModalResult(mrOk);
    });
    dialog->ShowModal();
    driver.AdvanceClock(1000);
    driver.MouseUp(b, 5, 5);
    EXPECT_EQ(clicks, 0);

    driver.MouseDown(b, 5, 5);
    b->Hide();
    b->Show();
    driver.MouseUp(b, 5, 5);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b->State(), kbsUp);
}

TEST(KitSpeedButton, TheAcceleratorClicks) {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    auto* b = AddControl<TKitSpeedButton>(form, "B", 10, 10, 60, 30);
    b->SetCaption("E&xit");
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    driver.PressKey('X', ssAlt);
    EXPECT_EQ(clicks, 1);
    b->SetEnabled(false);
    driver.PressKey('X', ssAlt);
    EXPECT_EQ(clicks, 1);
}

TEST(KitSpeedButton, EnterAndLeaveFollowTheMouse) {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    auto* b = AddControl<TKitSpeedButton>(form, "B", 10, 10, 30, 30);
    b->SetFlat(true);
    std::string events;
    b->OnMouseEnter = [&](TObject*) { events += "E"; };
    b->OnMouseLeave = [&](TObject*) { events += "L"; };
    driver.MouseMove(form, 100, 100);
    driver.MouseMove(b, 5, 5);
    EXPECT_TRUE(b->MouseInControl());
    driver.MouseMove(form, 100, 100);
    EXPECT_EQ(events, "EL");
    // Held down, the button keeps the mouse until the release.
    driver.MouseMove(b, 5, 5);
    driver.MouseDown(b, 5, 5);
    driver.MouseMove(form, 100, 100);
    EXPECT_TRUE(b->MouseInControl());
    driver.MouseUp(form, 100, 100);
    EXPECT_FALSE(b->MouseInControl());
    EXPECT_EQ(events, "ELEL");
    // A click inside neither leaves nor enters again.
    driver.Click(b);
    EXPECT_EQ(events, "ELELE");
    // Its window hides under the mouse: it leaves, and the button shows no edge when the
    // window shows again.
    driver.MouseMove(b, 5, 5);
    EXPECT_TRUE(b->MouseInControl());
    form->Hide();
    EXPECT_FALSE(b->MouseInControl());
    EXPECT_EQ(events, "ELELEL");
    form->Show();
    EXPECT_FALSE(b->MouseInControl());
    // Not in front: the mouse over it does not count.
    driver.MouseMove(form, 100, 100);
    driver.Backend().SetFocus(false);
    driver.MouseMove(b, 5, 5);
    EXPECT_FALSE(b->MouseInControl());
}

// A menu that only notes where it was asked to open.
class TNotedMenu : public TPopupMenuBase {
  public:
    using TPopupMenuBase::TPopupMenuBase;
    void Popup(int X, int Y) override { at.push_back(Point(X, Y)); }
    std::vector<TPoint> at;
};

TEST(KitSpeedButton, ADropDownMenuOpensOnThePressInsteadOfAClick) {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    auto* b = AddControl<TKitSpeedButton>(form, "B", 10, 10, 40, 30);
    auto* menu = new TNotedMenu(form);
    b->SetDropDownMenu(menu);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    driver.MouseDown(b, 5, 5);
    driver.MouseUp(b, 5, 5);
    b->SetMenuPosition(dmpRight);
    driver.MouseDown(b, 5, 5);
    EXPECT_EQ(clicks, 0);
    ASSERT_EQ(menu->at.size(), 2u);
    EXPECT_EQ(menu->at[0], b->ClientToScreen(Point(-1, 30)));
    EXPECT_EQ(menu->at[1], b->ClientToScreen(Point(40, -1)));
    EXPECT_EQ(b->State(), kbsUp);
    delete menu;
    EXPECT_EQ(b->DropDownMenu(), nullptr);
}

TEST(KitSpeedButton, TheGlyphImagesOfEachState) {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    form->Show();
    auto* b = AddControl<TKitSpeedButton>(form, "B", 10, 10, 40, 40);
    b->SetStyle(bsWin31);
    // A 16 x 16 glyph: a blue square with a black frame on the transparent fuchsia.
    auto glyph = Strip(16, 16, clFuchsia);
    glyph->Canvas()->Brush.SetColor(clBlue);
    glyph->Canvas()->FillRect(Rect(4, 4, 12, 12));
    glyph->Canvas()->Brush.SetColor(clBlack);
    glyph->Canvas()->FrameRect(Rect(3, 3, 13, 13));
    b->SetGlyph(*glyph);
    const TRect r = FormRect(b);
    form->UpdateWindow();
    EXPECT_GT(CountColour(form, r, clBlue), 40);
    EXPECT_EQ(CountColour(form, r, clFuchsia), 0);

    // Disabled, one image: the black frame embossed, no blue.
    b->SetEnabled(false);
    form->UpdateWindow();
    EXPECT_EQ(CountColour(form, r, clBlue), 0);
    EXPECT_GT(CountColour(form, r, clBtnShadow), 30);

    // Flat and not under the mouse: grey.
    b->SetEnabled(true);
    b->SetFlat(true);
    form->UpdateWindow();
    EXPECT_EQ(CountColour(form, r, clBlue), 0);
    const uint8_t grey = uint8_t((29 * 255) >> 8);
    EXPECT_GT(CountColour(form, r, RGB(grey, grey, grey)), 40);
    b->SetGrayedInactive(false);
    form->UpdateWindow();
    EXPECT_GT(CountColour(form, r, clBlue), 40);
}

TEST(KitSpeedButton, FramesOfTheStylesAndTheDitheredDownButton) {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    form->SetColor(clGreen);
    form->Show();
    auto* b = AddControl<TKitSpeedButton>(form, "B", 10, 10, 40, 30);
    const TPoint o = b->FormOffset();
    auto pixel = [&](int X, int Y) {
        form->UpdateWindow();
        return form->BackBuffer()->Canvas()->Pixels(o.X + X, o.Y + Y);
    };
    EXPECT_EQ(pixel(0, 0), ColorToRGB(clBtnHighlight)); // new look
    EXPECT_EQ(pixel(39, 29), ColorToRGB(clWindowFrame));
    b->SetStyle(bsWin31);
    EXPECT_EQ(pixel(0, 0), ColorToRGB(clWindowFrame));
    EXPECT_EQ(pixel(1, 1), ColorToRGB(clBtnHighlight));
    b->SetStyle(bsNew);
    EXPECT_EQ(pixel(0, 0), ColorToRGB(clBtnFace)); // no frame at all
    // Down in a group: the face is dithered face and highlight.
    b->SetStyle(bsAutoDetect);
    b->SetGroupIndex(1);
    b->SetDown(true);
    EXPECT_EQ(pixel(0, 0), ColorToRGB(clWindowFrame));
    const TColor a = pixel(20, 5), c = pixel(21, 5);
    EXPECT_NE(a, c);
    EXPECT_TRUE((a == ColorToRGB(clBtnFace) && c == ColorToRGB(clBtnHighlight)) ||
                (c == ColorToRGB(clBtnFace) && a == ColorToRGB(clBtnHighlight)));
    // Transparent: the form's green shows through the face.
    b->SetDown(false);
    b->SetTransparent(true);
    EXPECT_EQ(pixel(20, 5), ColorToRGB(clGreen));
}

TEST(KitSpeedButton, GlyphListsReuseFreedSlots) {
    TGlyphList list(4, 4);
    TBitmap image(4, 4);
    EXPECT_EQ(list.AddMasked(image, clNone), 0);
    EXPECT_EQ(list.AddMasked(image, clNone), 1);
    EXPECT_EQ(list.AddMasked(image, clNone), 2);
    list.Delete(1);
    list.Delete(1); // twice: counted once
    EXPECT_EQ(list.UsedCount(), 2);
    EXPECT_EQ(list.AddMasked(image, clNone), 1);
    EXPECT_EQ(list.Count(), 3);

    TGlyphCache cache;
    TGlyphList* a = cache.GetList(16, 16);
    EXPECT_EQ(cache.GetList(16, 16), a);
    EXPECT_NE(cache.GetList(16, 15), a);
    a->AddMasked(image, clNone);
    cache.ReturnList(a); // still used
    EXPECT_EQ(cache.GetList(16, 16), a);
    a->Delete(0);
    cache.ReturnList(a);
    cache.ReturnList(cache.GetList(16, 15));
    EXPECT_TRUE(cache.Empty());
}

} // namespace
