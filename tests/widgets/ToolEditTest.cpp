// The combo edit and the file-name edit: the button, the click key, reading and writing the
// file name, and browsing with the file dialog answered as a user would.

#include "widgets/ToolEdit.h"

#include "KitTestForms.h"
#include "common/TempDir.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/TestDriver.h"
#include "widgets/KitPictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Each test gets a new shown form holding one TFilenameEdit at (10, 10), 200 by 21. It also gets a
// temporary folder whose files decide the existence checks that reading FileName makes.
struct ToolEditFixture : ::testing::Test {
    // Answers modal dialogs, clicks controls and presses keys. Its WhenModal handlers run while a
    // form of that name is shown modally.
    TTestDriver driver;
    testing_support::TempDir dir;
    // The temporary folder's path with a trailing delimiter, so folder + "plain.txt" forms a full
    // path.
    std::string folder;
    TForm* form = nullptr;
    TFilenameEdit* edit = nullptr;
    // Handlers append to this in the order they fire, so a test can compare the whole sequence at
    // once.
    std::vector<std::string> events;

    // A folder holding "chat log.txt" in a sub-folder with a blank, and "plain.txt".
    void SetUp() override {
        folder = IncludeTrailingPathDelimiter(dir.path().string());
        std::filesystem::create_directories(dir.path() / "my logs");
        // The temporary stream writes and closes at the end of the statement, so the file exists
        // before any test asks for it.
        std::ofstream(dir.path() / "my logs" / "chat log.txt") << "x";
        std::ofstream(dir.path() / "plain.txt") << "x";
        form = MakeKitForm();
        edit = AddControl<TFilenameEdit>(form, "FileEdit", 10, 10, 200, 21);
    }

    // Chooses a typed name in the next file dialog.
    void ChooseInDialog(const std::string& Name) {
        // Name is captured by value because the handler runs later, during a button click. Callers
        // may pass a temporary such as folder + "plain.txt".
        driver.WhenModal("FileDialog", [this, Name](TForm*) {
            driver.Find<TEdit>("FileDialog.FileName")->SetText(Name);
            driver.Click("FileDialog.OK");
        });
    }
};

// A new file-name edit: the button is as wide as the box is high, Alt+Down clicks it, and an open
// dialog lists all files.
TEST_F(ToolEditFixture, Defaults) {
    EXPECT_EQ(edit->Height(), 21);
    EXPECT_EQ(edit->GlyphKind(), gkDefault);
    EXPECT_EQ(edit->ButtonWidth(), 21);
    EXPECT_EQ(edit->ClickKey, ShortCut(VK_DOWN, ssAlt));
    EXPECT_TRUE(edit->DirectInput());
    EXPECT_EQ(edit->DialogKind(), dkOpen);
    EXPECT_EQ(edit->Filter(), "All files (*.*)|*.*");
    EXPECT_EQ(edit->FilterIndex(), 1);
    EXPECT_EQ(edit->DialogTitle(), "Browse");
    // The default glyph is compared with the kit picture by width and by its middle pixel only.
    const TBitmap& glyph = KitPicture("FEDITBMP");
    EXPECT_EQ(edit->Glyph()->Width(), glyph.Width());
    EXPECT_EQ(edit->Glyph()->ScanLine(glyph.Height() / 2)[glyph.Width() / 2],
              glyph.ScanLine(glyph.Height() / 2)[glyph.Width() / 2]);
}

