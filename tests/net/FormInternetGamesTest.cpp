// The league hall, its game creation dialog and its game information window through the test
// driver, against the league server of the tests, with a copy of the shipped language file;
// an image of each window beside the tests.

#include "net/FormInternetGames.h"
#include "NetProbe.h"
#include "common/TestFolder.h"
#include "net/FormInternetCreateGame.h"
#include "net/FormInternetGameInfo.h"
#include "net/InternetUtil.h"
#include "net/LeagueServer.h"

#include "common/TempDir.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Timer.h"
#include "support/aLanguage.h"
#include "widgets/KitCtrls.h"
#include "widgets/KitGrids.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

using testing_support::LeagueServer;
using Clock = std::chrono::steady_clock;
using Strings = std::vector<std::string>;

namespace {

// Two GUIDs in the 36-character form without braces and in upper case, as GUIDToStr writes them,
// so a parsed row's GUID can be compared with them as text; the hall tests also create their
// league games under them.
constexpr char GuidA[] = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
constexpr char GuidB[] = "11111111-2222-3333-4444-555555555555";

TEST(LeagueAddressListTest, LoopbackFirstThenTheMachinesAddressesOnce) {
    const struct {
        Strings machine, list;
    } cases[] = {
        {{}, {"127.0.0.1"}},
        {{"192.168.0.5", "10.0.0.7"}, {"127.0.0.1", "192.168.0.5", "10.0.0.7"}},
        {{"127.0.0.1", "192.168.0.5"}, {"127.0.0.1", "192.168.0.5"}},
        // Interfaces list the loopback anywhere; it is never listed twice, nor is any other.
        {{"10.0.0.7", "127.0.0.1", "10.0.0.7"}, {"127.0.0.1", "10.0.0.7"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeagueAddressList(c.machine), c.list) << c.machine.size();
}

// Reads the real interfaces of the machine the tests run on, so it holds only where a loopback is
// up; each address returned is dotted IPv4 text with exactly three dots.
TEST(LeagueAddressListTest, TheMachineTellsItsLoopback) {
    Strings addresses;
    ASSERT_TRUE(ReadInterfaceAddresses(addresses));
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), "127.0.0.1"), addresses.end());
    for (const std::string& a : addresses)
        EXPECT_EQ(std::count(a.begin(), a.end(), '.'), 3) << a;
}

// A row ends at "~" and holds six fields split at ";": name, GUID, server address, year, language
// and player count; the parsed GUID comes back through GUIDToStr as the same upper-case text.
TEST(LeagueRepliesTest, GameListRowsAndWhatIsLeftOut) {
    const std::string good = std::string("Battle;") + GuidA + ";10.0.0.7;12;Russian;3~";
    const auto games = ParseGameList(good + "Quiet;" + GuidB + ";1.2.3.4;;English;x~tail");
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].Name, "Battle");
    EXPECT_EQ(GUIDToStr(games[0].Guid), GuidA);
    EXPECT_EQ(games[0].ServerAddress, "10.0.0.7");
    EXPECT_EQ(games[0].Year, 12);
    EXPECT_EQ(games[0].Language, "Russian");
    EXPECT_EQ(games[0].Players, 3);
    // Numbers that are not numbers read as 0; what follows the last "~" is no row.
    EXPECT_EQ(games[1].Year, 0);
    EXPECT_EQ(games[1].Players, 0);

    // A row with five fields, with a GUID that does not parse or with one in braces is dropped
    // whole, and a dropped row does not take the good one after it with it; a row with more than
    // six fields is kept, so good + good + Extra counts three.
    const struct {
        std::string reply;
        size_t count;
    } cases[] = {
        {"", 0},
        {"no row at all", 0},
        {"~~", 0},
        {"Short;" + std::string(GuidA) + ";1.2.3.4;1;Russian~", 0},
        {"BadGuid;not-a-guid;1.2.3.4;1;Russian;2~", 0},
        {"Braced;{" + std::string(GuidA) + "};1.2.3.4;1;Russian;2~", 0},
        {"BadGuid;;1.2.3.4;1;Russian;2~" + good, 1},
        {good + good + "Extra;" + GuidB + ";1;1;1;1;more;fields~", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseGameList(c.reply).size(), c.count) << c.reply;
}

// Player rows are number, name and rating split at ";" and ended by "~"; the rating is a real
// number (1512.5 is kept), "x" and "high" read as 0, and "3;Short", with only two fields, is left
// out, so four rows give three players.
TEST(LeagueRepliesTest, PlayerRowsAndWhatIsLeftOut) {
    const auto users = ParseGameUsers("1;Ivan;1512.5~2;Olga;1500~x;Petr;high~3;Short~");
    ASSERT_EQ(users.size(), 3u);
    EXPECT_EQ(users[0].Number, 1);
    EXPECT_EQ(users[0].Name, "Ivan");
    EXPECT_EQ(users[0].Rating, 1512.5);
    EXPECT_EQ(users[1].Rating, 1500);
    EXPECT_EQ(users[2].Number, 0);
    EXPECT_EQ(users[2].Rating, 0);
    EXPECT_TRUE(ParseGameUsers("").empty());
}

