// Edit boxes, memos and rich edits driven through the keyboard and the mouse.

#include "platform/ui/Edit.h"
#include "ControlTestKit.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Memo.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

struct EditFixture : ::testing::Test {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    TEdit* edit = AddControl<TEdit>(form, "Edit", 10, 10, 150, 21);
    TEdit* other = AddControl<TEdit>(form, "Other", 10, 40, 150, 21);
    int changes = 0;
    void SetUp() override {
        edit->OnChange = [this](TObject*) { ++changes; };
        form->Show();
        edit->SetFocus();
    }
};

TEST_F(EditFixture, TypingEditingAndOnChange) {
    driver.TypeText("Hello");
    EXPECT_EQ(edit->Text(), "Hello");
    EXPECT_EQ(changes, 5);
    EXPECT_TRUE(edit->Modified);
    EXPECT_EQ(edit->SelStart(), 5);

    driver.PressKey(VK_LEFT);
    driver.PressKey(VK_LEFT, ssShift);
    EXPECT_EQ(edit->SelStart(), 3);
    EXPECT_EQ(edit->SelLength(), 1);
    EXPECT_EQ(edit->SelText(), "l");
    driver.TypeText("L");
    EXPECT_EQ(edit->Text(), "HelLo");

    driver.PressKey(VK_HOME);
    driver.PressKey(VK_DELETE);
    driver.PressKey(VK_END);
    driver.PressKey(VK_BACK);
    EXPECT_EQ(edit->Text(), "elL");

    // Ctrl+Left/Right jump by words; Up and Down act as Left and Right on one line.
    edit->SetText("one two three");
    EXPECT_EQ(edit->SelStart(), 0);
    driver.PressKey(VK_RIGHT, ssCtrl);
    EXPECT_EQ(edit->CaretPos(), 4);
    driver.PressKey(VK_RIGHT, ssCtrl | ssShift);
    EXPECT_EQ(edit->SelText(), "two ");
    driver.PressKey(VK_DOWN);
    EXPECT_EQ(edit->CaretPos(), 9);

    // A text set to what it holds changes nothing and runs no OnChange.
    changes = 0;
    edit->SetText("one two three");
    EXPECT_EQ(changes, 0);
}

TEST_F(EditFixture, OnChangeSeesWhetherTheUserChangedTheText) {
    std::vector<bool> seen;
    edit->OnChange = [&](TObject*) { seen.push_back(edit->Modified); };
    edit->SetText("code");
    edit->Modified = false;
    edit->SetText("more code");
    driver.TypeText("x");
    driver.PressKey(VK_BACK);
    EXPECT_EQ(seen, (std::vector<bool>{false, false, true, true}));
}

TEST_F(EditFixture, ClipboardKeysReadOnlyAndMaxLength) {
    driver.TypeText("abcdef");
    driver.PressKey('A', ssCtrl);
    EXPECT_EQ(edit->SelLength(), 6);
    driver.PressKey('C', ssCtrl);
    EXPECT_EQ(Clipboard().AsText(), "abcdef");
    driver.PressKey(VK_HOME);
    driver.PressKey(VK_RIGHT, ssShift);
    driver.PressKey('X', ssCtrl);
    EXPECT_EQ(edit->Text(), "bcdef");
    EXPECT_EQ(Clipboard().AsText(), "a");
    driver.PressKey(VK_END);
    driver.PressKey(VK_INSERT, ssShift);
    EXPECT_EQ(edit->Text(), "bcdefa");

    // Pasting several lines into one line keeps the first.
    Clipboard().SetAsText("xy\r\nz");
    driver.PressKey('V', ssCtrl);
    EXPECT_EQ(edit->Text(), "bcdefaxy");

    // MaxLength limits typing and pasting, never code.
    edit->SetMaxLength(9);
    driver.TypeText("123");
    EXPECT_EQ(edit->Text(), "bcdefaxy1");
    edit->SetText("0123456789AB");
    EXPECT_EQ(edit->Text(), "0123456789AB");

    // Read-only: keys move and copy but change nothing.
    edit->SetReadOnly(true);
    changes = 0;
    driver.TypeText("q");
    driver.PressKey(VK_BACK);
    driver.PressKey(VK_DELETE);
    driver.PressKey('V', ssCtrl);
    EXPECT_EQ(edit->Text(), "0123456789AB");
    EXPECT_EQ(changes, 0);

    // A password box shows its character and never gives its text to the clipboard.
    edit->SetReadOnly(false);
    edit->SetPasswordChar('*');
    Clipboard().SetAsText("before");
    edit->SelectAll();
    driver.PressKey('C', ssCtrl);
    EXPECT_EQ(Clipboard().AsText(), "before");
}

