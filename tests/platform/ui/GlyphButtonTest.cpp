// Bitmap buttons and speed buttons.

#include "ControlTestKit.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

namespace {

// Setting the kind is expected to fill in the caption, the modal result, the Default or Cancel
// flag and a stock glyph. The two modal runs then check that Escape reaches the Cancel button and
// Enter the Default one on the same form.
TEST(BitBtnTest, KindsGiveCaptionResultAndDialogRole) {
    TTestDriver driver;
    TForm* form = MakeForm("Dialog");
    auto* ok = AddControl<TBitBtn>(form, "Ok", 10, 10, 75, 25);
    auto* cancel = AddControl<TBitBtn>(form, "Cancel", 90, 10, 75, 25);
    ok->SetKind(bkOK);
    cancel->SetKind(bkCancel);
    EXPECT_EQ(ok->Caption(), "OK");
    EXPECT_EQ(ok->ModalResult, mrOk);
    EXPECT_TRUE(ok->Default());
    EXPECT_TRUE(cancel->Cancel());
    EXPECT_FALSE(ok->Glyph().Empty());

    // The action runs inside the modal loop of the form named "Dialog", so ShowModal returns the
    // result of whichever button the pressed key triggered.
    driver.WhenModal("Dialog", [&](TForm*) { driver.PressKey(VK_ESCAPE); });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    driver.WhenModal("Dialog", [&](TForm*) { driver.PressKey(VK_RETURN); });
    EXPECT_EQ(form->ShowModal(), mrOk);

    // A glyph of one's own replaces the stock one; setting the same kind again keeps it.
    TBitmap own(32, 16);
    own.Canvas()->Brush.SetColor(clLime);
    own.Canvas()->FillRect(Rect(0, 0, 32, 16));
    // A 32 x 16 bitmap with NumGlyphs set to 2 must survive the repeated SetKind(bkOK): the width
    // stays 32 and the count stays 2, so only a change of kind may bring back the stock glyph.
    ok->SetGlyph(own);
    ok->SetNumGlyphs(2);
    ok->SetKind(bkOK);
    EXPECT_EQ(ok->Glyph().Width(), 32);
    EXPECT_EQ(ok->NumGlyphs(), 2);
}

TEST(BitBtnTest, TheHelpKindOpensItsContext) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* help = AddControl<TBitBtn>(form, "Help", 10, 10, 75, 25);
    help->SetKind(bkHelp);
    help->HelpContext = 12;
    int32_t shown = 0;
    // The handler records the context it was asked for and clears CallHelp, so no help system
    // opens during the test.
    Application->OnHelp = [&](uint16_t Command, int32_t Data, bool& CallHelp) {
        if (Command == HELP_CONTEXT) shown = Data;
        CallHelp = false;
        return true;
    };
    form->Show();
    driver.Click(help);
    EXPECT_EQ(shown, 12);
    // ModalResult staying mrNone shows that the help kind, unlike OK and Cancel, gives no result
    // that would close a form.
    EXPECT_EQ(help->ModalResult, mrNone);
}

TEST(SpeedButtonTest, GroupsStayDownOneAtATime) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* a = AddControl<TSpeedButton>(form, "A", 10, 10, 40, 25);
    auto* b = AddControl<TSpeedButton>(form, "B", 60, 10, 40, 25);
    auto* plain = AddControl<TSpeedButton>(form, "Plain", 110, 10, 40, 25);
    // Counted clicks: a, b, b, b and plain make 5; the press dragged off plain adds none; the call
    // to Click on the hidden button makes 6.
    int clicks = 0;
    for (TSpeedButton* s : {a, b, plain})
        s->OnClick = [&](TObject*) { ++clicks; };
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    form->Show();

    driver.Click(a);
    EXPECT_TRUE(a->Down());
    driver.Click(b);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    // Without AllowAllUp a down button stays down.
    driver.Click(b);
    EXPECT_TRUE(b->Down());
    b->SetAllowAllUp(true);
    // Setting AllowAllUp on b shows on a too, since both share group index 1.
    EXPECT_TRUE(a->AllowAllUp());
    driver.Click(b);
    EXPECT_FALSE(b->Down());

    // A button outside any group never stays down; a release outside is no click.
    driver.Click(plain);
    EXPECT_FALSE(plain->Down());
    // The press at (5, 5) sets Pressed; the move to (100, 100), outside the 40 x 25 button, clears
    // it, and the release there fires no OnClick.
    driver.MouseDown(plain, 5, 5);
    EXPECT_TRUE(plain->Pressed());
    driver.MouseMove(plain, 100, 100);
    EXPECT_FALSE(plain->Pressed());
    driver.MouseUp(plain, 100, 100);
    EXPECT_EQ(clicks, 5);

    // Hidden buttons can still be clicked by code.
    plain->Hide();
    plain->Click();
    EXPECT_EQ(clicks, 6);
}

TEST(SpeedButtonTest, FlatButtonsShowTheirEdgeUnderTheMouse) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    form->SetColor(clNavy);
    auto* flat = AddControl<TSpeedButton>(form, "Flat", 10, 10, 40, 25);
    flat->SetFlat(true);
    form->Show();
    form->UpdateWindow();
    // The form is navy, so highlight pixels in the button's top line (y = 10, x = 10..49, 40
    // pixels) can only come from its raised edge; under the mouse more than 30 of those 40 must be
    // highlight.
    EXPECT_EQ(CountColour(form, Rect(10, 10, 50, 11), clBtnHighlight), 0);
    driver.MouseMove(flat, 5, 5);
    form->UpdateWindow();
    EXPECT_GT(CountColour(form, Rect(10, 10, 50, 11), clBtnHighlight), 30);
    // Its window hides under the mouse and shows again: no edge until the mouse comes back.
    form->Hide();
    form->Show();
    form->UpdateWindow();
    EXPECT_EQ(CountColour(form, Rect(10, 10, 50, 11), clBtnHighlight), 0);
}

} // namespace