// Each test gets a new hall, create dialog and info window in their global pointers, a language
// file of its own in a temporary folder, and a league server on the loopback; the driver supplies
// the clock, keys, mouse and message-box answers.
class LeagueHallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Proxy variables are cleared so that requests to the loopback league reach it directly,
        // not through whatever proxy the environment names.
        for (const char* name :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        // The hall stores the player name in the language file, so it works on a copy:
        // StoredPlayerName reads the name back from there, and the shipped file stays as it was.
        std::filesystem::copy_file("tavrion.INI", folder.file("tavrion.INI"));
        Language = new TLanguageFile(folder.file("tavrion.INI"));
        // Pointing LeagueUrl at the test server sends every hall request there; LeagueIP is
        // emptied so that the hall picks its own address when it is shown.
        LeagueUrl = server.Url();
        LeagueIP.clear();
        InternetGames = new TInternetGames(nullptr);
        InternetGames->AfterConstruction();
        InternetCreateGame = new TInternetCreateGame(nullptr);
        InternetCreateGame->AfterConstruction();
        InternetGameInfo = new TInternetGameInfo(nullptr);
        InternetGameInfo->AfterConstruction();
        hall().ReadAddresses = [](Strings& a) {
            a = {"192.168.0.5", "10.0.0.7"};
            return true;
        };
    }
    void TearDown() override {
        driver.reset();
        // The form globals and the language file are cleared so that no test sees another's hall
        // or file; SetUp makes new ones.
        InternetGames = nullptr;
        InternetCreateGame = nullptr;
        InternetGameInfo = nullptr;
        delete Language;
        Language = nullptr;
    }

    // Valid only between SetUp and TearDown, while InternetGames points at this test's hall.
    static TInternetGames& hall() { return *InternetGames; }

    // Lets the list request end, then the hall's timer read it.
    void AwaitList() {
        // Polls every 5 ms for at most 8 seconds, and the ASSERT ends the test rather than letting
        // it hang if the request never finishes. The 300 ms of driver clock then lets the hall's
        // timer fire once, which is what moves the finished list into the grid, the status line
        // and the buttons.
        const auto start = Clock::now();
        while (hall().Refreshing() && Clock::now() - start < std::chrono::seconds(8))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_FALSE(hall().Refreshing());
        driver->AdvanceClock(300);
    }
    // Shows the hall modally, runs actions in it once its first list is in, and gives the
    // hall's result; actions end the hall themselves.
    TModalResult RunHall(std::function<void()> actions) {
        // The actions are queued for the moment the hall becomes modal; AwaitList runs first, so
        // each action sees the first list already read, and ShowModal returns only once an action
        // has closed the hall.
        driver->WhenModal("InternetGames", [this, actions](TForm*) {
            AwaitList();
            actions();
        });
        return hall().ShowModal();
    }
    // The edit is emptied and focused first, so the typed keys replace its text and pass through
    // its own key handling, where its length limit applies: in
    // StartsWithTheRememberedNameAndRegisters, seventeen typed characters leave twelve.
    void Type(TEdit* edit, const std::string& text) {
        edit->SetText("");
        hall().SetActiveControl(edit);
        driver->TypeText(text);
    }
    // A game of the league, created by the player of that name (registered with "pw" unless
    // he is already).
    void CreateGame(const std::string& player, const std::string& name, const std::string& guid,
                    const std::string& address) {
        // The registration's answer is ignored, since a player who already exists gets an error;
        // only the creation must answer "ok". The league keeps the creator as the game's first
        // player, which AGameWithoutPlayersShowsBlankRows undoes with gameuserdelete.
        QueryHttp(server.Url(), "playernew;" + player + ";pw");
        ASSERT_EQ(QueryHttp(server.Url(), "gamecreate;" + name + ";" + guid + ";" + address + ";" +
                                              player + ";pw;Russian"),
                  "ok");
    }
    // Counts the recorded commands that begin with the word followed by ";", so
    // "gameuserlist;GUID" counts for "gameuserlist" but not for "gameuser".
    size_t CommandCount(const std::string& word) const {
        size_t n = 0;
        for (const std::string& c : server.Commands())
            n += c.rfind(word + ";", 0) == 0;
        return n;
    }
    // Reads PlayerName from the copied file on disk, not through the Language object, so it shows
    // what the hall has written there; it is empty when nothing is stored.
    std::string StoredPlayerName() const {
        return TIniFile(folder.file("tavrion.INI")).ReadString("Preferences", "PlayerName", "");
    }
    // A double click in the middle of a cell of the grid (a row past the last is below it).
    static void DoubleClickCell(TForm& form, TKitDrawGrid* grid, int col, int row) {
        // For a row past the last, the last row's rectangle is moved down by whole row heights:
        // with RowCount 2 and row 3, the cell of row 1 is taken and shifted by 3 - 2 + 1 = 2
        // heights. The point is then carried from grid to form coordinates through the screen.
        const TRect r = grid->CellRect(col, std::min(row, grid->RowCount() - 1));
        const int below = std::max(0, row - grid->RowCount() + 1) * r.Height();
        const TPoint at = form.ScreenToClient(
            grid->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 + below}));
        // The first press and release is a plain click; the second press carries the double-click
        // flag, which is what opens a game's players.
        for (bool second : {false, true}) {
            Application->MouseDownEvent(&form, mbLeft, 0, at.X, at.Y, second);
            Application->MouseUpEvent(&form, mbLeft, 0, at.X, at.Y);
        }
    }
    // The status line after a list of n games.
    static std::string Found(int n) { return Language->ReadText(3152, "") + std::to_string(n); }
    // Every pixel inside the cell's lines has the colour of its first.
    static bool CellBlank(TForm& form, TKitDrawGrid* grid, int col, int row) {
        // The form is repainted first, so the image shows the grid as it is now. The one-pixel
        // inset on each side leaves the grid lines out, and every pixel is compared with the inner
        // top-left one, so any text drawn in the cell makes the result false.
        form.Update();
        const auto image = form.GetFormImage();
        const TPoint at = grid->FormOffset();
        const TRect r = grid->CellRect(col, row);
        const uint32_t first = image->ScanLine(at.Y + r.Top + 1)[at.X + r.Left + 1];
        for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
            for (int x = r.Left + 1; x < r.Right - 1; ++x)
                if (image->ScanLine(at.Y + y)[at.X + x] != first) return false;
        return true;
    }

    // Each test has its own folder, server and driver; TearDown releases the driver before it
    // clears the globals.
    testing_support::TempDir folder;
    LeagueServer server;
    std::unique_ptr<TTestDriver> driver = std::make_unique<TTestDriver>();
};