TEST_F(EditFixture, TextCopiedInOneBoxIsPastedIntoAnother) {
    driver.TypeText("Привет, мир"_cp);
    driver.PressKey(VK_LEFT, ssCtrl | ssShift);
    driver.PressKey('C', ssCtrl);
    driver.Click(other);
    driver.PressKey(VK_END);
    driver.PressKey('V', ssCtrl);
    driver.PressKey(VK_INSERT, ssShift);
    EXPECT_EQ(other->Text(), "мирмир"_cp);
    EXPECT_EQ(edit->Text(), "Привет, мир"_cp);
}

TEST_F(EditFixture, AutoSelectOnTabNotOnClickAndMousePlacesTheCaret) {
    edit->SetText("first");
    other->SetText("second");
    driver.PressKey(VK_TAB);
    ASSERT_TRUE(other->Focused());
    EXPECT_EQ(other->SelLength(), 6);

    // A click puts the caret where it lands: left of the middle of a character goes before it.
    driver.Click(edit);
    EXPECT_EQ(edit->SelLength(), 0);
    const TRect r = edit->EditRect();
    driver.MouseDown(edit, r.Left, r.Top + 2);
    driver.MouseUp(edit, r.Left, r.Top + 2);
    EXPECT_EQ(edit->CaretPos(), 0);
    driver.MouseDown(edit, r.Right - 2, r.Top + 2);
    driver.MouseUp(edit, r.Right - 2, r.Top + 2);
    EXPECT_EQ(edit->CaretPos(), 5);

    // A drag selects; a double click selects the word.
    driver.MouseDown(edit, r.Left, r.Top + 2);
    driver.MouseMove(edit, r.Right - 2, r.Top + 2);
    driver.MouseUp(edit, r.Right - 2, r.Top + 2);
    EXPECT_EQ(edit->SelText(), "first");
    edit->SetText("ab cd");
    driver.DoubleClick(edit);
    EXPECT_EQ(edit->SelText(), "cd");
}

TEST(MemoTest, LinesFollowTheTextAndKeysMoveBetweenLines) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* memo = AddControl<TMemo>(form, "Memo", 10, 10, 200, 100);
    form->Show();
    memo->SetFocus();

    // Adding to an empty memo ends every line with a break; the count ignores the last one.
    memo->Lines().Add("alpha");
    memo->Lines().Add("beta");
    EXPECT_EQ(memo->Text(), "alpha\r\nbeta\r\n");
    EXPECT_EQ(memo->Lines().Count(), 2);
    memo->SetText("one\r\ntwo");
    EXPECT_EQ(memo->Lines().Count(), 2);
    memo->Lines().Add("three");
    EXPECT_EQ(memo->Text(), "one\r\ntwo\r\nthree");
    memo->Lines().Insert(0, "zero");
    memo->Lines().Delete(2);
    EXPECT_EQ(memo->Text(), "zero\r\none\r\nthree");
    EXPECT_THROW(memo->Lines().Delete(3), EListError);

    // Enter types a break; Up and Down keep the column; Ctrl+End goes to the end.
    memo->SetText("");
    driver.TypeText("ab");
    driver.PressKey(VK_RETURN);
    driver.TypeText("cdef");
    EXPECT_EQ(memo->Lines()[1], "cdef");
    driver.PressKey(VK_UP);
    EXPECT_EQ(memo->CaretPos(), 2);
    driver.PressKey(VK_DOWN);
    EXPECT_EQ(memo->CaretPos(), 8);
    driver.PressKey(VK_HOME);
    driver.PressKey(VK_LEFT);
    EXPECT_EQ(memo->CaretPos(), 2);
    driver.PressKey(VK_RIGHT);
    EXPECT_EQ(memo->CaretPos(), 4);
    driver.PressKey(VK_BACK);
    EXPECT_EQ(memo->Text(), "abcdef");
    driver.PressKey(VK_HOME, ssCtrl);
    driver.PressKey(VK_END, ssCtrl | ssShift);
    EXPECT_EQ(memo->SelLength(), 6);

    // Without WantReturns Enter goes to the form (here: nothing takes it).
    memo->WantReturns = false;
    driver.PressKey(VK_RETURN);
    EXPECT_EQ(memo->Text(), "abcdef");
}

