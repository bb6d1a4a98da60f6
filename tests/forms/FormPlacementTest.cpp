// One screen position for every game window, and one window visible at a time.

#include "forms/FormPlacement.h"

#include "platform/ui/Application.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

namespace {

TForm* NamedForm(const std::string& Name, int Left, int Top) {
    auto* form = new TForm(Application);
    form->SetName(Name);
    form->SetBorderStyle(bsSingle);
    form->SetBounds(Left, Top, 300, 200);
    form->AfterConstruction();
    // Each game window hides the one it replaced when it is shown.
    form->OnShow = [](TObject*) { HideCurrentForm(); };
    return form;
}

TEST(FormPlacementTest, TheGameWindowsFollowTheWindowTheyArePlacedAt) {
    TTestDriver driver;
    TForm* title = NamedForm("TitleForm", 10, 10);
    TForm* start = NamedForm("Start", 20, 20);
    TForm* records = NamedForm("RecordTable", 30, 30);
    TForm* notice = NamedForm("DopInfo", 40, 40);

    records->SetBounds(200, 150, 300, 200); // the user moved the hall of fame
    PlaceForms(records);
    EXPECT_EQ(CurrentForm(), records);
    for (TForm* form : {title, start})
        EXPECT_EQ(TPoint(form->Left(), form->Top()), TPoint(200, 150)) << form->Name();
    EXPECT_EQ(TPoint(notice->Left(), notice->Top()), TPoint(40, 40)) << "not a game window";

    start->SetBounds(5, 6, 300, 200);
    AlignFormsTo(start);
    EXPECT_EQ(CurrentForm(), nullptr) << "aligning remembers nothing";
    EXPECT_EQ(TPoint(title->Left(), title->Top()), TPoint(5, 6));
}

TEST(FormPlacementTest, ShowingTheNextWindowHidesTheRememberedOne) {
    TTestDriver driver;
    TForm* title = NamedForm("TitleForm", 0, 0);
    TForm* start = NamedForm("Start", 0, 0);
    title->Show();
    PlaceForms(title);
    start->Show();
    EXPECT_FALSE(title->Visible());
    EXPECT_TRUE(start->Visible());
    EXPECT_EQ(CurrentForm(), nullptr);

    // Nothing remembered: showing a window hides nothing.
    title->Show();
    EXPECT_TRUE(start->Visible());
}

TEST(FormPlacementTest, AFreedWindowIsForgotten) {
    TTestDriver driver;
    TForm* title = NamedForm("TitleForm", 0, 0);
    PlaceForms(title);
    delete title;
    EXPECT_EQ(CurrentForm(), nullptr);
    HideCurrentForm();
}

} // namespace