// Two games are created and Battle's year is set to 12 by an update. The checks follow the hall
// from its first paint, with the request running and the buttons hidden, to the listed games, and
// then through a change of address and a close.
TEST_F(LeagueHallTest, ListsTheGamesFromTheLastAddress) {
    CreateGame("Ivan", "Battle", GuidA, "10.0.0.9");
    CreateGame("Olga", "Quiet", GuidB, "10.0.0.8");
    ASSERT_EQ(QueryHttp(server.Url(), std::string("gameupdate;") + GuidA + ";10.0.0.9;12;Russian"),
              "ok");
    driver->WhenModal("InternetGames", [&](TForm*) {
        TInternetGames& h = hall();
        EXPECT_EQ(h.Caption(), "Зал Интернет"_cp);
        EXPECT_EQ(h.ClientWidth(), 415);
        EXPECT_EQ(h.ClientHeight(), 336);
        EXPECT_EQ(h.GroupBox2->Caption(), "   Игрок   "_cp);
        EXPECT_EQ(h.CBAddress->Items().Count(), 3);
        EXPECT_EQ(h.CBAddress->Items()[0], "127.0.0.1");
        // The hall starts on the last address of the list and makes it LeagueIP, the address the
        // league is given for games created here.
        EXPECT_EQ(h.CBAddress->Text(), "10.0.0.7");
        EXPECT_EQ(LeagueIP, "10.0.0.7");
        // The request runs; register, create, join and refresh wait for its end.
        EXPECT_EQ(h.LabelCom->Caption(), "Запрашиваю список игр..."_cp);
        EXPECT_FALSE(h.SpeedPlayerNew->Visible());
        EXPECT_FALSE(h.ButQuendal->Visible());
        EXPECT_FALSE(h.ButJoin->Visible());
        EXPECT_FALSE(h.SpeedUpdate->Visible());
        AwaitList();
        EXPECT_FALSE(h.Refreshing());
        EXPECT_EQ(h.LabelCom->Caption(), Found(2));
        EXPECT_TRUE(h.LabelCom->Visible());
        EXPECT_TRUE(h.SpeedPlayerNew->Visible());
        EXPECT_TRUE(h.ButQuendal->Visible());
        EXPECT_TRUE(h.ButJoin->Visible());
        EXPECT_TRUE(h.SpeedUpdate->Visible());
        ASSERT_EQ(h.Games().size(), 2u);
        EXPECT_EQ(h.Games()[0].Year, 12);
        // One header row and one row per game.
        EXPECT_EQ(h.GridGameList->RowCount(), 3);
        Type(h.EditName, "Ivan");
        h.SetActiveControl(h.GridGameList);
        driver->SaveImage(&h, testing_support::ImageFile("window_league_hall.png"));

        // Another address is the league's to know this machine by.
        h.SetActiveControl(h.CBAddress);
        // Home moves the box to its first entry, and LeagueIP follows the selection at once.
        driver->PressKey(VK_HOME);
        EXPECT_EQ(LeagueIP, "127.0.0.1");
        driver->Click(h.btnClose);
    });
    EXPECT_EQ(hall().ShowModal(), mrCancel);
    // The last command is the list request, carrying the version token "4.5h"; in InternetUtilTest
    // an older "4.4" gets "error version".
    EXPECT_EQ(server.Commands().back(), "gamelist;4.5h");
    // Closed, the hall forgets its list and hides what needs one.
    EXPECT_TRUE(hall().Games().empty());
    EXPECT_FALSE(hall().ButJoin->Visible());
}