TEST_F(ToolEditFixture, TheButtonSitsInsideTheBorderAndTheTextStopsBeforeIt) {
    const TRect button = FormRect(edit->Button());
    // Left edge 10 + 200 − 2 (border) − 21 (button width) = 187. Top is 10 + 2 = 12, and height 21
    // − 4 = 17, since the border takes two pixels above and below.
    EXPECT_EQ(button, Bounds(10 + 200 - 2 - 21, 12, 21, 17));
    // The text area must end at or before the button, at 200 − 2 − 21 = 177 in the control's own
    // coordinates.
    EXPECT_LE(edit->EditRect().Right, 200 - 2 - 21);
    edit->SetBounds(10, 10, 150, 25);
    // At height 25 the button grows to 25 − 4 = 21 while keeping width 21. It follows the right
    // edge to 10 + 150 − 2 − 21 = 137.
    EXPECT_EQ(FormRect(edit->Button()), Bounds(10 + 150 - 2 - 21, 12, 21, 21));
    // The face's left edge: a shadow line, then a highlight line below the top.
    form->UpdateWindow();
    const TRect now = FormRect(edit->Button());
    TCanvas& c = *form->BackBuffer()->Canvas();
    EXPECT_EQ(c.Pixels(now.Left, now.Top + 5), ColorToRGB(clBtnShadow));
    EXPECT_EQ(c.Pixels(now.Left + 1, now.Top + 5), ColorToRGB(clBtnHighlight));
}

TEST_F(ToolEditFixture, ReadingTheFileName) {
    // One path component of 300 characters, longer than the 256-character one that SetFileName
    // refuses below.
    const std::string longPath = "/" + std::string(300, 'p') + "/chat.txt";
    // A quoted stretch is read whole. Unquoted, reading stops at the first blank unless the whole
    // text names an existing file, so "new log.txt", never created, gives folder + "my". Leading
    // blanks and an empty quoted pair are passed over.
    const struct {
        std::string text, name;
    } cases[] = {
        {"\"" + folder + "my logs/chat log.txt\"", folder + "my logs/chat log.txt"},
        // Unquoted with a blank: the whole text only when that file exists.
        {folder + "my logs/chat log.txt", folder + "my logs/chat log.txt"},
        {folder + "my logs/new log.txt", folder + "my"},
        {"  \"\"chat.txt rest", "chat.txt"},
        {"", ""},
        // A long path is not cut.
        {longPath, longPath},
    };
    for (const auto& c : cases) {
        edit->SetText(c.text);
        // Streaming the text into the failure message names the case that failed.
        EXPECT_EQ(edit->FileName(), c.name) << c.text;
    }
}

TEST_F(ToolEditFixture, WritingTheFileName) {
    int changes = 0;
    // Counts OnChange calls. Each of the three cases below changes the text, so three calls are
    // expected.
    edit->OnChange = [&](TObject*) { ++changes; };
    // A name with a blank is written in double quotes, and one without is written as it is.
    const struct {
        std::string name, text;
    } cases[] = {
        {"/tmp/chat.txt", "/tmp/chat.txt"},
        {"/tmp/my logs/chat.txt", "\"/tmp/my logs/chat.txt\""},
        {"", ""},
    };
    for (const auto& c : cases) {
        edit->SetFileName(c.name);
        EXPECT_EQ(edit->Text(), c.text) << c.name;
    }
    EXPECT_EQ(changes, 3);
    // Quoted on the way in, whole on the way out.
    edit->SetFileName("/tmp/a new folder/chat.txt");
    EXPECT_EQ(edit->FileName(), "/tmp/a new folder/chat.txt");

    // An invalid name raises and leaves the text.
    edit->SetText("kept");
    try {
        // The explicit length keeps the embedded NUL; built from the literal alone the string
        // would end at "bad".
        edit->SetFileName(std::string("bad\0name", 8));
        FAIL() << "accepted";
    } catch (const EComboEditError& e) {
        // 28 characters: the 20 of "Invalid file name - " plus the 8 of the name, NUL included.
        EXPECT_EQ(e.Message, std::string("Invalid file name - bad\0name", 28));
    }
    // A 256-character component is refused on writing, though reading kept the 300-character one
    // whole.
    EXPECT_THROW(edit->SetFileName("/" + std::string(256, 'n')), EComboEditError);
    // A double quote would be read back as the end of a quoted stretch: "a"b c.txt as ab.
    for (const char* quoted : {"a\"b c.txt", "\"/tmp/my logs/chat.txt"})
        EXPECT_THROW(edit->SetFileName(quoted), EComboEditError) << quoted;
    // None of the refused names touched the text set before them.
    EXPECT_EQ(edit->Text(), "kept");
}