TEST(MemoTest, ScrollsToTheLastLineAndShowsItsScrollBar) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* memo = AddControl<TMemo>(form, "Memo", 10, 10, 200, 60);
    form->Show();
    for (int i = 0; i < 20; ++i)
        memo->Lines().Add("line " + std::to_string(i));
    const int visible = memo->VisibleLineCount();
    ASSERT_GT(visible, 1);
    ASSERT_LT(visible, 20);
    memo->ScrollToBottom();
    // The break after the last line makes an empty line 21.
    EXPECT_EQ(memo->TopLine(), 21 - visible);
    EXPECT_EQ(memo->EditRect().Right, 200 - 3);
    memo->SetScrollBars(ssVertical);
    // The bar sits inside the border and the text ends where it starts.
    EXPECT_EQ(memo->EditRect().Right, 200 - 2 - ScrollBarSize);
}

// The laid-out lines of a memo, for the tests.
class TProbeMemo : public TMemo {
  public:
    using TMemo::TMemo;
    std::vector<std::string> Shown() const {
        std::vector<std::string> lines;
        for (int i = 0; i < LineCount(); ++i)
            lines.push_back(Text().substr(size_t(LineStart(i)), size_t(LineLength(i))));
        return lines;
    }
    int Width(const std::string& S) {
        TCanvas measure;
        measure.Font.Assign(Font());
        return measure.TextWidth(S);
    }
};

TEST(MemoTest, LongLinesWrapAfterTheLastWordThatFits) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* memo = AddControl<TProbeMemo>(form, "Memo", 10, 10, 120, 100);
    form->Show();
    const std::string sentence = "one two three four five six seven eight nine ten eleven";
    memo->SetText(sentence + "\r\nshort");
    EXPECT_EQ(memo->Lines().Count(), 2);
    const std::vector<std::string> shown = memo->Shown();
    ASSERT_GT(shown.size(), 3u);
    EXPECT_EQ(shown.back(), "short");
    // The sentence's pieces, "short" aside: each but its last ends with the blank it broke
    // at, fits the box without it, and could not have taken the next word.
    std::string joined;
    for (size_t i = 0; i + 1 < shown.size(); ++i) {
        const std::string& line = shown[i];
        joined += line;
        if (i + 2 == shown.size()) break;
        ASSERT_EQ(line.back(), ' ') << line;
        EXPECT_LE(memo->Width(line.substr(0, line.size() - 1)), memo->EditRect().Width());
        const std::string next = shown[i + 1].substr(0, shown[i + 1].find(' '));
        EXPECT_GT(memo->Width(line + next), memo->EditRect().Width()) << line;
    }
    EXPECT_EQ(joined, sentence);

    // A word wider than the box is cut where it fills a line.
    memo->SetText(std::string(60, 'W'));
    const std::vector<std::string> cut = memo->Shown();
    ASSERT_GT(cut.size(), 1u);
    for (const std::string& line : cut) {
        EXPECT_FALSE(line.empty());
        EXPECT_LE(memo->Width(line), memo->EditRect().Width());
    }

    // A wider box or no WordWrap needs fewer lines.
    memo->SetText(sentence);
    const size_t narrow = memo->Shown().size();
    memo->SetWidth(400);
    EXPECT_LT(memo->Shown().size(), narrow);
    memo->SetWidth(120);
    EXPECT_EQ(memo->Shown().size(), narrow);
    memo->SetWordWrap(false);
    EXPECT_EQ(memo->Shown().size(), 1u);
}

TEST(MemoTest, TheKeysWalkAndEditTheWrappedLines) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* memo = AddControl<TProbeMemo>(form, "Memo", 10, 10, 120, 100);
    form->Show();
    memo->SetFocus();
    memo->SetText("one two three four five six seven eight nine ten");
    const std::vector<std::string> shown = memo->Shown();
    ASSERT_GT(shown.size(), 1u);
    const int second = int(shown[0].size());
    // Down goes to the second laid-out line, Home to its start, Left back over the blank.
    driver.PressKey(VK_DOWN);
    EXPECT_GE(memo->CaretPos(), second);
    driver.PressKey(VK_HOME);
    EXPECT_EQ(memo->CaretPos(), second);
    driver.PressKey(VK_LEFT);
    EXPECT_EQ(memo->CaretPos(), second - 1);
    driver.PressKey(VK_RIGHT);
    EXPECT_EQ(memo->CaretPos(), second);
    // Backspace there takes the blank away and the words flow back.
    driver.PressKey(VK_BACK);
    EXPECT_EQ(memo->Text().size(), 47u);
    EXPECT_EQ(memo->CaretPos(), second - 1);
    EXPECT_EQ(memo->Lines().Count(), 1);
}