TEST_F(LeagueHallTest, StartsWithTheRememberedNameAndRegisters) {
    // The name is stored where the hall keeps it before the hall is shown, so the hall starts with
    // it.
    Language->WriteString("Preferences", "PlayerName", "Remembered");
    const auto result = RunHall([&] {
        TInternetGames& h = hall();
        EXPECT_EQ(h.EditName->Text(), "Remembered");
        // A name of twelve Latin letters and a password of fifteen pass.
        Type(h.EditName, "  AbcdefghijklXYZ");
        // The leading spaces count towards the twelve-character limit, leaving ten letters.
        EXPECT_EQ(h.EditName->Text(), "  Abcdefghij");
        Type(h.EditName, "Abcdefghijkl");
        Type(h.EditPassword, "p12345678901234567");
        EXPECT_EQ(h.EditPassword->Text(), "p12345678901234");
        // The answer is queued for the next message box, the confirmation shown before anything is
        // sent; with No, the register button sends nothing.
        driver->AnswerMessageBox(mrNo);
        driver->Click(h.SpeedPlayerNew);
        EXPECT_EQ(CommandCount("playernew"), 0u);

        driver->AnswerMessageBox(mrYes);
        driver->Click(h.SpeedPlayerNew);
        EXPECT_EQ(server.Commands().back(), "playernew;Abcdefghijkl;p12345678901234");
        EXPECT_EQ(driver->MessageBoxes().back(), "Игрок успешно зарегистрирован"_cp);
        // Only a successful registration stores the name; the failed attempt at the end leaves
        // "Abcdefghijkl" in place.
        EXPECT_EQ(StoredPlayerName(), "Abcdefghijkl");

        driver->AnswerMessageBox(mrYes);
        driver->Click(h.SpeedPlayerNew);
        EXPECT_EQ(driver->MessageBoxes().back(), "Игрок с этим именем уже существует"_cp);

        // A password with a Cyrillic letter, or a blank name, never reaches the league.
        const size_t sent = server.Commands().size();
        // Each pair is refused with the error box before anything reaches the league, and the name
        // stays in the edit as typed, as "Iv;an" shows.
        const std::pair<std::string, std::string> refused[] = {
            {"Ivan", "парол"_cp}, {"   ", "pw"}, {"Iv;an", "pw"}};
        for (const auto& [name, password] : refused) {
            Type(h.EditName, name);
            Type(h.EditPassword, password);
            driver->Click(h.SpeedPlayerNew);
            EXPECT_EQ(driver->MessageBoxes().back(), "Имя или пароль не правильны"_cp) << name;
        }
        EXPECT_EQ(server.Commands().size(), sent);
        EXPECT_EQ(h.EditName->Text(), "Iv;an");

        // Trimmed in place before they are checked and sent.
        Type(h.EditName, "  Olga ");
        Type(h.EditPassword, " pw");
        // In this mode QueryHttp returns an empty reply, which the hall reports as a connection
        // error.
        server.SetMode(LeagueServer::Mode::Unauthorized);
        driver->AnswerMessageBox(mrYes);
        driver->Click(h.SpeedPlayerNew);
        EXPECT_EQ(h.EditName->Text(), "Olga");
        EXPECT_EQ(server.Commands().back(), "playernew;Olga;pw");
        EXPECT_EQ(driver->MessageBoxes().back(), "Ошибка соединения"_cp);
        EXPECT_EQ(StoredPlayerName(), "Abcdefghijkl");
        driver->Click(h.btnClose);
    });
    EXPECT_EQ(result, mrCancel);
}

