// The preferences window through the test driver, over a copy of the shipped INI file with a
// second language: what it reads, what its boxes change at once, what "Применить" writes,
// the league server list, the language switch of every window, and an image of it.

#include "../game/SaveFixture.h"
#include "common/MidiBytes.h"
#include "common/RepoFiles.h"
#include "common/TempDir.h"
#include "common/TestFolder.h"

#include "game/UpreferenceModel.h"
#include "game/UstartReplay.h"
#include "net/InternetUtil.h"
#include "net/NetChat.h"
#include "net/uConnect.h"
#include "net/uMultiPlayer.h"
#include "platform/media/FakeMidi.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TestDriver.h"
#include "screens/Ugraph.h"
#include "screens/Umain.h"
#include "screens/Upreference.h"
#include "screens/Uproc.h"
#include "screens/UrecordTable.h"
#include "screens/UtavrionMusic.h"
#include "screens/uDopInfo.h"
#include "support/aLanguage.h"
#include "support/aPictures.h"
#include "widgets/ToolEdit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <iostream>

#include <sys/resource.h>

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;

// While it lives, every write of this process beyond a few bytes fails (a file size limit,
// which binds root too), and reading is untouched: an INI file that cannot be written.
class TWritesFail {
  public:
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of ending the
    // process. Only the soft limit is lowered, to 16 bytes, and the hard limit is kept so the old
    // value can be put back.
    TWritesFail() : previous_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit low = old_;
        low.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &low);
    }
    // The old limit is restored before the old handler, so no oversized write can meet the default
    // action of the signal.
    ~TWritesFail() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    // Copying is forbidden so that the saved limit and handler are restored exactly once.
    TWritesFail(const TWritesFail&) = delete;
    TWritesFail& operator=(const TWritesFail&) = delete;

  private:
    // The SIGXFSZ handler that was in place before, put back by the destructor.
    void (*previous_)(int);
    // The file size limits as they were before the constructor lowered them.
    rlimit old_{};
};

// Each test gets a fresh temporary copy of the shipped INI file with an English language section
// added. Globals the window reads or sets are reset on both sides of the test.
class PreferenceWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = dir.path() / "game";
        fs::create_directory(folder);
        ini = (folder / "tavrion.INI").string();
        // The shipped file is read from the working directory, so the tests must run from a folder
        // that holds tavrion.INI.
        fs::copy_file("tavrion.INI", ini);
        TIniFile file(ini);
        file.WriteInteger("Languages", "Count", 2);
        file.WriteString("Languages", "1", "English");
        file.WriteString("English", "Title", "English");
        // These string ids are the ones whose captions the language-switch test checks.
        for (const auto& [id, text] : {std::pair{"4000", "Preferences"},
                                       {"4003", "Music"},
                                       {"5000", "Charts"},
                                       {"6000", "Hall of fame"},
                                       {"1500", "Tavrion"},
                                       {"1201", "You lost"},
                                       {"1400", "Waiting"},
                                       {"7006", "Map"}})
            file.WriteString("English", id, text);
        PreferenceModel = {};
        ChatLog = {};
        // Windows that other tests' drivers freed; LocalizeWindows must not reach them.
        Main = nullptr;
        Proc = nullptr;
        DopInfo = nullptr;
    }
    // The driver is dropped first. The window and global pointers are then cleared so the next
    // test starts with none of them set.
    void TearDown() override {
        driver.reset();
        Preference = nullptr;
        Graph = nullptr;
        RecordTable = nullptr;
        Main = nullptr;
        Proc = nullptr;
        MultiPlayer = nullptr;
        Connect = nullptr;
        // Open allocates the icon list and the language file, and they are freed here.
        delete PictureIcons;
        PictureIcons = nullptr;
        delete Language;
        Language = nullptr;
        PreferenceModel = {};
        ChatLog = {};
        GivePopOnDestroy = false;
        AdvancedAI = true;
        ReplayExport = false;
        RememberPage = false;
        LeagueUrl.clear();
    }

    // The language file comes first because the icon list is built from its FileName. Both exist
    // before the form is created.
    void Open() {
        Language = new TLanguageFile(ini);
        PictureIcons = new TPictureFragmentList(Language->FileName, "Icons");
        Application->CreateForm(Preference);
    }
    // Shows the window modally, acts in it and returns its modal result.
    TModalResult Show(const std::function<void()>& Act) {
        // The action runs once the window goes modal. Each action in these tests ends by clicking
        // one of the two speed buttons, and that is what returns ShowModal.
        driver->WhenModal("Preference", [&](TForm*) { Act(); });
        return Preference->ShowModal();
    }
    // The file is re-read from disk every time. A missing key reads as "?".
    std::string Key(const char* section, const char* ident) {
        return TIniFile(ini).ReadString(section, ident, "?");
    }

    TempDir dir;
    fs::path folder;
    std::string ini;
    std::unique_ptr<TTestDriver> driver = std::make_unique<TTestDriver>();
};