TEST_F(ToolEditFixture, BrowseWritesTheChosenFileQuoted) {
    edit->OnButtonClick = [this](TObject*) { events.push_back("button"); };
    // Logs the name the dialog starts from and the action flag as the edit hands it in.
    edit->OnBeforeDialog = [this](TObject*, std::string& name, bool& action) {
        events.push_back("before " + name + (action ? " yes" : " no"));
    };
    edit->OnAfterDialog = [this](TObject*, std::string& name, bool& action) {
        events.push_back("after " + name + (action ? " yes" : " no"));
    };
    // Starts from an existing file without blanks, so the dialog's starting folder and name can be
    // checked.
    edit->SetFileName(folder + "plain.txt");
    std::string startFolder, startName;
    // Runs while the dialog is shown: it records what the edit put into the dialog, then types a
    // name with a blank and confirms.
    driver.WhenModal("FileDialog", [&](TForm*) {
        startFolder = edit->Dialog()->InitialDir;
        startName = edit->Dialog()->FileName;
        driver.Find<TEdit>("FileDialog.FileName")->SetText(folder + "my logs/chat log.txt");
        driver.Click("FileDialog.OK");
    });
    driver.Click(edit->Button());
    EXPECT_EQ(startFolder, folder);
    EXPECT_EQ(startName, folder + "plain.txt");
    const std::string chosen = folder + "my logs/chat log.txt";
    // The chosen name has a blank, so it is written quoted, yet FileName reads it back whole.
    EXPECT_EQ(edit->Text(), "\"" + chosen + "\"");
    EXPECT_EQ(edit->FileName(), chosen);
    // The chosen file's folder becomes the starting folder for the next browse.
    EXPECT_EQ(edit->InitialDir(), folder + "my logs/");
    EXPECT_TRUE(edit->Focused());
    // Order: OnButtonClick, then OnBeforeDialog with the old name, then OnAfterDialog with the
    // chosen name and action true after OK.
    EXPECT_EQ(events, (std::vector<std::string>{"button", "before " + folder + "plain.txt yes",
                                                "after " + chosen + " yes"}));

    // Cancelled: the text stays.
    events.clear();
    driver.WhenModal("FileDialog", [&](TForm*) { driver.Click("FileDialog.Cancel"); });
    driver.Click(edit->Button());
    EXPECT_EQ(edit->Text(), "\"" + chosen + "\"");
    // Cancel reaches OnAfterDialog with action false, and the text is not rewritten.
    EXPECT_EQ(events.back(), "after " + chosen + " no");

    // An empty box keeps the dialog's file name and folder of last time.
    edit->SetText("");
    driver.WhenModal("FileDialog", [&](TForm*) {
        startFolder = edit->Dialog()->InitialDir;
        startName = edit->Dialog()->FileName;
        driver.Click("FileDialog.Cancel");
    });
    driver.Click(edit->Button());
    // With the text empty, the dialog starts from the folder and name left by the last accepted
    // browse.
    EXPECT_EQ(startFolder, folder + "my logs/");
    EXPECT_EQ(startName, chosen);

    // OnBeforeDialog may cancel the dialog or choose the name itself.
    edit->OnBeforeDialog = [&](TObject*, std::string& name, bool& action) {
        name = "/tmp/picked by hand.txt";
        action = false;
    };
    // With action false from OnBeforeDialog, the hand-picked name is not written, so the text
    // stays empty.
    driver.Click(edit->Button());
    EXPECT_EQ(edit->Text(), "");
    // Turning action back to true in OnAfterDialog makes the edit write the name OnBeforeDialog
    // chose, quoted for its blanks.
    edit->OnAfterDialog = [&](TObject*, std::string&, bool& action) { action = true; };
    driver.Click(edit->Button());
    EXPECT_EQ(edit->Text(), "\"/tmp/picked by hand.txt\"");
}

