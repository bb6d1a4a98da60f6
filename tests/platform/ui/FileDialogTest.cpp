// The file dialogs driven as a user would: choosing, cancelling, folders, filters, and the
// overwrite and must-exist checks.

#include "common/TempDir.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileDialogForm.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Each test gets its own driver and temporary folder. The field folder holds that folder's path
// with a trailing delimiter, so every expected path is written as folder + name.
struct FileDialogFixture : ::testing::Test {
    TTestDriver driver;
    testing_support::TempDir dir;
    std::string folder;

    // a.txt, b.TXT, c.log, a hidden file, and the folders sub (holding inner.txt) and
    // Отчёты.
    void SetUp() override {
        // The hidden file's name starts with a dot. create_directories makes the sub folder needed
        // by sub/inner.txt, and it does nothing for the other names, whose parent is the temporary
        // folder itself.
        for (const char* name : {"a.txt", "b.TXT", "c.log", ".hidden.txt", "sub/inner.txt"}) {
            std::filesystem::create_directories((dir.path() / name).parent_path());
            // The temporary stream writes one byte and closes at the end of the statement, so each
            // file exists before any dialog lists the folder.
            std::ofstream(dir.path() / name) << "x";
        }
        // The folder is made from a UTF-8 literal, while the tests expect its listed and typed
        // name in the _cp form, so the dialog must convert between the two.
        std::filesystem::create_directory(dir.path() / "Отчёты");
        // With the trailing delimiter in place, for example, folder + "a.txt" is the full path the
        // dialog should return.
        folder = IncludeTrailingPathDelimiter(dir.path().string());
    }

    void Prepare(TOpenDialog& d) {
        // There are three filters: index 1 matches *.txt, index 2 matches *.log and *.txt, and
        // index 3 matches everything. FilterIndex counts from 1, as the first test expects 1 for
        // the first filter.
        d.Filter = "Text (*.txt)|*.txt|Logs and text|*.log;*.txt|All files (*.*)|*.*";
        d.InitialDir = folder;
    }

    // Reads the file list as it is shown at the moment of the call, so it is only useful inside a
    // WhenModal callback while the window is open.
    std::vector<std::string> Listed() {
        std::vector<std::string> items;
        TStrings& list = driver.Find<TListBox>("FileDialog.FileList")->Items();
        for (int i = 0; i < list.Count(); ++i)
            items.push_back(list[i]);
        return items;
    }
    // Sets the name box text directly instead of sending keystrokes, so selection and focus play
    // no part.
    void Type(const std::string& name) { driver.Find<TEdit>("FileDialog.FileName")->SetText(name); }
};

TEST_F(FileDialogFixture, TypedNameIsChosenWithTheDefaultExtension) {
    TOpenDialog d(nullptr);
    Prepare(d);
    // DefaultExt is given without a dot, and typing "a" yields a.txt.
    d.DefaultExt = "txt";
    d.Title = "Pick";
    std::vector<std::string> listed;
    // The callback runs once the modal FileDialog is shown, inside d.Execute() below. Its checks
    // therefore see the live window, and `listed` carries the listing out to the check after
    // Execute.
    driver.WhenModal("FileDialog", [&](TForm* f) {
        EXPECT_EQ(f->Caption(), "Pick");
        listed = Listed();
        Type("a");
        driver.Click("FileDialog.OK");
    });
    EXPECT_TRUE(d.Execute());
    EXPECT_EQ(d.FileName, folder + "a.txt");
    // The filter is never changed, so FilterIndex stays at the first filter.
    EXPECT_EQ(d.FilterIndex, 1);
    // Folders first in brackets, then the files of the filter; hidden names are left out.
    EXPECT_EQ(listed,
              (std::vector<std::string>{"[sub]", "[" + "Отчёты"_cp + "]", "a.txt", "b.TXT"}));
}

