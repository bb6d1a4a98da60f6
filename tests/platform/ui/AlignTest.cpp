// Alignment of children, anchors, and the parent font and colour.

#include "UiTestForms.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

namespace {

// Creates a TWinControl child of Parent. It sets the size before the alignment, so the strip takes
// W (alLeft, alRight) or H (alTop, alBottom) as its thickness.
TControl* AddChild(TWinControl* Parent, TAlign Align, int W, int H) {
    auto* c = new TWinControl(Parent);
    c->SetParent(Parent);
    c->SetBounds(0, 0, W, H);
    c->SetAlign(Align);
    return c;
}

TEST(AlignTest, EachKindTakesItsStripOffWhatIsLeft) {
    TTestDriver driver;
    TForm* form = MakeForm("Form"); // client 300 x 200
    TControl* client = AddChild(form, alClient, 10, 10);
    TControl* top = AddChild(form, alTop, 10, 30);
    TControl* bottom = AddChild(form, alBottom, 10, 20);
    TControl* left = AddChild(form, alLeft, 40, 10);
    TControl* right = AddChild(form, alRight, 50, 10);
    TControl* top2 = AddChild(form, alTop, 10, 15);
    top2->SetTop(100); // below the first top strip
    EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 300, 30));
    EXPECT_EQ(top2->BoundsRect(), Rect(0, 30, 300, 45));
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 180, 300, 200));
    // Left runs between the two top strips and the bottom strip: 30 + 15 = 45 down to 200 - 20 =
    // 180.
    EXPECT_EQ(left->BoundsRect(), Rect(0, 45, 40, 180));
    EXPECT_EQ(right->BoundsRect(), Rect(250, 45, 300, 180));
    // The client control takes what the strips leave: x from 40 to 300 - 50 = 250, and y from 45
    // to 180.
    EXPECT_EQ(client->BoundsRect(), Rect(40, 45, 250, 180));

    // Hiding a strip gives its room to the others; resizing the form re-aligns.
    top->Hide();
    EXPECT_EQ(top2->BoundsRect(), Rect(0, 0, 300, 15));
    form->SetClientSize(400, 300);
    // With the top strip hidden and the client area at 400 x 300, top2 covers 0..15, bottom covers
    // 280..300 and right covers 350..400, so the client gets 40,15 to 350,280.
    EXPECT_EQ(client->BoundsRect(), Rect(40, 15, 350, 280));

    // With alignment disabled nothing moves until it is enabled again.
    form->DisableAlign();
    top->Show();
    EXPECT_EQ(top2->Top(), 0);
    form->EnableAlign();
    // Once aligning resumes, the shown top strip takes 0..30 again and pushes top2 below it.
    EXPECT_EQ(top2->Top(), 30);
}

TEST(AlignTest, AnchorsKeepTheDistanceToTheEdges) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    TControl* stay = AddChild(form, alNone, 20, 20);
    TControl* moves = AddChild(form, alNone, 20, 20);
    TControl* grows = AddChild(form, alNone, 20, 20);
    moves->SetBounds(270, 170, 20, 20);
    moves->SetAnchors(akRight | akBottom);
    grows->SetBounds(10, 10, 100, 50);
    grows->SetAnchors(akLeft | akTop | akRight);
    form->SetClientSize(350, 220);
    EXPECT_EQ(stay->BoundsRect(), Rect(0, 0, 20, 20));
    // The control ends 10 pixels from the right (300 - 290) and from the bottom (200 - 190) of the
    // 300 x 200 client. At 350 x 220 it keeps those gaps: 340 - 20 = 320, 210 - 20 = 190.
    EXPECT_EQ(moves->BoundsRect(), Rect(320, 190, 340, 210));
    // The right gap 300 - 110 = 190 stays, so the width grows to 350 - 190 - 10 = 150. With no
    // bottom anchor, the height stays 50.
    EXPECT_EQ(grows->BoundsRect(), Rect(10, 10, 160, 60));
}

TEST(AlignTest, FontAndColourComeFromTheParentUntilSetOnTheControl) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* panel = new TWinControl(form);
    panel->SetParent(form);
    TButton* button = AddButton(panel, "B");
    form->Font().SetHeight(-20);
    form->SetColor(clNavy);
    EXPECT_EQ(button->Font().Height(), -20);
    EXPECT_EQ(panel->Color(), clNavy);
    button->Font().SetStyle(fsBold);
    // Changing its own font detaches the button from the parent's font, so later form changes skip
    // it.
    EXPECT_FALSE(button->ParentFont());
    form->Font().SetHeight(-13);
    EXPECT_EQ(panel->Font().Height(), -13);
    EXPECT_EQ(button->Font().Height(), -20);
    // Re-attaching takes the form's current height, not the one the button had.
    button->SetParentFont(true);
    EXPECT_EQ(button->Font().Height(), -13);
}

} // namespace
