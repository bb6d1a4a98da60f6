// The report window and the sending notice through the test driver, with an image of each.

#include "ScreensFixture.h"

#include "common/TestFolder.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Label.h"
#include "platform/ui/Notebook.h"
#include "platform/ui/RichEdit.h"
#include "screens/Uproc.h"
#include "screens/uDopInfo.h"

using screens_fixture::NewMap;
using screens_fixture::ShippedData;

namespace {

using ReportWindows = ShippedData;

// Two of the three messages belong to country 3 and one to country 1, so a report built for
// country 3 must hold exactly two battle lines.
TEST_F(ReportWindows, TheReportShowsTheCountrysBattlesOnTheChosenPage) {
    NewMap(50, 4);
    mGos[3].RulerName = "Ольга"_cp;
    AddMessage(2, 3, 0x008000, "Наши войска взяли крепость~2~3"_cp);
    AddMessage(2, 1, 0x000080, "Чужая битва"_cp);
    AddMessage(2, 3, 0x000080, "Враг отступил за реку"_cp);
    // ProcGos names the country the report is about; it is set before the form is created and
    // shown.
    ProcGos = 3;
    Application->CreateForm(Proc);

    struct Case {
        int page;
        TColor colour;
        const char* image;
    };
    // Each case picks a notebook page and expects that page's window colour; page 0 is saved as
    // the defeat image, page 1 as the victory image.
    for (const Case c :
         {Case{0, 0x0000C1, "window_proc_lose.png"}, Case{1, 0xC08000, "window_proc_win.png"}}) {
        Proc->Notebook1->SetPageIndex(c.page);
        driver->WhenModal("Proc", [&](TForm*) {
            EXPECT_EQ(Proc->Color(), c.colour);
            EXPECT_EQ(Proc->Label2->Caption(), mGos[3].Name);
            EXPECT_EQ(Proc->Label4->Caption(), "Ольга"_cp);
            EXPECT_EQ(Proc->Label9->Caption(), "Ольга"_cp);
            EXPECT_EQ(Proc->LastBattle->Lines().Count(), 2);
            // Only the message text before the first tilde is shown as the line.
            EXPECT_EQ(Proc->LastBattle->Lines()[0], "Наши войска взяли крепость"_cp);
            driver->SaveImage(Proc, testing_support::ImageFile(c.image));
            // Each page closes through its own button, and either way ShowModal returns mrCancel.
            driver->Click(c.page == 0 ? "Proc.SpeedButton3" : "Proc.SpeedButton1");
        });
        EXPECT_EQ(Proc->ShowModal(), mrCancel);
    }
    // The caption and Label10 come from the language file and stay the same whichever page was
    // shown.
    EXPECT_EQ(Proc->Caption(), "Вести с полей сражений"_cp);
    EXPECT_EQ(Proc->Label10->Caption(), "Весь мир покорился Вашей власти!"_cp);
}

TEST_F(ReportWindows, WithoutALanguageTheCaptionsAreEmpty) {
    // With no language loaded, every caption the forms would read from it falls back to empty.
    delete Language;
    Language = nullptr;
    Application->CreateForm(Proc);
    Application->CreateForm(DopInfo);
    for (const char* name :
         {"Proc.Label1", "Proc.Label3", "Proc.Label7", "Proc.SpeedButton1", "DopInfo.Label1"})
        EXPECT_EQ(driver->Find(name)->Caption(), "") << name;
    EXPECT_EQ(Proc->Caption(), "");
}

TEST_F(ReportWindows, TheSendingNoticeSitsOnTheMainWindowsCentre) {
    TForm* main;
    Application->CreateForm(main); // the main window
    main->SetBounds(100, 50, 640, 480);
    Application->CreateForm(DopInfo);
    EXPECT_EQ(DopInfo->BorderStyle(), bsNone);
    EXPECT_EQ(DopInfo->Label1->Caption(), "Идёт передача данных..."_cp);
    DopInfo->Show();
    // The 249 x 83 notice is centred on the 640 x 480 window at (100, 50): left = 100 + 391 / 2 =
    // 295 and top = 50 + 397 / 2 = 248, using integer division.
    EXPECT_EQ(DopInfo->BoundsRect(), Bounds(100 + (640 - 249) / 2, 50 + (480 - 83) / 2, 249, 83));
    driver->SaveImage(DopInfo, testing_support::ImageFile("window_dopinfo.png"));
}

} // namespace