TEST_F(ToolEditFixture, TheClickKeyRunsTheButtonUnlessReadOnly) {
    edit->OnButtonClick = [this](TObject*) { events.push_back("button"); };
    // Action false stops every click from opening a file dialog, so only OnButtonClick is
    // observed.
    edit->OnBeforeDialog = [](TObject*, std::string&, bool& action) { action = false; };
    edit->SetFocus();
    // PressKey reports the key as handled. This is the only press expected to reach the button.
    EXPECT_TRUE(driver.PressKey(VK_DOWN, ssAlt));
    edit->SetReadOnly(true);
    // While read-only, neither the click key nor a mouse click on the button runs it.
    driver.PressKey(VK_DOWN, ssAlt);
    driver.Click(edit->Button());
    edit->SetReadOnly(false);
    // Width 0 hides the button's parent, and the click key stops working with it.
    edit->SetButtonWidth(0);
    EXPECT_FALSE(edit->Button()->Parent()->Visible());
    driver.PressKey(VK_DOWN, ssAlt);
    // One entry: only the first Alt+Down, made while writable and with the button shown, ran the
    // button.
    EXPECT_EQ(events, std::vector<std::string>{"button"});
    // A disabled box disables its button.
    edit->SetEnabled(false);
    EXPECT_FALSE(edit->Button()->Enabled());
    edit->SetEnabled(true);
    EXPECT_TRUE(edit->Button()->Enabled());
}

TEST_F(ToolEditFixture, WithoutDirectInputOnlyTheButtonChangesTheText) {
    // Without direct input, typing is ignored, yet ReadOnly stays false and the dialog may still
    // set the text.
    edit->SetDirectInput(false);
    edit->SetFocus();
    driver.TypeText("abc");
    EXPECT_EQ(edit->Text(), "");
    EXPECT_FALSE(edit->ReadOnly());
    ChooseInDialog(folder + "plain.txt");
    driver.Click(edit->Button());
    EXPECT_EQ(edit->Text(), folder + "plain.txt");
    edit->SetDirectInput(true);
    edit->SetText("");
    driver.TypeText("abc");
    EXPECT_EQ(edit->Text(), "abc");
}

// Settings made on the open dialog must carry over when switching to a save dialog.
TEST_F(ToolEditFixture, ChangingTheDialogKindKeepsItsSettings) {
    edit->SetFilter("Text (*.txt)|*.txt");
    edit->SetFilterIndex(1);
    edit->SetDialogTitle("Обзор"_cp);
    edit->SetDefaultExt("txt");
    edit->SetInitialDir(folder);
    edit->SetDialogKind(dkSave);
    // The edit replaces its dialog object with a TSaveDialog, so the kind is checked by dynamic
    // type.
    EXPECT_NE(dynamic_cast<TSaveDialog*>(edit->Dialog()), nullptr);
    EXPECT_EQ(edit->Filter(), "Text (*.txt)|*.txt");
    EXPECT_EQ(edit->DialogTitle(), "Обзор"_cp);
    EXPECT_EQ(edit->DefaultExt(), "txt");
    EXPECT_EQ(edit->InitialDir(), folder);
    std::string caption;
    driver.WhenModal("FileDialog", [&](TForm* f) {
        caption = f->Caption();
        driver.Click("FileDialog.Cancel");
    });
    driver.Click(edit->Button());
    // The title reaches the shown dialog as its caption.
    EXPECT_EQ(caption, "Обзор"_cp);
}

TEST_F(ToolEditFixture, GlyphKinds) {
    // A plain combo edit, unlike the file-name edit, starts with a custom, empty glyph.
    auto* combo = AddControl<TCustomComboEdit>(form, "Combo", 10, 50, 120, 21);
    EXPECT_EQ(combo->GlyphKind(), gkCustom);
    EXPECT_TRUE(combo->Glyph()->Empty());
    combo->SetGlyphKind(gkEllipsis);
    // The built-in glyphs are told apart by width: 10 for the ellipsis, 7 for the drop-down arrow.
    EXPECT_EQ(combo->Glyph()->Width(), 10);
    combo->SetGlyphKind(gkDropDown);
    EXPECT_EQ(combo->Glyph()->Width(), 7);
    TBitmap own(5, 5);
    // Setting a glyph by hand switches the kind back to custom.
    combo->SetGlyph(own);
    EXPECT_EQ(combo->GlyphKind(), gkCustom);
    EXPECT_EQ(combo->Glyph()->Width(), 5);
}

} // namespace
