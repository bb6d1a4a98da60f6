// The information page through the test driver: the year's messages in their colours, the
// game log with the country's lines bold and the destructions red, the battle list with the
// text and the charts of the battle chosen; and the page's image.

#include "MainPagesFixture.h"

#include "game/aTavrionClasses.h"
#include "platform/rtl/Text1251.h"

namespace {

using main_pages::MainPages;

// Helpers that put battles into the message queue read by the information page, and that read back
// the lines and character attributes of a rich edit.
class InfoPage : public MainPages {
  protected:
    // A battle of country 1 against country 2 with a forces line for each of the rounds.
    void AddBattle(const std::string& caption, int number,
                   const std::vector<std::array<int, 8>>& rounds) {
        // Country 1 attacks country 2. Every line goes to country 1 with kind 2, the kind the
        // battle list reads.
        const std::string& a = mGos[1].Name;
        const std::string& b = mGos[2].Name;
        // The opening text of language entry 3305 starts a battle, and the caption line added last
        // ends it.
        AddMessage(2, 1, clBlue, LangText(3305, ""));
        // Three fields split by '~': the shown text, then the two sides.
        AddMessage(2, 1, clNavy, a + " нападает на "_cp + b + "~" + a + "~" + b);
        for (const auto& r : rounds) {
            // The text of each round gives the side totals of fields 0 to 2 and 4 to 6, and then
            // all eight numbers are appended. The charts take the same sums as forces and fields 3
            // and 7 as morale.
            std::string line = "\n" + a + ": " + std::to_string(r[0] + r[1] + r[2]) + "\n" + b +
                               ": " + std::to_string(r[4] + r[5] + r[6]) + "\n";
            for (int n : r)
                line += "~" + std::to_string(n);
            AddMessage(2, 1, clBlack, line);
            // A text-only line between rounds adds no chart point.
            AddMessage(2, 1, clGreen, "Удар конницей"_cp);
        }
        // The caption line carries the battle's number after '~'.
        AddMessage(2, 1, clBlue, caption + "~" + std::to_string(number));
    }
    std::vector<std::string> LinesOf(TRichEdit* r) {
        std::vector<std::string> lines;
        for (int i = 0; i < r->Lines().Count(); ++i)
            lines.push_back(r->Lines()[i]);
        return lines;
    }
    // The attributes of the first character of line i.
    TCharAttributes LineStart(TRichEdit* r, int i) {
        // Every earlier line counts two more characters for its line break, so pos lands on the
        // first character of line i.
        int pos = 0;
        for (int k = 0; k < i; ++k)
            pos += int(r->Lines()[k].size()) + 2;
        return r->CharAttributes(pos);
    }
};

TEST_F(InfoPage, MessagesLogAndBattles) {
    AddMessage(1, 1, clGreen, "Урожай собран"_cp);
    // Country 2's message must not reach country 1's page.
    AddMessage(1, 2, clRed, "not for country 1");
    AddMessage(1, 1, clRed, "Казна пуста"_cp);
    AddBattle(
        "Первая битва"_cp, 0,
        {{100, 0, 0, 90, 80, 0, 0, 70}, {80, 0, 0, 85, 60, 0, 0, 60}, {70, 0, 0, 80, 0, 0, 0, 50}});
    AddBattle("Вторая битва"_cp, 1, {{50, 0, 0, 90, 40, 0, 0, 70}});
    const std::string own = mGos[1].Name;
    // The first and last log lines name the own country and show bold. The third matches the
    // destruction pattern and shows red. The last has no line feed.
    GameLog = own + " - " + mGos[2].Name + "\n" + mGos[3].Name + " - " + mGos[4].Name + "\n" +
              "Государство "_cp + mGos[5].Name + " уничтожено!\r\n"_cp + mGos[4].Name + " - " + own;
    Turn([&] {
        EXPECT_EQ(Main->PageNumber(), PageInfo);
        EXPECT_EQ(LinesOf(Main->RichEdit1),
                  (std::vector<std::string>{"Урожай собран"_cp, "Казна пуста"_cp}));
        EXPECT_EQ(LineStart(Main->RichEdit1, 0).Color, clGreen);
        EXPECT_EQ(LineStart(Main->RichEdit1, 1).Color, clRed);

        // The last line has no line feed and shows all the same.
        const auto log = LinesOf(Main->RichEdit3);
        ASSERT_EQ(log.size(), 4u);
        EXPECT_EQ(log[3], mGos[4].Name + " - " + own);
        EXPECT_EQ(LineStart(Main->RichEdit3, 0).Style, fsBold);
        EXPECT_EQ(LineStart(Main->RichEdit3, 1).Style, 0);
        EXPECT_EQ(LineStart(Main->RichEdit3, 1).Color, clBlack);
        EXPECT_EQ(LineStart(Main->RichEdit3, 2).Color, clRed);
        EXPECT_EQ(LineStart(Main->RichEdit3, 3).Style, fsBold);
        // The borders page holds the same log.
        EXPECT_EQ(LinesOf(Main->RichEdit4), log);

        // Two battles: the list is two rows high, the first battle is shown.
        EXPECT_TRUE(Main->KitDrawGrid1->Visible());
        EXPECT_EQ(Main->KitDrawGrid1->RowCount(), 2);
        // Two rows of 19 pixels give the list's height of 38.
        EXPECT_EQ(Main->KitDrawGrid1->Height(), 38);
        EXPECT_EQ(Main->Battles[0].Caption, "Первая битва"_cp);
        EXPECT_TRUE(Main->Panel28->Visible());
        // Series1 to Series4 hold the attacker's forces, the defender's forces, the attacker's
        // morale and the defender's morale. So round 2 gives 80, the defender's last round 0, the
        // first attacker morale 90 and the defender's last morale 50.
        ASSERT_EQ(Main->Series1->Count(), 3);
        EXPECT_EQ(Main->Series1->YValue(1), 80);
        EXPECT_EQ(Main->Series2->YValue(2), 0);
        EXPECT_EQ(Main->Series3->YValue(0), 90);
        EXPECT_EQ(Main->Series4->YValue(2), 50);
        EXPECT_EQ(LinesOf(Main->RichEdit2)[0], mGos[1].Name + " нападает на "_cp + mGos[2].Name);

        // The splitter below the list sizes it; the battle's text fills the rest.
        TKitSplitter* splitter = Main->KitSplitter1;
        EXPECT_TRUE(splitter->Visible());
        EXPECT_EQ(splitter->Top(), Main->KitDrawGrid1->Top() + 38);
        EXPECT_EQ(Main->RichEdit2->Top(), splitter->Top() + splitter->Height());
        // Dragging the splitter down 20 pixels, from y 1 to y 21, grows the list from 38 to 58,
        // and the battle text follows below.
        driver->MouseDown(splitter, 10, 1);
        driver->MouseMove(splitter, 10, 21);
        driver->MouseUp(splitter, 10, 21);
        EXPECT_EQ(Main->KitDrawGrid1->Height(), 58);
        EXPECT_EQ(Main->RichEdit2->Top(), splitter->Top() + splitter->Height());

        // One round gives one point: no charts.
        const TRect second = Main->KitDrawGrid1->CellRect(0, 1);
        driver->Click(Main->KitDrawGrid1);
        driver->MouseDown(Main->KitDrawGrid1, second.Left + 5, second.Top + 5);
        driver->MouseUp(Main->KitDrawGrid1, second.Left + 5, second.Top + 5);
        EXPECT_EQ(Main->KitDrawGrid1->Row(), 1);
        EXPECT_EQ(Main->Series1->Count(), 1);
        EXPECT_FALSE(Main->Panel28->Visible());
    });
    // GameLog is global, so clearing it keeps this log out of the tests that follow.
    GameLog.clear();
}

TEST_F(InfoPage, TheBattleListShowsFiveRowsAndHidesWithoutBattles) {
    // Six battles, numbered 0 to 5, each with one round.
    for (int i = 0; i < 6; ++i)
        AddBattle("Битва "_cp + std::to_string(i + 1), i, {{10, 0, 0, 50, 10, 0, 0, 50}});
    Turn([&] {
        EXPECT_EQ(Main->KitDrawGrid1->RowCount(), 6);
        // Six rows show as five, 5 x 19 = 95, and the one column leaves 15 pixels of the grid's
        // width free.
        EXPECT_EQ(Main->KitDrawGrid1->Height(), 95);
        EXPECT_EQ(Main->KitDrawGrid1->ColWidths(0), Main->KitDrawGrid1->Width() - 15);
        EXPECT_EQ(Main->Battles[5].Caption, "Битва 6"_cp);
    });
    // With the queue empty the next turn finds no battles, so the list, splitter and charts hide
    // and the battle text is empty.
    MessageQueue.Clear();
    Turn([&] {
        EXPECT_FALSE(Main->KitDrawGrid1->Visible());
        EXPECT_FALSE(Main->KitSplitter1->Visible());
        EXPECT_TRUE(Main->Battles.empty());
        EXPECT_FALSE(Main->Panel28->Visible());
        EXPECT_TRUE(Main->RichEdit2->Text().empty());
    });
}

TEST_F(InfoPage, Image) {
    AddMessage(1, 1, clGreen, "Урожай в этом году собран хороший: 1200 т."_cp);
    AddMessage(1, 1, clNavy, "Учёные открыли новый уровень земледелия."_cp);
    AddMessage(1, 1, clRed, "Казна почти пуста!"_cp);
    // Five rounds give each chart five points for the image.
    AddBattle("Таврида - Скифия: победа"_cp, 0,
              {{400, 0, 0, 90, 300, 0, 0, 80},
               {350, 0, 0, 86, 240, 0, 0, 71},
               {320, 0, 0, 84, 150, 0, 0, 60},
               {300, 0, 0, 80, 60, 0, 0, 44},
               {290, 0, 0, 79, 0, 0, 0, 30}});
    AddBattle("Таврида - Скифия: отступление"_cp, 1, {{100, 0, 0, 60, 300, 0, 0, 90}});
    GameLog = mGos[1].Name + " - " + mGos[2].Name + "\n" + mGos[3].Name + " - " + mGos[4].Name +
              "\nГосударство "_cp + mGos[6].Name + " уничтожено!\r\n"_cp;
    // The image is saved while the window is open during the turn.
    Turn([&] { SaveImage("window_main_info.png"); });
    GameLog.clear();
}

} // namespace