TEST_F(LeagueHallTest, CreatesAGameAndHostsIt) {
    // Ivan is registered with the password "secret", and Olga's game "Taken" already exists, so a
    // clash of game names can be tried.
    server.AddPlayer("Ivan", "secret", 0);
    CreateGame("Olga", "Taken", GuidB, "10.0.0.8");
    const auto result = RunHall([&] {
        TInternetGames& h = hall();
        Type(h.EditName, "Ivan");
        Type(h.EditPassword, "wrong");

        // A cancelled name sends nothing.
        driver->WhenModal("InternetCreateGame", [&](TForm*) {
            TInternetCreateGame& d = *InternetCreateGame;
            EXPECT_EQ(d.Label1->Caption(), "Название игры:"_cp);
            EXPECT_EQ(d.ButCreate->Caption(), "Создать"_cp);
            EXPECT_EQ(d.ButCancel->Caption(), "Отменить"_cp);
            EXPECT_EQ(d.ClientWidth(), 257);
            EXPECT_EQ(d.ActiveControl(), d.EditName);
            driver->TypeText("Open field");
            driver->SaveImage(&d, testing_support::ImageFile("window_league_create.png"));
            driver->Click(d.ButCancel);
        });
        driver->Click(h.ButQuendal);
        // The one gamecreate counted is the one CreateGame sent before the hall opened.
        EXPECT_EQ(CommandCount("gamecreate"), 1u);

        const struct {
            std::string password, game, message;
        } refusals[] = {
            {"wrong", "Fresh", "Неправильный пароль"_cp},
            {"secret", "taken", "Игра с таким именем уже существует"_cp},
        };
        // The hall shows the league's refusal and stays open; "taken" clashes with "Taken" because
        // the league compares game names without regard to case.
        for (const auto& r : refusals) {
            Type(h.EditPassword, r.password);
            driver->WhenModal("InternetCreateGame", [&](TForm*) {
                InternetCreateGame->EditName->SetText(r.game);
                // Return in the dialog acts as its Create button.
                driver->PressKey(VK_RETURN);
            });
            driver->Click(h.ButQuendal);
            EXPECT_EQ(driver->MessageBoxes().back(), r.message);
            EXPECT_EQ(h.ModalResult(), mrNone);
        }

        // A game name that is not a league name keeps the dialog open.
        driver->WhenModal("InternetCreateGame", [&](TForm*) {
            TInternetCreateGame& d = *InternetCreateGame;
            d.EditName->SetText("Поле"_cp);
            driver->Click(d.ButCreate);
            EXPECT_EQ(driver->MessageBoxes().back(),
                      "Название игры может состоять только из латинских букв, цифр, пробелов и "
                      "знаков = + - _ [ ]"_cp);
            EXPECT_EQ(d.ModalResult(), mrNone);
            d.EditName->SetText(" Fresh ");
            driver->Click(d.ButCreate);
        });
        driver->Click(h.ButQuendal);
    });
    EXPECT_EQ(result, 1);
    // The game is registered at LeagueIP, the address the hall chose for this machine, under a
    // newly made GUID that the globals keep.
    EXPECT_EQ(LeagueServerIP, "10.0.0.7");
    EXPECT_EQ(LeagueGameName, "Fresh");
    EXPECT_EQ(LeaguePlayer, "Ivan");
    EXPECT_EQ(LeaguePassword, "secret");
    EXPECT_EQ(server.Commands().back(),
              "gamecreate;Fresh;" + GUIDToStr(LeagueGameGuid) + ";10.0.0.7;Ivan;secret;Russian");
    const auto games = server.Games();
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[1].Address, "10.0.0.7");
    EXPECT_EQ(StoredPlayerName(), "Ivan");
}

TEST_F(LeagueHallTest, JoinsTheSelectedGame) {
    // Olga is registered but owns no game; Ivan's two games fill rows 1 and 2.
    server.AddPlayer("Olga", "pw", 0);
    CreateGame("Ivan", "First", GuidA, "10.0.0.9");
    CreateGame("Ivan", "Second", GuidB, "10.0.0.8");
    const auto result = RunHall([&] {
        TInternetGames& h = hall();
        const struct {
            std::string name, password, message;
        } refusals[] = {
            {"Nobody", "pw", "Игрок не найден. Зарегистрируйтесь!"_cp},
            {"Olga", "bad", "Неправильный пароль"_cp},
        };
        // An unknown player and a wrong password are each refused with the league's own message.
        for (const auto& r : refusals) {
            Type(h.EditName, r.name);
            Type(h.EditPassword, r.password);
            driver->Click(h.ButJoin);
            EXPECT_EQ(driver->MessageBoxes().back(), r.message);
        }
        Type(h.EditPassword, "pw");
        // A reply without its frame makes the join fail as a connection error, and the hall stays
        // open.
        server.SetMode(LeagueServer::Mode::NoFrame);
        driver->Click(h.ButJoin);
        EXPECT_EQ(driver->MessageBoxes().back(), "Ошибка соединения"_cp);
        EXPECT_EQ(h.ModalResult(), mrNone);
        server.SetMode(LeagueServer::Mode::Normal);

        h.SetActiveControl(h.GridGameList);
        // The grid starts on row 1; one Down selects row 2, "Second", whose league address and
        // GUID the join takes.
        driver->PressKey(VK_DOWN);
        EXPECT_EQ(h.GridGameList->Row(), 2);
        driver->Click(h.ButJoin);
    });
    EXPECT_EQ(result, 6);
    EXPECT_EQ(server.Commands().back(), "playercheck;Olga;pw");
    EXPECT_EQ(LeagueServerIP, "10.0.0.8");
    EXPECT_EQ(GUIDToStr(LeagueGameGuid), GuidB);
    EXPECT_EQ(LeagueGameName, "Second");
    EXPECT_EQ(LeaguePlayer, "Olga");
    EXPECT_EQ(LeaguePassword, "pw");
    EXPECT_EQ(StoredPlayerName(), "Olga");
}