TEST_F(FileDialogFixture, SavingAddsTheDefaultExtensionUnlessTheFilterNamesTheNamesOwn) {
    TSaveDialog d(nullptr);
    d.InitialDir = folder;
    // The second filter lists its patterns separated by "; " with a space and an upper-case
    // extension. Even so, map.bmp and map.png stay as typed, so the patterns are trimmed and
    // matched without regard to case.
    d.Filter = "Saved games (*.tav)|*.tav|Pictures|*.bmp; *.PNG|All files (*.*)|*.*";
    d.DefaultExt = "tav";
    // Traced cases: "v1.2" gains .tav because .2 is named by no filter; "old.tav.bak" ends in
    // .bak, so .tav is still added; "GAME.Tav" ends in .tav, ignoring case, so it is kept.
    const struct {
        std::string typed, saved;
    } cases[] = {
        {"game", "game.tav"},     {"Св. Ольга"_cp, "Св. Ольга.tav"_cp}, // dots of the name's own
        {"v1.2", "v1.2.tav"},     {"game.tav", "game.tav"},
        {"GAME.Tav", "GAME.Tav"}, {"old.tav.bak", "old.tav.bak.tav"},
        {"map.bmp", "map.bmp"}, // named by another filter of the list
        {"map.png", "map.png"},   {"notes.txt", "notes.txt.tav"}, // "*.*" names no extension
    };
    // A new callback is registered before each Execute and captures the current case by reference.
    for (const auto& c : cases) {
        driver.WhenModal("FileDialog", [&](TForm*) {
            Type(c.typed);
            driver.Click("FileDialog.OK");
        });
        // Streaming the typed name labels the failing case in the test output.
        EXPECT_TRUE(d.Execute()) << c.typed;
        EXPECT_EQ(d.FileName, folder + c.saved) << c.typed;
    }
    // Without a default extension a name is taken as typed.
    d.DefaultExt.clear();
    driver.WhenModal("FileDialog", [&](TForm*) {
        Type("Св. Ольга"_cp);
        driver.Click("FileDialog.OK");
    });
    EXPECT_TRUE(d.Execute());
    // With DefaultExt empty, the dot-containing name gets nothing added.
    EXPECT_EQ(d.FileName, folder + "Св. Ольга"_cp);
}

TEST_F(FileDialogFixture, OpeningTakesAnExistingFileUnderTheTypedName) {
    // "plain" has no extension and exists as typed, so the dialog must choose it even though
    // DefaultExt is set, rather than choosing plain.txt.
    std::ofstream(dir.path() / "plain") << "x";
    // The file on disk carries the UTF-8 form of the name, while the dialog receives the _cp form.
    std::ofstream(dir.path() / Cp1251ToUtf8("Св. Ольга.txt"_cp)) << "x";
    TOpenDialog d(nullptr);
    Prepare(d);
    d.DefaultExt = "txt";
    d.Options |= ofFileMustExist;
    // "plain" exists as typed, and the second name exists only with .txt, so the expected path
    // appends ".txt" for that one alone.
    for (const std::string& typed : {std::string("plain"), "Св. Ольга"_cp}) {
        driver.WhenModal("FileDialog", [&](TForm*) {
            Type(typed);
            driver.Click("FileDialog.OK");
        });
        EXPECT_TRUE(d.Execute()) << typed;
        EXPECT_EQ(d.FileName, folder + (typed == "plain" ? typed : typed + ".txt"));
    }
}

TEST_F(FileDialogFixture, TheProposedNameIsSelectedSoThatTypingReplacesIt) {
    TSaveDialog d(nullptr);
    d.InitialDir = folder;
    d.Filter = "Saved games (*.tav)|*.tav";
    d.DefaultExt = "tav";
    // One proposal is non-empty and one is empty; both must end as mine.tav. So the name box has
    // the focus on opening, and typed text replaces the proposal instead of being appended to it.
    for (const std::string& proposed : {"Ruler_7"_cp, ""_cp}) {
        d.FileName = proposed;
        driver.WhenModal("FileDialog", [&](TForm*) {
            // TypeText sends keystrokes, unlike Type, which is why the initial selection matters
            // here.
            driver.TypeText("mine");
            // Enter accepts the name as clicking OK does.
            driver.PressKey(VK_RETURN);
        });
        EXPECT_TRUE(d.Execute()) << proposed;
        EXPECT_EQ(d.FileName, folder + "mine.tav") << proposed;
    }
}

