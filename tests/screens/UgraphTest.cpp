// The achievement charts: the points of every criterion for a small recorded game, the
// choice of countries, the file names, and the window through the test driver with an
// image of it.

#include "../game/SaveFixture.h"
#include "ScreensFixture.h"
#include "common/TempDir.h"
#include "common/TestFolder.h"

#include "game/Uproc.h"
#include "game/UstartYear.h"
#include "platform/chart/Chart.h"
#include "platform/chart/LineSeries.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupMenuWindow.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpinEdit.h"
#include "screens/Ugraph.h"
#include "screens/Umain.h"
#include "screens/UmainTurn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;

// Three countries with three recorded years; country 3 died in year 3.
void RecordedGame() {
    // Builds a game whose statistics come from a formula in country a and year y, so each expected
    // chart point can be worked out by hand: country 2's territory in year 1 is 20 * 2 + 1 = 41.
    save_fixture::StartLocalGame(3, 50, 21, 1);
    for (int a = 1; a <= 3; ++a)
        for (int y = 1; y <= 3; ++y) {
            TStatRec& s = mStat[a][y];
            // Six level entries per year, 10 * a + y + b: country 1, year 1, entry 0 gives 11 and
            // entry 5 gives 16.
            for (int b = 0; b < 6; ++b)
                s.Levels[size_t(b)] = uint8_t(10 * a + y + b);
            s.Grain = uint32_t(1000 * a + y);
            s.Peasants = uint32_t(100 * a + y);
            s.Square = uint16_t(20 * a + y);
            s.Scientists = uint16_t(a + y);
            s.Soldiers = uint16_t(50 + y);
        }
    for (int a = 1; a <= 3; ++a) {
        TGosRec& g = mGos[a];
        for (int b = Den; b <= Res; ++b)
            g.Science[b].Level = 300 + b; // above a byte: the record's own value
        g.Grain = 7000 + a;
        g.Square = uint16_t(90 + a);
        g.Peasants = 600;
        g.Scientists = 60;
        g.Soldiers = 6;
    }
    // Country 3 is marked dead after its statistics are written, so its lines have recorded years
    // but no current value.
    mGos[3].Alive = 0;
    // Years 1 to 3 are recorded and year 4 is in progress, so a chart spans x = 0 to 4.
    YearIndex = 4;
    CurrentGos = 1;
}