TEST_F(LeagueHallTest, DoubleClickShowsThePlayersOfAGame) {
    // The ratings are 1512.5 and 1500; Olga is added to Battle as its second player.
    server.AddPlayer("Ivan", "pw", 1512.5);
    server.AddPlayer("Olga", "pw", 1500);
    CreateGame("Ivan", "Battle", GuidA, "10.0.0.9");
    ASSERT_EQ(QueryHttp(server.Url(), std::string("gameuserupdate;") + GuidA + ";Olga;0"), "ok");
    RunHall([&] {
        TInternetGames& h = hall();
        TKitDrawGrid* grid = h.GridGameList;
        // A double click on the header, or below the rows, shows nothing.
        DoubleClickCell(h, grid, 1, 0);
        DoubleClickCell(h, grid, 1, 3);
        EXPECT_EQ(CommandCount("gameuserlist"), 0u);

        // The window shows the GUID of the game clicked and its players in the league's order
        // below a header row. Update fetches the list again, so Petr, added in the meantime, makes
        // three.
        driver->WhenModal("InternetGameInfo", [&](TForm*) {
            TInternetGameInfo& info = *InternetGameInfo;
            EXPECT_EQ(GUIDToStr(info.GameGuid), GuidA);
            ASSERT_EQ(info.Users().size(), 2u);
            EXPECT_EQ(info.Users()[0].Name, "Ivan");
            EXPECT_EQ(info.Users()[0].Rating, 1512.5);
            EXPECT_EQ(info.KitDrawGrid1->RowCount(), 3);
            driver->SaveImage(&info, testing_support::ImageFile("window_league_game_info.png"));
            // Update asks again.
            server.AddPlayer("Petr", "pw", 1);
            ASSERT_EQ(QueryHttp(server.Url(), std::string("gameuserupdate;") + GuidA + ";Petr;0"),
                      "ok");
            driver->Click(info.ButUpdate);
            EXPECT_EQ(info.Users().size(), 3u);
            EXPECT_EQ(info.KitDrawGrid1->RowCount(), 4);
            driver->Click(info.ButClose);
        });
        // Any column of a game's row opens it. After the window closes, two gameuserlist commands
        // are counted, one on opening and one from Update, and the window has dropped its list.
        DoubleClickCell(h, grid, 2, 1);
        EXPECT_EQ(CommandCount("gameuserlist"), 2u);
        EXPECT_TRUE(InternetGameInfo->Users().empty());
        driver->Click(h.btnClose);
    });
}

TEST_F(LeagueHallTest, AGameWithoutPlayersShowsBlankRows) {
    // Removing the creator leaves the game with no players at all.
    CreateGame("Ivan", "Battle", GuidA, "10.0.0.9");
    ASSERT_EQ(QueryHttp(server.Url(), std::string("gameuserdelete;") + GuidA + ";Ivan"), "ok");
    RunHall([&] {
        driver->WhenModal("InternetGameInfo", [&](TForm*) {
            TInternetGameInfo& info = *InternetGameInfo;
            EXPECT_TRUE(info.Users().empty());
            // With no players, the grid still keeps one data row below the header, drawn empty.
            EXPECT_EQ(info.KitDrawGrid1->RowCount(), 2);
            EXPECT_TRUE(CellBlank(info, info.KitDrawGrid1, 0, 1));
            driver->Click(info.ButClose);
        });
        DoubleClickCell(hall(), hall().GridGameList, 0, 1);
        driver->Click(hall().btnClose);
    });
}