TEST_F(FileDialogFixture, CancelLeavesTheNameAlone) {
    TOpenDialog d(nullptr);
    Prepare(d);
    d.FileName = "before.txt";
    driver.WhenModal("FileDialog", [&](TForm*) {
        Type("a.txt");
        // Cancel comes after a name was typed, so the typed a.txt must not reach FileName.
        driver.Click("FileDialog.Cancel");
    });
    EXPECT_FALSE(d.Execute());
    // The second round cancels with Escape instead of the button, and FileName is checked once
    // after both rounds.
    driver.WhenModal("FileDialog", [&](TForm*) { driver.PressKey(VK_ESCAPE); });
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.FileName, "before.txt");
}

TEST_F(FileDialogFixture, EscapeCancelsWhicheverControlHasTheFocus) {
    TOpenDialog open(nullptr);
    TSaveDialog save(nullptr);
    // The save dialog is used through a TOpenDialog pointer, so one loop body drives both dialogs.
    for (TOpenDialog* d : {&open, static_cast<TOpenDialog*>(&save)}) {
        Prepare(*d);
        d->FileName = "before.txt";
        // Each control is found as "FileDialog." plus its name. Focus moves there after typing,
        // and Escape must cancel from every one of them.
        for (const char* control : {"FileName", "FileList", "Filter", "Up", "OK", "Cancel"}) {
            driver.WhenModal("FileDialog", [&](TForm*) {
                Type("a.txt");
                driver.Find<TWinControl>(std::string("FileDialog.") + control)->SetFocus();
                driver.PressKey(VK_ESCAPE);
            });
            EXPECT_FALSE(d->Execute()) << control;
            EXPECT_EQ(d->FileName, "before.txt") << control;
        }
        // With the filter's list open, the first Escape closes the list, the second the window.
        driver.WhenModal("FileDialog", [&](TForm* f) {
            auto* filter = driver.Find<TComboBox>("FileDialog.Filter");
            filter->SetFocus();
            // Opens the filter's drop-down directly before the key is sent.
            filter->SetDroppedDown(true);
            driver.PressKey(VK_ESCAPE);
            EXPECT_FALSE(filter->DroppedDown());
            EXPECT_TRUE(f->Visible());
            driver.PressKey(VK_ESCAPE);
        });
        // The second Escape closed the window, so Execute reports a cancel.
        EXPECT_FALSE(d->Execute());
    }
}

TEST_F(FileDialogFixture, FoldersAreOpenedFromTheListTheNameAndUp) {
    TOpenDialog d(nullptr);
    Prepare(d);
    // `seen` collects the listings of sub, which holds only inner.txt, and of Отчёты, which is
    // empty.
    std::vector<std::vector<std::string>> seen;
    driver.WhenModal("FileDialog", [&](TForm* f) {
        auto* form = static_cast<TFileDialogForm*>(f);
        auto* list = driver.Find<TListBox>("FileDialog.FileList");
        // Enter on a selected folder opens it.
        list->SetFocus();
        // Item 0 is [sub], the first entry in the starting folder's listing.
        list->SetItemIndex(0);
        driver.PressKey(VK_RETURN);
        // The expected folder is built with "/" and ends with it.
        EXPECT_EQ(form->Folder(), folder + "sub/");
        seen.push_back(Listed());
        // Up returns from sub to the starting folder.
        driver.Click("FileDialog.Up");
        EXPECT_EQ(form->Folder(), folder);
        // A typed folder name opens it too.
        Type("Отчёты"_cp);
        driver.Click("FileDialog.OK");
        EXPECT_EQ(form->Folder(), folder + "Отчёты/"_cp);
        // After a typed folder name is opened, the name box is cleared.
        EXPECT_EQ(driver.Find<TEdit>("FileDialog.FileName")->Text(), "");
        seen.push_back(Listed());
        // OpenFolder is called directly, without a trailing "/", to go back into sub for the key
        // test.
        form->OpenFolder(folder + "sub");
        // Picking a file with the keys fills in its name; Enter then takes it.
        list->SetFocus();
        // Down moves the selection onto inner.txt, the only entry in sub, and copies its name to
        // the box.
        driver.PressKey(VK_DOWN);
        EXPECT_EQ(driver.Find<TEdit>("FileDialog.FileName")->Text(), "inner.txt");
        driver.PressKey(VK_RETURN);
    });
    EXPECT_TRUE(d.Execute());
    EXPECT_EQ(d.FileName, folder + "sub/inner.txt");
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"inner.txt"}, {}}));
}