// Everything is written to the file before Open, so these checks show what creating the window
// reads and applies.
TEST_F(PreferenceWindow, CreationReadsTheFileAndAppliesIt) {
    {
        TIniFile file(ini);
        file.WriteString("Preferences", "ChatFileName", "\"logs/my chat.txt\"");
        file.WriteBool("Preferences", "SaveChat", true);
        file.WriteBool("Preferences", "RememberPage", false);
        file.WriteBool("Preferences", "GivePopOnDestroy", true);
        file.WriteBool("Preferences", "AdvancedAI", false);
        file.WriteBool("Preferences", "Export", true);
        file.WriteBool("Preferences", "DeadAfterMove", true);
        file.WriteString("Preferences", "TimeStamp", "hh:nn");
        file.WriteInteger("Connections", "Count", 2);
        file.WriteString("Connections", "1", "http://second.example/tavrion.php");
        file.WriteInteger("Connections", "Default", 1);
    }
    // Set to true beforehand so that the false read from the file can be seen replacing it.
    RememberPage = true;
    Open();
    const std::string chat = IncludeTrailingPathDelimiter(GetCurrentDir()) + "logs/my chat.txt";
    // The relative chat name is resolved against the current directory. The edit keeps the quotes
    // in its text, and its FileName and the chat log hold the bare path.
    EXPECT_EQ(Preference->FilenameEdit1->Text(), "\"" + chat + "\"");
    EXPECT_EQ(Preference->FilenameEdit1->FileName(), chat);
    EXPECT_TRUE(Preference->FilenameEdit1->Enabled());
    EXPECT_EQ(ChatLog.ChatFileName, chat);
    EXPECT_TRUE(ChatLog.SaveChat);
    EXPECT_EQ(ChatLog.TimeStamp, "hh:nn");
    EXPECT_TRUE(PreferenceModel.CheckBox6);
    EXPECT_EQ(Preference->ComboBox2->Items().Count(), 2);
    // Default 1 picks the second of the two servers.
    EXPECT_EQ(LeagueUrl, "http://second.example/tavrion.php");
    EXPECT_FALSE(RememberPage);
    EXPECT_TRUE(GivePopOnDestroy);
    EXPECT_FALSE(AdvancedAI);
    EXPECT_TRUE(ReplayExport);
    EXPECT_TRUE(Preference->CheckBox4->Checked()); // music, as shipped
    // The league panel starts disabled. The server-list test turns it on the way the title menu
    // does.
    EXPECT_FALSE(Preference->Panel1->Enabled());
    EXPECT_FALSE(Preference->CheckBox10->Visible());
    EXPECT_EQ(Preference->ComboBox1->Items().Count(), 2);
    EXPECT_EQ(Preference->ComboBox1->ItemIndex(), 0);
}