// Starts from one listed game, then refreshes with each kind of failed or odd reply and checks
// what the hall shows after each.
TEST_F(LeagueHallTest, FailedListsLeaveTheHallOpenWithBlankRows) {
    CreateGame("Ivan", "Battle", GuidA, "10.0.0.9");
    const auto result = RunHall([&] {
        TInternetGames& h = hall();
        ASSERT_EQ(h.Games().size(), 1u);
        // An unauthorized reply, a missing frame and an empty frame all read as a connection
        // error, while "error version" gets its own message. Only a reply that parses, even to no
        // game as "junk~" does, brings back the register and create buttons.
        const struct {
            LeagueServer::Mode mode;
            std::string raw, status;
            size_t games;
            bool registering;
        } cases[] = {
            {LeagueServer::Mode::Unauthorized, "", "Ошибка соединения"_cp, 0, false},
            {LeagueServer::Mode::NoFrame, "", "Ошибка соединения"_cp, 0, false},
            {LeagueServer::Mode::Raw, "msg=msgend", "Ошибка соединения"_cp, 0, false},
            {LeagueServer::Mode::Raw, "msg=error versionmsgend", "Некорректная версия"_cp, 0,
             false},
            // Malformed rows and GUIDs are left out; the rest is listed.
            {LeagueServer::Mode::Raw,
             std::string("msg=Bad;{") + GuidA + "};1;1;R;1~Short;" + GuidA + "~Good;" + GuidB +
                 ";1.2.3.4;3;R;2~;;;;;~msgend",
             Found(1), 1, true},
            {LeagueServer::Mode::Raw, "msg=junk~msgend", Found(0), 0, true},
        };
        for (const auto& c : cases) {
            // Hidden before each refresh, so the checks below see only what this refresh showed
            // again, not what an earlier one left.
            h.SpeedPlayerNew->Hide();
            h.ButQuendal->Hide();
            server.SetMode(c.mode);
            server.SetRawReply(c.raw);
            driver->Click(h.SpeedUpdate);
            AwaitList();
            EXPECT_EQ(h.LabelCom->Caption(), c.status) << c.raw;
            EXPECT_EQ(h.Games().size(), c.games) << c.raw;
            EXPECT_EQ(h.ButJoin->Visible(), c.games > 0) << c.raw;
            EXPECT_EQ(h.SpeedPlayerNew->Visible(), c.registering) << c.raw;
            EXPECT_EQ(h.ButQuendal->Visible(), c.registering) << c.raw;
            // There is always at least one row below the header, blank when there is no game.
            EXPECT_EQ(h.GridGameList->RowCount(), int(std::max<size_t>(2, c.games + 1)));
            EXPECT_EQ(CellBlank(h, h.GridGameList, 0, 1), c.games == 0) << c.raw;
            // Once the result has been read, the update timer is off again.
            EXPECT_FALSE(h.TimerUpdate->Enabled());
        }
        // A join without a game in the row asks nothing.
        const size_t sent = server.Commands().size();
        Type(h.EditName, "Ivan");
        Type(h.EditPassword, "pw");
        driver->Click(h.ButJoin);
        EXPECT_EQ(server.Commands().size(), sent);
        driver->Click(h.btnClose);
    });
    EXPECT_EQ(result, mrCancel);
}

// A stalled server holds the first list request open; the checks show the hall still usable, a
// second refresh held back, and the close not waiting for the request.
TEST_F(LeagueHallTest, StalledServerLeavesTheHallUsableAndClosingCancelsTheRequest) {
    server.SetMode(LeagueServer::Mode::Stall);
    const auto start = Clock::now();
    driver->WhenModal("InternetGames", [&](TForm*) {
        TInternetGames& h = hall();
        // The command has reached the server, so the request is now waiting on the stalled reply.
        ASSERT_TRUE(server.WaitForCommands(1, std::chrono::seconds(5)));
        EXPECT_TRUE(h.Refreshing());
        // The status line blinks while the request runs, and the hall takes input.
        const bool shown = h.LabelCom->Visible();
        // Each 300 ms of driver clock flips the status line: the first step toggles it, and the
        // second brings it back.
        driver->AdvanceClock(300);
        EXPECT_NE(h.LabelCom->Visible(), shown);
        driver->AdvanceClock(300);
        EXPECT_EQ(h.LabelCom->Visible(), shown);
        Type(h.EditName, "Ivan");
        EXPECT_EQ(h.EditName->Text(), "Ivan");
        // A second refresh waits for the first.
        driver->Click(h.SpeedUpdate);
        // Still one command: a refresh clicked while another runs is not sent.
        EXPECT_EQ(server.Commands().size(), 1u);

        driver->Click(h.btnClose);
    });
    EXPECT_EQ(hall().ShowModal(), mrCancel);
    // Closing did not wait for the stalled server.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2.0);
    EXPECT_FALSE(hall().Refreshing());
    EXPECT_FALSE(hall().TimerUpdate->Enabled());
    // Shown again, the hall asks afresh.
    server.SetMode(LeagueServer::Mode::Normal);
    EXPECT_EQ(RunHall([&] {
                  EXPECT_EQ(hall().LabelCom->Caption(), Found(0));
                  driver->Click(hall().btnClose);
              }),
              mrCancel);
    // The second showing sent its own list request, two in all.
    EXPECT_EQ(server.Commands().size(), 2u);
}

