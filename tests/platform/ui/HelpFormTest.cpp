// The help window: where it opens, moving between topics, paragraphs wrapped to the text box,
// closing; and its picture.

#include "platform/ui/HelpForm.h"
#include "common/TestFolder.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Memo.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>

namespace {

// The three topics carry ids 0, 7 and 11, but the window is opened and checked by index. Index 1
// holds one paragraph, a blank line and a three-item list, which the wrapping test relies on.
std::vector<THelpTopic> Topics() {
    return {
        {0, "Содержание"_cp, "Выберите раздел в списке слева."_cp},
        {7, "Главное меню"_cp,
         "Главное меню открывается при запуске игры. Кнопки справа начинают игру любого рода, "
         "показывают зал славы и настройки, открывают эту справку и закрывают игру."_cp +
             "\n\n- Новая игра\n- Загрузить игру\n- Выход"_cp},
        {11, "Экономика"_cp, "Засев, продажа и покупка зерна."_cp},
    };
}

struct HelpFormFixture : ::testing::Test {
    TTestDriver driver;
    THelpForm* help = nullptr;

    // Opens the window at First and runs Action inside its modal loop.
    TModalResult Open(int First, std::function<void()> Action) {
        // The form lives on Open's stack, so help is valid only while the modal loop runs; only
        // Action may use it.
        THelpForm form(Topics(), First);
        form.AfterConstruction();
        help = &form;
        driver.WhenModal("HelpWindow", [&](TForm*) { Action(); });
        // ShowModal returns once Action, or a key or click it sends, closes the window.
        return form.ShowModal();
    }
    std::string Title() { return driver.Find<TLabel>("HelpWindow.TopicTitle")->Caption(); }
    TStrings& Lines() { return driver.Find<TMemo>("HelpWindow.TopicText")->Lines(); }
};

TEST_F(HelpFormFixture, OpensAtItsTopicAndMovesBetweenTopics) {
    std::vector<std::string> titles;
    // The window starts at index 2. The Contents button goes back to index 0, and Down in the
    // focused list then moves to index 1; the three titles are recorded in that order.
    const TModalResult result = Open(2, [&] {
        EXPECT_EQ(help->TopicIndex(), 2);
        EXPECT_EQ(driver.Find<TListBox>("HelpWindow.Topics")->ItemIndex(), 2);
        titles.push_back(Title());
        driver.Click("HelpWindow.Contents");
        titles.push_back(Title());
        driver.Find<TListBox>("HelpWindow.Topics")->SetFocus();
        driver.PressKey(VK_DOWN);
        titles.push_back(Title());
        EXPECT_EQ(help->TopicIndex(), 1);
        driver.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Экономика"_cp, "Содержание"_cp, "Главное меню"_cp}));
    // A start index past the three topics opens the window at index 0.
    EXPECT_EQ(Open(99,
                   [&] {
                       EXPECT_EQ(help->TopicIndex(), 0);
                       driver.Click("HelpWindow.Close");
                   }),
              mrOk);
}

// Escape closes the window whichever of its controls the player clicked last, the topic's
// text too, which kept the key for itself as a text box that takes Enter does.
TEST_F(HelpFormFixture, EscapeClosesItWhereverTheFocusIs) {
    for (const char* name : {"HelpWindow.Topics", "HelpWindow.TopicText", "HelpWindow.Contents"}) {
        SCOPED_TRACE(name);
        bool focused = false;
        // Each pass clicks one control, checks that the click gave it the focus, then sends
        // Escape.
        const TModalResult result = Open(1, [&] {
            driver.Click(name);
            focused = driver.Find<TWinControl>(name)->Focused();
            driver.PressKey(VK_ESCAPE);
            // If Escape did not close the window, mrCancel ends the loop anyway so the test cannot
            // hang; the result check then fails, since it expects mrOk.
            if (help->ModalResult() == mrNone) help->SetModalResult(mrCancel);
        });
        EXPECT_TRUE(focused);
        EXPECT_EQ(result, mrOk);
    }
}

TEST_F(HelpFormFixture, ParagraphsAreWrappedToTheTextBox) {
    Open(1, [&] {
        TMemo* text = driver.Find<TMemo>("HelpWindow.TopicText");
        TCanvas measure;
        measure.Font.Assign(text->Font());
        const int width = text->EditRect().Width();
        // Every line, measured with the memo's own font, must fit the width of its edit rectangle.
        ASSERT_GT(Lines().Count(), 6);
        for (int i = 0; i < Lines().Count(); ++i)
            EXPECT_LE(measure.TextWidth(Lines()[i]), width) << Lines()[i];
        // The paragraph's words come back whole, in order; the list items keep their lines.
        std::string joined;
        int i = 0;
        // The loop stops at the first empty line, the blank between the paragraph and the list.
        // Joined with single spaces, the lines before it must rebuild the paragraph text up to its
        // first '\n'.
        for (; i < Lines().Count() && !Lines()[i].empty(); ++i)
            joined += (joined.empty() ? "" : " ") + Lines()[i];
        EXPECT_EQ(joined, Topics()[1].Text.substr(0, Topics()[1].Text.find('\n')));
        // Lines[i] is that blank line, so i + 1 is the first list item.
        EXPECT_EQ(Lines()[i + 1], "- Новая игра"_cp);
        EXPECT_EQ(Lines()[Lines().Count() - 1], "- Выход"_cp);

        // The picture is saved to a file and its absolute path printed so the window can be looked
        // at by eye.
        const std::string file = testing_support::ImageFile("help_window.png");
        driver.SaveImage(help, file);
        std::cout << "Help window: " << std::filesystem::absolute(file).string() << std::endl;
        driver.PressKey(VK_ESCAPE);
    });
}

} // namespace
