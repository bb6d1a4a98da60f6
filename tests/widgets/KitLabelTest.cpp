// The kit's shadowed label: where the shadow goes, its size, its layout, the mouse and the
// accelerator.

#include "KitTestForms.h"
#include "platform/gfx/PixelArt.h"
#include "platform/ui/Edit.h"
#include "platform/ui/TestDriver.h"
#include "widgets/KitCtrls.h"

#include <gtest/gtest.h>

namespace {

// The bounding box of the pixels of one colour inside a control, in its own coordinates.
TRect InkOf(TControl* Control, TColor Colour) {
    // Repaints, copies the control's rectangle out of the back buffer, and builds a mask in which
    // matching pixels are 0 and all others 0xFFFFFF before passing it to gfx_test::Ink.
    TForm* form = GetParentForm(Control);
    form->UpdateWindow();
    const TRect r = FormRect(Control);
    TBitmap part(r.Width(), r.Height());
    part.Canvas()->StretchBlt(Rect(0, 0, r.Width(), r.Height()), *form->BackBuffer(), r, cmSrcCopy);
    TBitmap mask(r.Width(), r.Height());
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            mask.ScanLine(y)[x] = part.ScanLine(y)[x] == ColorToRGB(Colour) ? 0 : 0xFFFFFF;
    return gfx_test::Ink(mask);
}

TKitLabel* AddLabel(TForm* Form, const std::string& Caption, int X, int Y) {
    // The name is built from the form's control count. Each label is 24-pixel black text on white,
    // so InkOf can tell text, shadow and background apart.
    auto* label =
        AddControl<TKitLabel>(Form, "Label" + std::to_string(Form->ControlCount()), X, Y, 10, 10);
    label->Font().SetHeight(-24);
    label->Font().SetColor(clBlack);
    label->SetColor(clWhite);
    label->SetCaption(Caption);
    return label;
}

TEST(KitLabel, TheShadowLiesTowardsItsPosition) {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    struct Case {
        TShadowPosition position;
        int dx, dy;
    } cases[] = {
        {spLeftTop, -2, -2},
        {spLeftBottom, -2, 2},
        {spRightBottom, 2, 2},
        {spRightTop, 2, -2},
    };
    // Each case uses a fresh label at the same place and deletes it afterwards, so the next one is
    // painted alone.
    for (const Case& c : cases) {
        TKitLabel* label = AddLabel(form, "Ab", 10, 20);
        label->SetShadowColor(clRed);
        label->SetShadowSize(2);
        label->SetShadowPos(c.position);
        // Black is the text and red the shadow. With size 2, the far edge of the shadow lies two
        // pixels beyond the text's edge on the side it points to.
        const TRect text = InkOf(label, clBlack), shadow = InkOf(label, clRed);
        ASSERT_FALSE(IsRectEmpty(text));
        // The text covers the shadow where they overlap: the shadow's far edges show.
        if (c.dx < 0) {
            EXPECT_EQ(shadow.Left, text.Left + c.dx) << c.position;
        }
        if (c.dx > 0) {
            EXPECT_EQ(shadow.Right, text.Right + c.dx) << c.position;
        }
        if (c.dy < 0) {
            EXPECT_EQ(shadow.Top, text.Top + c.dy) << c.position;
        }
        if (c.dy > 0) {
            EXPECT_EQ(shadow.Bottom, text.Bottom + c.dy) << c.position;
        }
        delete label;
    }
    // With size 0 the shadow lies exactly under the text.
    TKitLabel* flat = AddLabel(form, "Ab", 10, 20);
    // With size 0 the text covers the whole shadow, so no red pixel is left.
    flat->SetShadowColor(clRed);
    flat->SetShadowSize(0);
    EXPECT_TRUE(IsRectEmpty(InkOf(flat, clRed)));
}

TEST(KitLabel, ADisabledLabelWithoutShadowGetsAOnePixelHighlightBelowRight) {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    // Straight strokes, so that the edges are whole pixels.
    TKitLabel* label = AddLabel(form, "HH", 10, 20);
    // The disabled text is expected in clGrayText with a clBtnHighlight copy, and no black at all.
    label->SetColor(clBtnFace);
    label->SetShadowSize(0);
    label->SetEnabled(false);
    const TRect text = InkOf(label, clGrayText), light = InkOf(label, clBtnHighlight);
    ASSERT_FALSE(IsRectEmpty(text));
    EXPECT_TRUE(IsRectEmpty(InkOf(label, clBlack)));
    // The light copy reaches exactly one pixel past the grey text on the right and at the bottom.
    EXPECT_EQ(light.Right, text.Right + 1);
    EXPECT_EQ(light.Bottom, text.Bottom + 1);
}

TEST(KitLabel, AutoSizeTakesTheShadowInAndKeepsTheRightEdgeOfRightAlignedText) {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    TKitLabel* label = AddLabel(form, "Year 5", 10, 20);
    TCanvas measure;
    measure.Font.Assign(label->Font());
    const TSize text = measure.TextExtent("Year 5");
    // The default shadow (up and left) adds the pixel it moves left of the text's pixel; one
    // pixel each side is left free.
    EXPECT_EQ(label->Width(), text.cx + 2);
    // Autosize adds 2 to the text width but nothing to its height with the default shadow. Turning
    // the shadow down-right with size 3 adds 3 to both.
    EXPECT_EQ(label->Height(), text.cy);
    label->SetShadowPos(spRightBottom);
    label->SetShadowSize(3);
    EXPECT_EQ(label->Width(), text.cx + 2 + 3);
    EXPECT_EQ(label->Height(), text.cy + 3);
    // An empty caption keeps a line's height.
    label->SetCaption("");
    // Emptying the caption keeps the height of one line of text plus the shadow.
    EXPECT_EQ(label->Height(), text.cy + 3);

    TKitLabel* right = AddLabel(form, "5", 10, 80);
    right->SetAlignment(taRightJustify);
    // A right-aligned autosized label grows to the left, so its right edge stays where it was.
    const int edge = right->Left() + right->Width();
    right->SetCaption("1995");
    EXPECT_EQ(right->Left() + right->Width(), edge);
    EXPECT_GT(right->Width(), measure.TextWidth("1995"));
    // With AutoSize off, going back to the shorter caption keeps the wider box.
    right->SetAutoSize(false);
    right->SetCaption("5");
    EXPECT_GT(right->Width(), measure.TextWidth("1995"));
}

TEST(KitLabel, LayoutMovesTheTextDown) {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    TKitLabel* label = AddLabel(form, "Ab", 10, 10);
    label->SetAutoSize(false);
    // In an 80 x 100 box the text's top goes down from tlTop to tlCenter to tlBottom, and the
    // centred top lies within a pixel of halfway.
    label->SetBounds(10, 10, 80, 100);
    const int top = InkOf(label, clBlack).Top;
    label->SetLayout(tlCenter);
    const int centre = InkOf(label, clBlack).Top;
    label->SetLayout(tlBottom);
    const int bottom = InkOf(label, clBlack).Top;
    EXPECT_LT(top, centre);
    EXPECT_LT(centre, bottom);
    EXPECT_NEAR(centre - top, (bottom - top) / 2, 1);
}

TEST(KitLabel, PressEnterAndLeave) {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    TKitLabel* label = AddLabel(form, "ALL", 10, 10);
    std::string events;
    label->OnMouseEnter = [&](TObject*) { events += "E"; };
    label->OnMouseLeave = [&](TObject*) { events += "L"; };
    label->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { events += "D"; };
    label->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { events += "U"; };
    label->OnClick = [&](TObject*) { events += "C"; };
    driver.Click(label);
    // The click event comes before the mouse-up event.
    EXPECT_EQ(events, "EDCU");
    EXPECT_TRUE(label->MouseInControl());
    // Held down, the label keeps the mouse; the release outside lets it go.
    events.clear();
    // While held down, leaving the label raises no leave event; the leave only follows the release
    // outside it.
    driver.MouseDown(label, 2, 2);
    EXPECT_TRUE(label->Pressed());
    driver.MouseMove(form, 250, 150);
    EXPECT_EQ(events, "D");
    driver.MouseUp(form, 250, 150);
    EXPECT_FALSE(label->Pressed());
    EXPECT_EQ(events, "DUL");
    EXPECT_FALSE(label->MouseInControl());
    // A disabled label takes no press.
    label->SetEnabled(false);
    // Once disabled, the press does not set Pressed.
    driver.MouseDown(label, 2, 2);
    EXPECT_FALSE(label->Pressed());
}

TEST(KitLabel, TheAcceleratorFocusesItsControlWhichShowsAFocusRectangle) {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    auto* first = AddControl<TEdit>(form, "First", 100, 100, 80, 21);
    auto* edit = AddControl<TEdit>(form, "Edit", 100, 10, 80, 21);
    TKitLabel* label = AddLabel(form, "&Name", 10, 10);
    first->SetFocus();
    label->SetFocusControl(edit);
    // Alt+N moves the focus to the edit box only while the accelerator is shown; with
    // ShowAccelChar off, the same key leaves the focus on First.
    driver.PressKey('N', ssAlt);
    EXPECT_TRUE(edit->Focused());
    label->SetShowAccelChar(false);
    first->SetFocus();
    driver.PressKey('N', ssAlt);
    EXPECT_FALSE(edit->Focused());

    label->SetShowAccelChar(true);
    label->SetShowFocus(true);
    label->SetColor(clWhite);
    const TRect unfocused = InkOf(label, clWhite);
    edit->SetFocus();
    // The focus rectangle draws over the white around the text.
    form->UpdateWindow();
    // The white pixels are counted against the area of the white bounding box measured without the
    // focus; the focus rectangle leaves fewer of them.
    EXPECT_LT(CountColour(form, FormRect(label), clWhite), unfocused.Width() * unfocused.Height());
    // Deleting the focus control clears the label's FocusControl, and the accelerator is then
    // pressed once more with nothing to focus.
    delete edit;
    EXPECT_EQ(label->FocusControl(), nullptr);
    driver.PressKey('N', ssAlt);
}

} // namespace