// A click changes the model and the globals at once. Closing with SpeedButton1 gives mrCancel and
// leaves the file byte for byte as it was.
TEST_F(PreferenceWindow, BoxesActAtOnceAndClosingSavesNothing) {
    Open();
    const std::string before = testing_support::ReadFile(ini);
    EXPECT_EQ(Show([&] {
                  driver->Click(Preference->CheckBox11);
                  driver->Click(Preference->CheckBox6);
                  driver->Click(Preference->CheckBox1);
                  driver->Click(Preference->CheckBoxScroll);
                  driver->Click(Preference->CheckBox9);
                  // The chat file edit is enabled here, when SaveChat is on, which the creation
                  // test also shows.
                  EXPECT_TRUE(Preference->FilenameEdit1->Enabled());
                  Preference->FilenameEdit1->SetText("other.txt");
                  driver->Click("Preference.SpeedButton1");
              }),
              mrCancel);
    EXPECT_TRUE(GivePopOnDestroy);
    EXPECT_TRUE(PreferenceModel.CheckBox11);
    EXPECT_TRUE(PreferenceModel.CheckBox6);
    EXPECT_TRUE(PreferenceModel.CheckBox1);
    EXPECT_TRUE(PreferenceModel.CheckBoxScroll);
    EXPECT_TRUE(ChatLog.SaveChat);
    EXPECT_EQ(ChatLog.ChatFileName, "other.txt");
    EXPECT_EQ(testing_support::ReadFile(ini), before);
}

// "Применить" (SpeedButton2) closes with mrOk and writes every key.
TEST_F(PreferenceWindow, ApplyWritesEveryKeyAndCloses) {
    Open();
    const std::string chat = dir.file("a chat.txt");
    EXPECT_EQ(Show([&] {
                  driver->Click(Preference->CheckBox4);
                  driver->Click(Preference->CheckBox8);
                  driver->Click(Preference->CheckBox12);
                  driver->Click(Preference->CheckBox3);
                  Preference->FilenameEdit1->SetFileName(chat);
                  driver->Click("Preference.SpeedButton2");
              }),
              mrOk);
    EXPECT_EQ(Key("Preferences", "Music"), "0");
    EXPECT_EQ(Key("Preferences", "RememberPage"), "0");
    EXPECT_EQ(Key("Preferences", "Export"), "1");
    EXPECT_EQ(Key("Preferences", "ShowHint"), "1");
    EXPECT_EQ(Key("Preferences", "ChatFileName"), chat); // without quotes
    EXPECT_EQ(Key("Debug", "ReduceCost"), "0");
    EXPECT_EQ(Key("Connections", "Count"), "1");
    EXPECT_FALSE(RememberPage);
    EXPECT_TRUE(ReplayExport);
    TPreferenceModel read;
    // Reading the written file back gives a model equal to the one in memory, so the write and the
    // read agree on every key.
    ASSERT_TRUE(ReadPreferences(ini, read));
    EXPECT_EQ(read, PreferenceModel);
}

// Renaming the folder away makes the INI file unwritable while the window is open.
TEST_F(PreferenceWindow, AFailedWriteIsReportedAndTheWindowStaysOpen) {
    Open();
    const fs::path away = dir.path() / "away";
    EXPECT_EQ(Show([&] {
                  fs::rename(folder, away); // the file's folder is gone
                  driver->Click("Preference.SpeedButton2");
                  // The expected text is written in code page 1251 through _cp, as the window
                  // shows it.
                  EXPECT_EQ(
                      driver->MessageBoxes(),
                      std::vector<std::string>{
                          "Настройки не сохранены.\r\nНе удалось записать файл "_cp + ini + "."});
                  EXPECT_TRUE(Preference->Visible());
                  EXPECT_EQ(Preference->ModalResult(), mrNone);
                  fs::rename(away, folder);
                  // With the folder back, the second apply succeeds and shows no further box, so
                  // the count stays at 1.
                  driver->Click("Preference.SpeedButton2");
              }),
              mrOk);
    EXPECT_EQ(driver->MessageBoxes().size(), 1u);
}