// A memo or rich edit that shows its laid-out lines and counts the characters it measures.
template <class Base>
class TLayoutProbe : public Base {
  public:
    using Base::Base;
    using Layout = std::vector<std::pair<int, int>>;
    Layout Laid() const {
        Layout lines;
        for (int i = 0; i < this->LineCount(); ++i)
            lines.emplace_back(this->LineStart(i), this->LineLength(i));
        return lines;
    }
    // The lines as the whole text laid out afresh makes them.
    Layout Whole() {
        this->Relayout();
        return Laid();
    }
    size_t measured = 0;

  protected:
    void CharWidths(int Start, int Count, std::vector<int>& Widths) override {
        measured += size_t(std::max(Count, 0));
        Base::CharWidths(Start, Count, Widths);
    }
};

TEST(MemoTest, AChangeLeavesTheLinesAWholeLayoutMakes) {
    // Random replacements anywhere (across line breaks, inside a CR LF, words wider than the
    // box, at both ends), in a memo and in a rich edit whose bold text is wider.
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* memo = AddControl<TLayoutProbe<TMemo>>(form, "Memo", 10, 10, 90, 100);
    auto* rich = AddControl<TLayoutProbe<TRichEdit>>(form, "Rich", 110, 10, 90, 100);
    form->Show();
    std::mt19937 random(7);
    const auto pick = [&](int Below) { return int(random() % uint32_t(std::max(Below, 1))); };
    const std::string letters = "ab  WWWW\r\n\n";
    for (int step = 0; step < 3000; ++step) {
        for (TCustomMemo* edit :
             {static_cast<TCustomMemo*>(memo), static_cast<TCustomMemo*>(rich)}) {
            const int size = int(edit->Text().size());
            std::string insert(size_t(pick(size < 200 ? 30 : 8)), ' ');
            for (char& c : insert)
                c = letters[size_t(pick(int(letters.size())))];
            edit->SetSelStart(pick(size + 1));
            edit->SetSelLength(pick(size < 200 ? 10 : 40));
            if (edit == rich) rich->SelAttributes().SetStyle(pick(2) ? fsBold : 0);
            edit->SetSelText(insert);
            const std::string& t = edit->Text();
            int lines = 0;
            for (size_t i = 0; i < t.size(); ++i)
                lines += t[i] == '\n';
            lines += !t.empty() && t.back() != '\n';
            ASSERT_EQ(edit->Lines().Count(), lines) << "step " << step;
        }
        const auto memoLines = memo->Laid();
        ASSERT_EQ(memoLines, memo->Whole()) << "step " << step << " text " << memo->Text();
        const auto richLines = rich->Laid();
        ASSERT_EQ(richLines, rich->Whole()) << "step " << step << " text " << rich->Text();
    }
}

TEST(MemoTest, AddingALineAndDroppingTheOldestMeasureThatLineAlone) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* rich = AddControl<TLayoutProbe<TRichEdit>>(form, "Rich", 10, 10, 200, 100);
    form->Show();
    std::string line;
    for (int i = 0; line.size() < 5000; ++i)
        line += "word" + std::to_string(i) + " ";
    for (int i = 0; i < 20; ++i)
        rich->Lines().Add(line);
    rich->measured = 0;
    rich->Lines().Add("short line");
    rich->Lines().Delete(0);
    EXPECT_LE(rich->measured, std::string("short line").size());
    EXPECT_EQ(rich->Lines().Count(), 20);
}