// Each line is the year-1 statistic repeated, then years 1 to 3, then the country's current
// record: criterion 6 for country 1 gives 1001, 1001, 1002, 1003, then Grain 7001.
TEST(GraphPoints, EveryCriterionFromTheStatisticsThenTheRecord) {
    RecordedGame();
    struct Case {
        int criterion;
        uint8_t gos;
        std::vector<double> points;
    };
    // Criterion 11 adds peasants, scientists and soldiers: the record gives 600 + 60 + 6 = 666,
    // and year 1 of country 1 gives 101 + 2 + 51.
    const Case cases[] = {
        {0, 1, {11, 11, 12, 13, 300}},
        {5, 2, {26, 26, 27, 28, 305}},
        {6, 1, {1001, 1001, 1002, 1003, 7001}},
        {7, 2, {41, 41, 42, 43, 92}},
        {8, 1, {101, 101, 102, 103, 600}},
        {9, 1, {51, 51, 52, 53, 6}},
        {10, 2, {3, 3, 4, 5, 60}},
        {11, 1, {101 + 2 + 51, 101 + 2 + 51, 102 + 3 + 52, 103 + 4 + 53, 666}},
        // A dead country's line ends at 0.
        {7, 3, {61, 61, 62, 63, 0}},
        {11, 3, {301 + 4 + 51, 301 + 4 + 51, 302 + 5 + 52, 303 + 6 + 53, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GraphPoints(c.criterion, c.gos, 1), c.points) << c.criterion << " " << int(c.gos);
    // From a later start year the first point stays year 1.
    EXPECT_EQ(GraphPoints(7, 1, 3), (std::vector<double>{21, 23, 91}));
    // With year 1 in progress no year is recorded, and the line has no points at all.
    YearIndex = 1;
    EXPECT_TRUE(GraphPoints(7, 1, 1).empty());
}

// Checks which countries each context-menu command shows, with country 3 dead but in turn and
// countries 2 and 3 flagged as neighbours.
TEST(GraphCountries, TheContextMenuCommands) {
    RecordedGame();
    mGos[2].RulerName.clear();
    mGos[3].RulerName = "Пётр"_cp;
    CurrentGos = 3; // dead, still shown by command 2
    NeighbourFlags = {};
    NeighbourFlags[2] = NeighbourFlags[3] = 1;
    struct Case {
        int command;
        // Slot 20 is a country outside this three-country game: only command 1 shows it.
        std::array<bool, 4> shown; // countries 1 .. 3, then 20
        bool rulers;
    };
    // Command 2 shows live countries and the one in turn, command 3 the neighbours, command 4 the
    // countries with a ruler name (country 2 has none) and turns ruler titles on, command 5 only
    // the country in turn.
    const Case cases[] = {
        {1, {true, true, true, true}, false},    {2, {true, true, true, false}, false},
        {3, {false, true, true, false}, false},  {4, {true, false, true, false}, true},
        {5, {false, false, true, false}, false},
    };
    // Country 2 is made alive so that command 2 shows it.
    mGos[2].Alive = 1;
    for (const Case& c : cases) {
        ShowGraphCountries(c.command);
        EXPECT_EQ((std::array<bool, 4>{CountryVisible[1], CountryVisible[2], CountryVisible[3],
                                       CountryVisible[20]}),
                  c.shown)
            << c.command;
        EXPECT_EQ(RulerTitles, c.rulers) << c.command;
    }
    ShowGraphCountries(4);
    // Toggling a country after command 4 shows it again and turns the ruler titles off.
    ToggleGraphCountry(2);
    EXPECT_TRUE(CountryVisible[2]);
    EXPECT_FALSE(RulerTitles);
    // A reset shows every country slot, including those beyond the game.
    ResetGraph();
    for (bool shown : CountryVisible)
        EXPECT_TRUE(shown);
}

TEST(GraphFileName, RulersInCountryOrderWithUnsafeCharactersReplaced) {
    save_fixture::StartLocalGame(4, 50, 3, 0);
    // 42 milliseconds gives the part "042".
    const TDateTime at42 = EncodeTime(10, 20, 30, 42);
    struct Case {
        std::array<const char*, 4> rulers;
        std::string name;
    };
    const Case cases[] = {
        {{"", "", "", ""}, "graph_042.bmp"},
        {{"", "Иван", "", "Пётр"}, "graph_042_Иван_Пётр.bmp"},
        {{"a/b", "..\\c", "x:y*?", "<\"q\">|"}, "graph_042_a_b_.._c_x_y_____q___.bmp"},
    };
    for (const Case& c : cases) {
        for (int a = 1; a <= 4; ++a)
            mGos[a].RulerName = Utf8ToCp1251(c.rulers[size_t(a - 1)]);
        EXPECT_EQ(MakeGraphFileName(at42), Utf8ToCp1251(c.name));
    }
    // A .bmp extension gets the number before it; a name without one gets _N.bmp appended.
    EXPECT_EQ(GraphPictureName("/tmp/graph_042.bmp", 3), "/tmp/graph_042_3.bmp");
    EXPECT_EQ(GraphPictureName("/tmp/graphs", 12), "/tmp/graphs_12.bmp");
}

class GraphWindow : public screens_fixture::ShippedData {
  protected:
    // The recorded game is built before the reset and before the form is created, so the form
    // starts from this state with every country shown.
    void SetUp() override {
        ShippedData::SetUp();
        RecordedGame();
        ResetGraph();
        Application->CreateForm(Graph);
    }
    void TearDown() override {
        Graph = nullptr;
        ShippedData::TearDown();
    }

    // Shows the window, runs Act inside it and closes it.
    void ShowGraph(const std::function<void()>& Act) {
        // The handler is queued before ShowModal, which blocks until the form closes; button 33
        // closes it with mrCancel.
        driver->WhenModal("Graph", [&](TForm*) {
            Act();
            driver->Click("Graph.SpeedButton33");
        });
        EXPECT_EQ(Graph->ShowModal(), mrCancel);
    }
    // Opens the chart's context menu and chooses item Index.
    void ChooseMenuItem(int Index) {
        // The menu opens as its own modal window, so the click on the item is queued before the
        // right-click that opens it.
        driver->WhenModal("PopupMenuWindow", [&](TForm* f) {
            auto* w = static_cast<TPopupMenuWindow*>(f);
            const TRect r = w->ItemRect(Index);
            const int x = r.Left + 10, y = (r.Top + r.Bottom) / 2;
            driver->MouseMove(w, x, y);
            driver->MouseDown(w, x, y);
            driver->MouseUp(w, x, y);
        });
        // A right click inside the chart opens its context menu.
        driver->MouseDown(Graph->Chart1, 300, 200, mbRight);
        driver->MouseUp(Graph->Chart1, 300, 200, mbRight);
    }
    TChart& Chart() { return *Graph->Chart1; }
    // The series in the chart's order.
    std::vector<std::string> Listed() {
        std::vector<std::string> titles;
        for (int i = 0; i < Chart().SeriesCount(); ++i)
            if (Chart().Series(i)->Active()) titles.push_back(Chart().Series(i)->Title());
        return titles;
    }
};

TEST_F(GraphWindow, ShowingDrawsTheTerritoryWithTheCountryInTurnOnTop) {
    // Country 2 is in turn, so its series must be drawn last.
    CurrentGos = 2;
    ShowGraph([&] {
        EXPECT_EQ(Graph->Caption(), "Графики достижений цивилизаций"_cp);
        EXPECT_EQ(Graph->RadioGroup1->ItemIndex(), GraphTerritory);
        EXPECT_EQ(Chart().Title(), "Территория"_cp);
        EXPECT_EQ(Graph->Label1->Caption(), Format(LangText(5070, "%d"), {int(GameScore())}));
        // Only three countries play, so series 4 to 20 stay off.
        for (int k = 4; k <= 20; ++k)
            EXPECT_FALSE(Graph->Series[size_t(k - 1)]->Active()) << k;
        // Five points: year 1 repeated, years 1 to 3, then the record; the last, at x = 4, is
        // country 1's Square of 90 + 1 = 91.
        EXPECT_EQ(Graph->Series[0]->Count(), 5);
        EXPECT_EQ(Graph->Series[0]->XValue(4), 4);
        EXPECT_EQ(Graph->Series[0]->YValue(4), 91);
        EXPECT_EQ(Graph->Series[0]->SeriesColor(), TColor(GosColors[0]));
        // Rebuilt twice, the country in turn stays last.
        for (int i = 0; i < 2; ++i) {
            // Each rebuild must still put the country in turn after the others, not append it
            // again.
            RefreshGraph();
            EXPECT_EQ(Listed(),
                      (std::vector<std::string>{mGos[1].Name, mGos[3].Name, mGos[2].Name}));
        }
        // The check box turns on the 3D view and the spin edit sets its depth percent.
        driver->Click(Graph->CheckBox1);
        EXPECT_TRUE(Chart().View3D());
        Graph->SpinEdit1->SetValue(25);
        EXPECT_EQ(Chart().Chart3DPercent(), 25);
    });
}

TEST_F(GraphWindow, TheMainWindowOpensTheCharts) {
    Main = new TMain(nullptr);
    Main->AfterConstruction();
    int shown = 0;
    // Both ways open the charts over the main window, wherever it was moved.
    auto close = [&](TForm*) {
        ++shown;
        EXPECT_EQ(Graph->Left(), Main->Left());
        EXPECT_EQ(Graph->Top(), Main->Top());
        driver->Click("Graph.SpeedButton33");
    };
    auto moveApart = [&] {
        Main->SetBounds(37, 21, Main->Width(), Main->Height());
        Graph->SetBounds(300, 200, Graph->Width(), Graph->Height());
    };
    // With DiffLevel 1 the button opens nothing; only DiffLevel 0 shows the charts.
    DiffLevel = 1;
    Main->ShowGraph->Click(); // only in training games
    EXPECT_EQ(shown, 0);
    DiffLevel = 0;
    // Both windows are moved apart first, so the position check in the handler proves the charts
    // were placed over the main window.
    moveApart();
    driver->WhenModal("Graph", close);
    Main->ShowGraph->Click();
    EXPECT_EQ(shown, 1);
    // The end of a game shows them; a new game shows every country again.
    moveApart();
    driver->WhenModal("Graph", close);
    Main->ShowCharts();
    EXPECT_EQ(shown, 2);
    // Command 5 hides every country but the one in turn; starting a game must show country 2
    // again.
    ShowGraphCountries(5);
    Main->BeginGame();
    EXPECT_TRUE(CountryVisible[2]);
    Main = nullptr;
    DiffLevel = 1;
}

// Twenty years of six computer countries, as a player sees them at the end of a game.
TEST_F(GraphWindow, AnImageOfTwentyYears) {
    // Twenty settled years of six computer countries fill the statistics the chart draws.
    save_fixture::InstallTactics();
    save_fixture::StartLocalGame(6, 50, 77, 1);
    mGos[1].RulerName = "Ольга"_cp;
    CurrentGos = 1;
    for (int year = 1; year <= 20; ++year) {
        StartSettlement();
        SettleYear();
        ++YearIndex;
    }
    ShowGraph([&] {
        // Twenty-two points: year 1 repeated, the twenty recorded years and the current record.
        EXPECT_EQ(Graph->Series[0]->Count(), 22);
        // Button 11 selects the criterion that sums peasants, scientists and soldiers.
        driver->Click(Graph->RadioGroup1->Buttons(11));
        EXPECT_EQ(Chart().Title(), "Всего населения"_cp);
        const std::string image = testing_support::ImageFile("window_graph.png");
        driver->SaveImage(Graph, image);
        std::cout << "Charts: " << image << std::endl;
    });
}

// A game of twenty countries recorded up to year Years, territories rising and falling.
void RecordedYears(int Years) {
    // Territory varies by country and year: country 1 in year 1 has 60 + 20 + 7 % 45 = 87.
    save_fixture::StartLocalGame(20, 100, 21, 1);
    for (int a = 1; a <= GosCount; ++a)
        for (int y = 1; y < Years; ++y)
            mStat[a][y].Square = uint16_t(60 + 20 * a + (y * 7 * a) % 45);
    // Years 1 to Years - 1 are recorded and year Years is in progress, so the bottom axis ends at
    // Years.
    YearIndex = uint8_t(Years);
    CurrentGos = 1;
}

// The years along the bottom are whole numbers (0, 1, 2 after two years, not tenths), and the
// chart's own test keeps their labels clear of its lines and on the chart.
TEST_F(GraphWindow, ImagesOfTwoAndOfAHundredAndTwentyYears) {
    for (const int years : {2, 120}) {
        RecordedYears(years);
        ResetGraph();
        ShowGraph([&] {
            double min, max;
            Chart().AxisRange(true, min, max);
            EXPECT_EQ(max, years);
            const double step =
                Chart().BottomAxis().LabelStep(min, max, Chart().ChartRect().Width(), 20);
            // Two years get a label step of 1, and 120 years a step of 10.
            EXPECT_EQ(step, years == 2 ? 1 : 10);
            Chart().AxisRange(false, min, max);
            EXPECT_GE(Chart().LeftAxis().LabelStep(min, max, Chart().ChartRect().Height(), 12), 1);
            const std::string image =
                testing_support::ImageFile("window_graph_" + std::to_string(years) + "_years.png");
            driver->SaveImage(Graph, image);
            std::cout << "Charts: " << image << std::endl;
        });
    }
}

TEST_F(GraphWindow, InYearOneTheLinesStayEmpty) {
    // With nothing recorded every series is empty and off, yet the titles, spin bounds, axis range
    // and score label must stay valid.
    YearIndex = 1;
    ShowGraph([&] {
        for (TLineSeries* s : Graph->Series) {
            EXPECT_EQ(s->Count(), 0);
            EXPECT_FALSE(s->Active());
        }
        EXPECT_EQ(Graph->Series[0]->Title(), mGos[1].Name);
        EXPECT_LE(Graph->SpinEdit2->MinValue(), Graph->SpinEdit2->MaxValue());
        double min, max;
        Chart().AxisRange(true, min, max);
        EXPECT_LE(min, max);
        EXPECT_FALSE(Graph->Label1->Caption().empty());
    });
}

TEST_F(GraphWindow, TheContextMenuChoosesTheCountries) {
    mGos[1].RulerName = "Иван"_cp;
    mGos[2].RulerName.clear();
    mGos[3].RulerName.clear();
    ShowGraph([&] {
        ChooseMenuItem(4 + 3); // the human countries: 3 countries, a line, commands 1 .. 4
        EXPECT_EQ(Listed(), std::vector<std::string>{"Иван ("_cp + mGos[1].Name + ")"});
        // Menu items 0 to 2 are the countries, so item 1 toggles country 2; country 1, in turn, is
        // listed last.
        ChooseMenuItem(1); // country 2 shown again
        EXPECT_EQ(Listed(), (std::vector<std::string>{mGos[2].Name, mGos[1].Name}));
        EXPECT_FALSE(RulerTitles);
    });
}

TEST_F(GraphWindow, SavingWritesTwelvePicturesAndKeepsTheCriterion) {
    TempDir dir;
    ShowGraph([&] {
        // Item 3 is the criterion titled «Финансовый уровень», which must still be chosen after
        // saving cycles through all twelve.
        Graph->RadioGroup1->SetItemIndex(3);
        // Escape in the dialog saves nothing.
        driver->WhenModal("FileDialog", [&](TForm*) {
            driver->Find<TEdit>("FileDialog.FileName")->SetText(dir.file("graph_0.bmp"));
            driver->PressKey(VK_ESCAPE);
        });
        driver->Click("Graph.SpeedButton1");
        EXPECT_FALSE(fs::exists(dir.file("graph_0_1.bmp")));
        driver->WhenModal("FileDialog", [&](TForm*) {
            driver->Find<TEdit>("FileDialog.FileName")->SetText(dir.file("graph_1.bmp"));
            driver->Click("FileDialog.OK");
        });
        driver->Click("Graph.SpeedButton1");
        // One picture per criterion, numbered 1 to 12 after the chosen name.
        for (int k = 1; k <= 12; ++k)
            EXPECT_TRUE(fs::exists(dir.file("graph_1_" + std::to_string(k) + ".bmp"))) << k;
        EXPECT_EQ(Graph->RadioGroup1->ItemIndex(), 3);
        EXPECT_EQ(Chart().Title(), "Финансовый уровень"_cp);

        // A picture that cannot be written ends the saving and is reported by its name in the
        // game's words; the criterion comes back all the same.
        fs::create_directory(dir.file("graph_2_5.bmp"));
        driver->WhenModal("FileDialog", [&](TForm*) {
            driver->Find<TEdit>("FileDialog.FileName")->SetText(dir.file("graph_2.bmp"));
            driver->Click("FileDialog.OK");
        });
        driver->Click("Graph.SpeedButton1");
        EXPECT_TRUE(fs::exists(dir.file("graph_2_4.bmp")));
        EXPECT_FALSE(fs::exists(dir.file("graph_2_6.bmp")));
        ASSERT_EQ(driver->MessageBoxes().size(), 1u);
        // The one message box names the file that failed, in Windows-1251 text.
        EXPECT_EQ(driver->MessageBoxes()[0],
                  "Графики не сохранены.\r\nНе удалось записать файл "_cp +
                      dir.file("graph_2_5.bmp") + ".");
        EXPECT_EQ(Graph->RadioGroup1->ItemIndex(), 3);
        EXPECT_EQ(Chart().Title(), "Финансовый уровень"_cp);
    });
}

} // namespace