// The list starts with the one shipped server, the localhost address checked below.
TEST_F(PreferenceWindow, TheLeagueServerList) {
    Open();
    TComboBox& list = *Preference->ComboBox2;
    Preference->Panel1->SetEnabled(true); // as the title menu does
    Show([&] {
        // One entry is never deleted; an empty address is not added.
        driver->Click("Preference.ButtonDelete");
        driver->Click("Preference.ButtonAdd");
        EXPECT_EQ(list.Items().Count(), 1);
        Preference->Edit1->SetText("http://b.example/tavrion.php");
        driver->Click("Preference.ButtonAdd");
        EXPECT_EQ(list.Items().Count(), 2);
        EXPECT_EQ(list.ItemIndex(), 1);
        // Nothing selected: nothing is deleted and nothing asked.
        list.SetItemIndex(-1);
        driver->Click("Preference.ButtonDelete");
        EXPECT_EQ(list.Items().Count(), 2);
        EXPECT_TRUE(driver->MessageBoxes().empty());
        list.SetItemIndex(1);
        driver->AnswerMessageBox(mrNo);
        driver->Click("Preference.ButtonDelete");
        EXPECT_EQ(list.Items().Count(), 2);
        EXPECT_EQ(driver->MessageBoxes().back(),
                  "Удалить сервер http://b.example/tavrion.php из списка?"_cp);
        list.SetItemIndex(0);
        driver->AnswerMessageBox(mrYes);
        driver->Click("Preference.ButtonDelete");
        EXPECT_EQ(list.Items().Count(), 1);
        EXPECT_EQ(list.ItemIndex(), 0);
        EXPECT_EQ(list.Items()[0], "http://b.example/tavrion.php");
        // The league address follows only "Применить".
        EXPECT_EQ(LeagueUrl, "http://localhost:8080/tavrion.php");
        driver->Click("Preference.SpeedButton2");
    });
    // After the apply, the only remaining server becomes the league address and is stored as entry
    // 0 with a count of 1.
    EXPECT_EQ(LeagueUrl, "http://b.example/tavrion.php");
    EXPECT_EQ(Key("Connections", "0"), "http://b.example/tavrion.php");
    EXPECT_EQ(Key("Connections", "Count"), "1");
}

// Main is built by hand and finished with AfterConstruction. The other windows come from
// CreateForm, so the switch has every window open to recaption.
TEST_F(PreferenceWindow, ALanguageSwitchRecaptionsEveryWindowAtOnce) {
    save_fixture::StartLocalGame(4, 50, 3, 1);
    Open();
    Application->CreateForm(Graph);
    Application->CreateForm(RecordTable);
    Main = new TMain(nullptr);
    Main->AfterConstruction();
    Application->CreateForm(Proc);
    Application->CreateForm(MultiPlayer);
    Application->CreateForm(Connect);
    Show([&] {
        driver->Click(Preference->CheckBox3);
        driver->Click("Preference.SpeedButton2");
    });
    // Turning hints on and applying reaches the main window's buttons.
    EXPECT_TRUE(Main->BitBtn1->ShowHint());
    Show([&] {
        Preference->ComboBox1->SetItemIndex(1);
        // OnChange is called by hand after SetItemIndex so that the switch happens now.
        Preference->ComboBox1->OnChange(Preference->ComboBox1);
        EXPECT_EQ(Preference->Caption(), "Preferences");
        EXPECT_EQ(Preference->CheckBox4->Caption(), "Music");
        EXPECT_EQ(Graph->Caption(), "Charts");
        EXPECT_EQ(RecordTable->Caption(), "Hall of fame");
        EXPECT_EQ(Main->Caption(), "Tavrion");
        EXPECT_EQ(driver->Find("Proc.Label1")->Caption(), "You lost");
        EXPECT_EQ(MultiPlayer->Caption(), "Waiting");
        EXPECT_EQ(Connect->MapCaption->Caption(), "Map");
        driver->Click("Preference.SpeedButton1");
    });
    // Closing with SpeedButton1 does not undo the switch. The new index is already written as the
    // default.
    EXPECT_EQ(Language->Index, 1);
    EXPECT_EQ(Key("Languages", "Default"), "1");
}

