#pragma once
// TInternetGames: the league hall. The player picks his own address, types his league name and
// password, and sees the league's open games: a worker thread asks for the list and a 300 ms
// timer shows it once the thread has ended (the status line blinks meanwhile). From the hall
// he registers, creates a game (named in TInternetCreateGame) or joins the selected one; a
// double click on a game shows its players (TInternetGameInfo). Shown modally, the hall ends
// with 1 (a game was created here: host it), 6 (join the chosen game) or 2 (closed); the
// chosen game and identity are left in the league globals of InternetUtil.h.
//
// Register, create and join ask the league on the window thread; the list request can be
// cancelled: closing the hall during a refresh ends the request and waits for the thread.
// A reply row that is malformed, or whose GUID is not one, is left out of the list.
//
// The hall uses the windows InternetCreateGame and InternetGameInfo, which exist while it
// does.

#include "net/NetPlay.h"
#include "platform/rtl/Guid.h"
#include "platform/ui/Form.h"
#include "support/EC_Thread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TButton;
class TComboBox;
class TEdit;
class TGroupBox;
class TKitDrawGrid;
class TKitSpeedButton;
class TLabel;
class TTimer;

// One game of the league's list.
struct TInternetGamesUnit {
    std::string Name;
    TGUID Guid{};
    std::string ServerAddress;
    int32_t Year = 0;
    std::string Language;
    int32_t Players = 0;
};

// The games of a reply to "gamelist;": rows of name;GUID;server address;year;language;players.
// A row of fewer fields, or whose GUID is not one, is left out; a number that is not one
// reads as 0.
std::vector<TInternetGamesUnit> ParseGameList(const std::string& Reply);

// The IPv4 addresses of this machine's interfaces that are up, dotted, in the system's
// order. False when the system does not tell them.
bool ReadInterfaceAddresses(std::vector<std::string>& Addresses);
// The hall's list of own addresses: "127.0.0.1" first, then the machine's others in their
// order, each once.
std::vector<std::string> LeagueAddressList(const std::vector<std::string>& Addresses);

// Asks the league for its list of games; Reply may be read once the thread has ended.
// Freeing the object cancels a request in flight and waits for the thread.
class TInternetGamesThread : public TThreadEC {
  public:
    ~TInternetGamesThread() override;

    std::string Url;
    std::string Reply;

  protected:
    void Execute() override;

  private:
    std::atomic<bool> cancel_{false};
};

class TInternetGames : public TForm {
  public:
    explicit TInternetGames(TComponent* AOwner);
    ~TInternetGames() override;

    TGroupBox* GroupBox3 = nullptr;
    TComboBox* CBAddress = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* EditName = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* EditPassword = nullptr;
    TKitSpeedButton* SpeedPlayerNew = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TKitDrawGrid* GridGameList = nullptr;
    TKitSpeedButton* SpeedUpdate = nullptr;
    TButton* ButQuendal = nullptr;
    TButton* ButJoin = nullptr;
    TLabel* LabelCom = nullptr;
    TButton* btnClose = nullptr;
    TTimer* TimerUpdate = nullptr;

    // Where the own addresses come from; a test may put its own in.
    std::function<bool(std::vector<std::string>&)> ReadAddresses = ReadInterfaceAddresses;

    // The games now listed.
    const std::vector<TInternetGamesUnit>& Games() const { return games_; }
    // The list request is running.
    bool Refreshing() const;

  private:
    void FormShow();
    void FormClose();
    void CBAddressChange();
    void SpeedUpdateClick();
    void TimerUpdateTimer();
    void ShowGameList(const std::string& Reply);
    void GridGameListDrawCell(int ACol, int ARow, const TRect& Rect);
    void GridGameListDblClick();
    void SpeedPlayerNewClick();
    void ButQuendalClick();
    void ButJoinClick();
    // Trims both edits in place; false, after telling the player with the text given as
    // the default, when either is not a league name.
    bool CheckNameAndPassword(const std::string& Refusal);
    // The game of the grid's current row, nullptr when the row holds none.
    const TInternetGamesUnit* SelectedGame() const;

    std::unique_ptr<TInternetGamesThread> thread_;
    std::vector<TInternetGamesUnit> games_;
    // The grid row of the last press on the grid: a double click counts on a game only.
    int pressedRow_ = -1;
};

extern TInternetGames* InternetGames;

// What the title menu does with the hall's choice.
inline constexpr TModalResult LeagueCreateResult = 1;
inline constexpr TModalResult LeagueJoinResult = 6;

// The provider a league game runs on: the last whose name, in lower case, holds "tcp/ip";
// "" when none does.
std::string FindTcpIpProvider(const std::vector<TNetPlayProvider>& Providers);
// Opens the league game the hall chose on the provider, as LeaguePlayer, under the game's
// name: LeagueCreateResult creates the session here, LeagueJoinResult joins it at
// LeagueServerIP (with the hourglass shown meanwhile). Failures pass on as Open2 raises them.
void OpenLeagueSession(TCustomNetPlay& NetPlay, const std::string& Provider,
                       TModalResult HallResult);

// [Preferences] PlayerName of the INI file, the name the hall starts with.
std::string ReadLeaguePlayerName();
void WriteLeaguePlayerName(const std::string& Name);
