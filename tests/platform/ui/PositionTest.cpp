// Where forms appear the first time they are shown, and their frames.

#include "UiTestForms.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

namespace {

TEST(PositionTest, FormsArePlacedByPositionOnTheirFirstShowOnly) {
    TTestDriver driver;
    driver.Backend().SetScreenSize(1000, 800);
    EXPECT_EQ(Screen->Width(), 1000);
    EXPECT_EQ(Screen->PixelsPerInch(), 96);
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->SetBounds(100, 50, 400, 300);
    TForm* centred = MakeForm("Centred");
    centred->SetBounds(0, 0, 200, 100);
    centred->Position = poScreenCenter;
    TForm* onMain = MakeForm("OnMain");
    onMain->SetBounds(0, 0, 100, 100);
    onMain->Position = poMainFormCenter;
    TForm* designed = MakeForm("Designed");
    designed->SetBounds(7, 9, 100, 100);
    for (TForm* f : {main, centred, onMain, designed})
        f->Show();
    EXPECT_EQ(centred->BoundsRect(), Bounds(400, 350, 200, 100));
    EXPECT_EQ(onMain->BoundsRect(), Bounds(250, 150, 100, 100));
    EXPECT_EQ(designed->BoundsRect(), Bounds(7, 9, 100, 100));
    // Moved by the program, a form shown again stays where it was put.
    centred->Hide();
    centred->SetBounds(10, 20, 200, 100);
    centred->Show();
    EXPECT_EQ(centred->BoundsRect(), Bounds(10, 20, 200, 100));
}

TEST(PositionTest, TheClientAreaIsTheWindowLessItsFrame) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    form->SetBorderStyle(bsSingle);
    form->SetClientSize(640, 480);
    EXPECT_EQ(form->Width() - form->ClientWidth(), 6);
    EXPECT_EQ(form->Height() - form->ClientHeight(), 25);
    // Without a border the same outer size is all client area.
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 640, 480);
    EXPECT_EQ(form->ClientRect(), Rect(0, 0, 640, 480));
    EXPECT_EQ(form->GetFormImage()->Width(), 640);
    const TPoint origin = form->ClientToScreen(TPoint{1, 2});
    EXPECT_EQ(origin, (TPoint{1, 2}));
}

} // namespace