TEST_F(LeagueHallTest, WithoutOwnAddressesNoRefreshStartsButOneMayBeAskedFor) {
    // The machine's addresses cannot be read, so the box stays empty and LeagueIP keeps the value
    // set here.
    hall().ReadAddresses = [](Strings&) { return false; };
    LeagueIP = "192.168.0.5";
    driver->WhenModal("InternetGames", [&](TForm*) {
        TInternetGames& h = hall();
        EXPECT_EQ(h.CBAddress->Items().Count(), 0);
        EXPECT_EQ(LeagueIP, "192.168.0.5");
        EXPECT_FALSE(h.Refreshing());
        EXPECT_FALSE(h.SpeedPlayerNew->Visible());
        // A refresh asked for by hand still goes out; the single gamelist recorded shows that the
        // hall sent none by itself.
        driver->Click(h.SpeedUpdate);
        AwaitList();
        EXPECT_EQ(h.LabelCom->Caption(), Found(0));
        driver->Click(h.btnClose);
    });
    hall().ShowModal();
    EXPECT_EQ(server.Commands(), Strings{"gamelist;4.5h"});
}

// The last provider whose name holds "TCP/IP", in upper or lower case, is taken; "TCPIP" and
// "TCP-IP" do not count, and an empty name means none was found. The real provider list must
// contain one.
TEST(LeagueSessionTest, TheLastTcpIpProviderIsTaken) {
    const struct {
        Strings names;
        std::string found;
    } cases[] = {
        {{"Modem", "TCP/IP a", "Serial", "Internet TCP/IP"}, "Internet TCP/IP"},
        {{"Internet tcp/ip", "Modem"}, "Internet tcp/ip"},
        {{"Modem", "TCPIP", "TCP-IP"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        std::vector<TNetPlayProvider> providers;
        for (const std::string& name : c.names)
            providers.push_back({name, TGUID{}});
        EXPECT_EQ(FindTcpIpProvider(providers), c.found) << c.names.size();
    }
    EXPECT_FALSE(FindTcpIpProvider(TNetPlay(nullptr).GetProviders()).empty());
}

TEST(LeagueSessionTest, TheCreatorHostsAndAPlayerJoinsAtTheLeaguesAddress) {
    TTestDriver driver;
    TSessionOptions options;
    // A free port and a short search time keep these sessions apart from others and keep the
    // failing join from searching long.
    options.Port = session_test::FreePort();
    options.SearchMs = 300;
    net_test::TNetProbe host(0, options), guest(0, options), late(0, options);
    const std::string provider = FindTcpIpProvider(host.NetPlay->GetProviders());

    LeagueGameName = "Battle";
    LeaguePlayer = "Ivan";
    LeagueServerIP = "192.0.2.1"; // not looked at by the creator
    // The creator opens as host, under the league game's name and with LeaguePlayer as its player,
    // and has its TCP/IP setting off.
    OpenLeagueSession(*host.NetPlay, provider, LeagueCreateResult);
    ASSERT_TRUE(host.NetPlay->Opened());
    EXPECT_TRUE(host.NetPlay->IsHost());
    EXPECT_EQ(host.NetPlay->SessionName(), "Battle");
    EXPECT_EQ(host.NetPlay->LocalPlayer()->Name, "Ivan");
    EXPECT_FALSE(host.NetPlay->TCPIPSetting.Enabled);

    LeaguePlayer = "Olga";
    LeagueServerIP = "127.0.0.1";
    // A joiner connects to LeagueServerIP and finds the session there by LeagueGameName; the host
    // then reports Olga added.
    OpenLeagueSession(*guest.NetPlay, provider, LeagueJoinResult);
    ASSERT_TRUE(guest.NetPlay->Opened());
    EXPECT_FALSE(guest.NetPlay->IsHost());
    EXPECT_EQ(guest.NetPlay->Players().Count(), 2);
    EXPECT_EQ(guest.NetPlay->TCPIPSetting.HostName, "127.0.0.1");
    EXPECT_TRUE(host.WaitFor("add Olga"));

    // A game that is not there: the component's refusal, and the cursor as it was.
    Screen->SetCursor(crDefault);
    LeagueGameName = "Gone";
    try {
        OpenLeagueSession(*late.NetPlay, provider, LeagueJoinResult);
        ADD_FAILURE() << "joined a game that is not there";
    } catch (const ENetPlayError& e) {
        // The component's own message names the missing session.
        EXPECT_EQ(e.Message, "Session 'Gone' not found");
    }
    EXPECT_FALSE(late.NetPlay->Opened());
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

} // namespace