// The player's choice holds for this run when the INI file cannot keep it, and he is told so
// in the language he chose.
TEST_F(PreferenceWindow, ALanguageTheFileCannotKeepIsUsedAndToldInIt) {
    {
        TIniFile file(ini);
        // Ids 3417 and 3407 give the English failure text. The %s becomes the INI path.
        file.WriteString("English", "3417", "Preferences not saved.");
        file.WriteString("English", "3407", "%s cannot be written.");
    }
    Open();
    Show([&] {
        {
            // The write limit covers only the switch itself, so the message box, the close and the
            // later reads work normally.
            const TWritesFail failing;
            Preference->ComboBox1->SetItemIndex(1);
            Preference->ComboBox1->OnChange(Preference->ComboBox1);
        }
        EXPECT_EQ(Preference->Caption(), "Preferences");
        EXPECT_EQ(driver->MessageBoxes(), std::vector<std::string>{"Preferences not saved.\r\n" +
                                                                   ini + " cannot be written."});
        driver->Click("Preference.SpeedButton1");
    });
    EXPECT_EQ(Language->Index, 1);
    // The index in use is 1, but the file still holds "0" because the write failed.
    EXPECT_EQ(Key("Languages", "Default"), "0");
}

// The window is opened from the main window's SpeedButton7. The test checks which controls are
// disabled there and that CheckBox6 stays enabled.
TEST_F(PreferenceWindow, TheMainWindowOpensItWithoutRuleChanges) {
    save_fixture::StartLocalGame(4, 50, 3, 1);
    Open();
    Main = new TMain(nullptr);
    Main->AfterConstruction();
    AllowRuleChanges(*Preference, true);
    driver->WhenModal("Preference", [&](TForm*) {
        for (TControl* c : std::initializer_list<TControl*>{
                 Preference->ComboBox1, Preference->CheckBox10, Preference->CheckBox11,
                 Preference->CheckBox7, Preference->Panel1})
            EXPECT_FALSE(c->Enabled()) << c->Name();
        EXPECT_TRUE(Preference->CheckBox6->Enabled());
        driver->Click(Preference->CheckBoxScroll);
        driver->Click("Preference.SpeedButton1");
    });
    Main->SpeedButton7->Click();
    // Checked after the window closes, following the CheckBoxScroll click made inside it.
    EXPECT_TRUE(Main->SecretPanel2->Active());
}

TEST_F(PreferenceWindow, AnImage) {
    Open();
    Show([&] {
        const std::string image = testing_support::ImageFile("window_preference.png");
        // The saved image's path is printed so it can be found after the run.
        driver->SaveImage(Preference, image);
        std::cout << "Preferences: " << image << std::endl;
        driver->Click("Preference.SpeedButton1");
    });
}

// A fake MIDI backend replaces the real one, so playing and opening can be counted.
TEST(PreferenceMusic, SwitchingStopsOrStartsTheMusic) {
    TempDir dir;
    auto& fake =
        static_cast<TFakeMidiBackend&>(SetMidiBackend(std::make_unique<TFakeMidiBackend>()));
    testing_support::WriteFile(dir.file("a.mid"), testing_support::OneNoteMidiFile());
    TTitleMusic music;
    music.Playlist.Add(dir.file("a.mid"));
    ApplyMusic(music, true);
    EXPECT_EQ(music.MusicOn, 1);
    EXPECT_NE(fake.Playing(), 0);
    // A second call with the same setting opens no new file.
    ApplyMusic(music, true); // no change: the track plays on
    EXPECT_EQ(fake.Opened().size(), 1u);
    ApplyMusic(music, false);
    EXPECT_EQ(music.MusicOn, 0);
    EXPECT_EQ(fake.Playing(), 0);
    // Switching off both stops playback and leaves no file open.
    EXPECT_EQ(fake.OpenCount(), 0);
    // A fresh fake is installed so that later tests do not see this one's state.
    SetMidiBackend(std::make_unique<TFakeMidiBackend>());
}

} // namespace