TEST_F(FileDialogFixture, DoubleClicksOpenFoldersAndChooseFiles) {
    TOpenDialog d(nullptr);
    Prepare(d);
    driver.WhenModal("FileDialog", [&](TForm* f) {
        auto* form = static_cast<TFileDialogForm*>(f);
        auto* list = driver.Find<TListBox>("FileDialog.FileList");
        // A double click is sent as two press-release pairs at one point, and only the second
        // press passes true as the last argument.
        auto doubleClick = [&](int index) {
            const TRect r = list->ItemRect(index);
            // The point 5 right of and 2 below the item's top-left corner lies inside the item. It
            // is converted from list to screen to form coordinates, because the events are sent to
            // the form.
            const TPoint p = f->ScreenToClient(list->ClientToScreen(TPoint{r.Left + 5, r.Top + 2}));
            Application->MouseDownEvent(f, mbLeft, 0, p.X, p.Y, false);
            Application->MouseUpEvent(f, mbLeft, 0, p.X, p.Y);
            Application->MouseDownEvent(f, mbLeft, 0, p.X, p.Y, true);
            Application->MouseUpEvent(f, mbLeft, 0, p.X, p.Y);
        };
        // The first double click opens [sub]. There item 0 is inner.txt, so the second double
        // click chooses it.
        doubleClick(0);
        EXPECT_EQ(form->Folder(), folder + "sub/");
        doubleClick(0);
    });
    EXPECT_TRUE(d.Execute());
    EXPECT_EQ(d.FileName, folder + "sub/inner.txt");
}

TEST_F(FileDialogFixture, FilterChoiceChangesTheListAndIsReturned) {
    TOpenDialog d(nullptr);
    Prepare(d);
    // The dialog starts on All files, so the first listing includes c.log.
    d.FilterIndex = 3;
    std::vector<std::vector<std::string>> seen;
    driver.WhenModal("FileDialog", [&](TForm*) {
        seen.push_back(Listed());
        auto* filter = driver.Find<TComboBox>("FileDialog.Filter");
        filter->SetFocus();
        // Up moves from filter 3 to filter 2, which still shows c.log, and the next Up moves to
        // filter 1, which drops it. Down then returns to filter 2, which Execute reports.
        driver.PressKey(VK_UP);
        seen.push_back(Listed());
        driver.PressKey(VK_UP);
        seen.push_back(Listed());
        driver.PressKey(VK_DOWN);
        Type("c.log");
        driver.Click("FileDialog.OK");
    });
    EXPECT_TRUE(d.Execute());
    EXPECT_EQ(d.FilterIndex, 2);
    EXPECT_EQ(d.FileName, folder + "c.log");
    const std::string folders[] = {"[sub]", "[" + "Отчёты"_cp + "]"};
    // b.TXT is listed under each filter, so *.txt matches without regard to case.
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{
                        {folders[0], folders[1], "a.txt", "b.TXT", "c.log"},
                        {folders[0], folders[1], "a.txt", "b.TXT", "c.log"},
                        {folders[0], folders[1], "a.txt", "b.TXT"}}));
}

TEST_F(FileDialogFixture, SavingAsksBeforeReplacingAFile) {
    TSaveDialog d(nullptr);
    d.InitialDir = folder;
    d.Options |= ofOverwritePrompt;
    driver.WhenModal("FileDialog", [&](TForm* f) {
        Type("a.txt");
        // The answer is queued before the click that raises the question.
        driver.AnswerMessageBox(mrNo);
        driver.Click("FileDialog.OK");
        EXPECT_TRUE(f->Visible());
        // After No, the window stays open with ModalResult still mrNone, so the same window takes
        // the second click.
        EXPECT_EQ(f->ModalResult(), mrNone);
        driver.AnswerMessageBox(mrYes);
        driver.Click("FileDialog.OK");
    });
    EXPECT_TRUE(d.Execute());
    EXPECT_EQ(d.FileName, folder + "a.txt");
    // Two questions were recorded, and the first one names the file's full path.
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_NE(driver.MessageBoxes()[0].find(folder + "a.txt"), std::string::npos);

    // A new name needs no question; without the option an old one needs none either.
    driver.WhenModal("FileDialog", [&](TForm*) {
        // new.bmp does not exist, so no question is asked even with the option on. The count stays
        // at 2.
        Type("new.bmp");
        driver.Click("FileDialog.OK");
    });
    EXPECT_TRUE(d.Execute());
    EXPECT_EQ(d.FileName, folder + "new.bmp");
    // With the option cleared, the existing b.TXT is chosen without any question.
    d.Options &= ~ofOverwritePrompt;
    driver.WhenModal("FileDialog", [&](TForm*) {
        Type("b.TXT");
        driver.Click("FileDialog.OK");
    });
    EXPECT_TRUE(d.Execute());
    EXPECT_EQ(driver.MessageBoxes().size(), 2u);
}