TEST(RichEditTest, AttributesFollowTheirCharactersThroughEveryChange) {
    // Lines added in their colours, the oldest dropped, ranges recoloured: every character
    // keeps what a plain list of the characters' attributes says.
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* rich = AddControl<TRichEdit>(form, "Rich", 10, 10, 250, 150);
    form->Show();
    std::vector<TCharAttributes> model;
    std::mt19937 random(11);
    const TColor colours[] = {clRed, clGreen, clBlue};
    for (int step = 0; step < 400; ++step) {
        const TCharAttributes a{colours[random() % 3], TFontStyles(random() % 2 ? fsBold : 0)};
        switch (random() % 3) {
        case 0: {
            rich->SetSelStart(int(rich->Text().size()));
            rich->SelAttributes().SetColor(a.Color);
            rich->SelAttributes().SetStyle(a.Style);
            const size_t before = rich->Text().size();
            rich->Lines().Add(std::string(random() % 12, 'x'));
            model.insert(model.end(), rich->Text().size() - before, a);
            break;
        }
        case 1:
            if (rich->Lines().Count() > 0) {
                const size_t before = rich->Text().size();
                rich->Lines().Delete(0);
                model.erase(model.begin(),
                            model.begin() + std::ptrdiff_t(before - rich->Text().size()));
            }
            break;
        default: {
            const int size = int(rich->Text().size());
            if (size == 0) break;
            const int start = int(random() % uint32_t(size));
            const int length = 1 + int(random() % uint32_t(size - start));
            rich->SetSelStart(start);
            rich->SetSelLength(length);
            rich->SelAttributes().SetColor(a.Color);
            // The selection never ends between a CR and its LF; all of it takes the colour
            // with the style of its first character.
            const TCharAttributes set{a.Color, model[size_t(rich->SelStart())].Style};
            for (int i = rich->SelStart(); i < rich->SelStart() + rich->SelLength(); ++i)
                model[size_t(i)] = set;
            break;
        }
        }
        ASSERT_EQ(model.size(), rich->Text().size());
        for (size_t i = 0; i < model.size(); ++i)
            ASSERT_EQ(rich->CharAttributes(int(i)), model[i]) << "step " << step << " at " << i;
    }
}

TEST(RichEditTest, LinesKeepTheColourAndStyleSetAtTheCaret) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* rich = AddControl<TRichEdit>(form, "Rich", 10, 10, 250, 150);
    rich->SetReadOnly(true);
    form->Show();

    auto addLine = [&](const std::string& Line, TColor Color, bool Bold) {
        rich->SetSelStart(int(rich->Text().size()));
        rich->SelAttributes().SetColor(Color);
        rich->SelAttributes().SetStyle(Bold ? fsBold : 0);
        rich->Lines().Add(Line);
    };
    addLine("red", clRed, false);
    addLine("green bold", clGreen, true);
    addLine("blue", clBlue, false);
    ASSERT_EQ(rich->Lines().Count(), 3);
    EXPECT_EQ(rich->CharAttributes(0).Color, clRed);
    EXPECT_EQ(rich->CharAttributes(5).Color, clGreen);
    EXPECT_EQ(rich->CharAttributes(5).Style, fsBold);
    EXPECT_EQ(rich->CharAttributes(17).Color, clBlue);
    EXPECT_EQ(rich->CharAttributes(17).Style, 0);

    // Deleting the oldest line moves the attributes with the text.
    rich->Lines().Delete(0);
    EXPECT_EQ(rich->Lines()[0], "green bold");
    EXPECT_EQ(rich->CharAttributes(0).Color, clGreen);

    // A selection's attributes change those characters only.
    rich->SetSelStart(0);
    rich->SetSelLength(5);
    EXPECT_EQ(rich->SelAttributes().Color(), clGreen);
    rich->SelAttributes().SetColor(clPurple);
    EXPECT_EQ(rich->CharAttributes(4).Color, clPurple);
    EXPECT_EQ(rich->CharAttributes(5).Color, clGreen);

    // Text set whole takes the font again.
    rich->Font().SetColor(clBlack);
    rich->Clear();
    rich->Lines().Add("plain");
    EXPECT_EQ(rich->CharAttributes(0).Color, clBlack);
    EXPECT_EQ(rich->CharAttributes(0).Style, 0);
}

TEST(RichEditTest, EachLineIsPaintedInItsColour) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* rich = AddControl<TRichEdit>(form, "Rich", 0, 0, 200, 80);
    rich->SetBorderStyle(bsNone);
    form->Show();
    rich->SelAttributes().SetColor(clRed);
    rich->Lines().Add("WWWW");
    rich->SelAttributes().SetColor(clBlue);
    rich->Lines().Add("WWWW");
    form->UpdateWindow();
    const TRect r = rich->EditRect();
    auto countColour = [&](int Top, int Bottom, TColor Colour) {
        return CountColour(form, Rect(r.Left, Top, r.Left + 40, Bottom), Colour, 95);
    };
    TCanvas measure;
    measure.Font.Assign(rich->Font());
    const int h = measure.TextHeight("Wy");
    ASSERT_GT(h, 0);
    EXPECT_GT(countColour(r.Top, r.Top + h, clRed), 10);
    EXPECT_EQ(countColour(r.Top, r.Top + h, clBlue), 0);
    EXPECT_GT(countColour(r.Top + h, r.Top + 2 * h, clBlue), 10);
    EXPECT_EQ(countColour(r.Top + h, r.Top + 2 * h, clRed), 0);
}

} // namespace