// The program gives the window its messages in its own language; a pattern that does not fit
// the path gives way to the window's own text.
TEST_F(FileDialogFixture, TheMessagesAreThePatternsTheProgramGives) {
    // The three patterns are for a missing folder, a missing file and a replacement. "No file %d."
    // takes %d, so missing.txt is reported with the window's own text, as the last expected
    // message shows.
    FileDialogTexts = {"No folder %s.", "No file %d.", "%s is there. Replace it?"};
    TSaveDialog save(nullptr);
    save.InitialDir = folder;
    save.Options |= ofOverwritePrompt | ofPathMustExist;
    driver.WhenModal("FileDialog", [&](TForm*) {
        // The folder nowhere does not exist, so ofPathMustExist refuses the name. The message
        // shows the folder with its trailing "/".
        Type("nowhere/x.txt");
        driver.Click("FileDialog.OK");
        // This answer is for the replace question raised by the next click, since a.txt exists.
        driver.AnswerMessageBox(mrYes);
        Type("a.txt");
        driver.Click("FileDialog.OK");
    });
    EXPECT_TRUE(save.Execute());
    TOpenDialog open(nullptr);
    open.InitialDir = folder;
    open.Options |= ofFileMustExist;
    driver.WhenModal("FileDialog", [&](TForm*) {
        Type("missing.txt");
        driver.Click("FileDialog.OK");
        driver.Click("FileDialog.Cancel");
    });
    EXPECT_FALSE(open.Execute());
    // FileDialogTexts is global, so it is restored to the defaults before the checks.
    FileDialogTexts = DefaultFileDialogTexts();
    EXPECT_EQ(driver.MessageBoxes(),
              (std::vector<std::string>{"No folder " + folder + "nowhere/.",
                                        folder + "a.txt is there. Replace it?",
                                        "Файл не найден:\r\n"_cp + folder + "missing.txt"}));
}

TEST_F(FileDialogFixture, MustExistOptionsRefuseMissingFilesAndFolders) {
    TOpenDialog d(nullptr);
    Prepare(d);
    d.Options |= ofFileMustExist | ofPathMustExist;
    driver.WhenModal("FileDialog", [&](TForm* f) {
        Type("missing.txt");
        driver.Click("FileDialog.OK");
        Type("nowhere/x.txt");
        driver.Click("FileDialog.OK");
        // After both refusals the window is still open.
        EXPECT_TRUE(f->Visible());
        driver.Click("FileDialog.Cancel");
    });
    EXPECT_FALSE(d.Execute());
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_NE(driver.MessageBoxes()[0].find("missing.txt"), std::string::npos);
    EXPECT_NE(driver.MessageBoxes()[1].find("nowhere"), std::string::npos);

    // Without InitialDir the window starts in the folder of FileName, named in the box.
    TOpenDialog e(nullptr);
    // e has no InitialDir, so its window opens in the folder of FileName.
    e.FileName = folder + "sub/inner.txt";
    driver.WhenModal("FileDialog", [&](TForm*) {
        EXPECT_EQ(driver.Find<TEdit>("FileDialog.FileName")->Text(), "inner.txt");
        EXPECT_EQ(Listed(), (std::vector<std::string>{"inner.txt"}));
        // OK with the proposed name returns FileName unchanged.
        driver.Click("FileDialog.OK");
    });
    EXPECT_TRUE(e.Execute());
    EXPECT_EQ(e.FileName, folder + "sub/inner.txt");
}

} // namespace
