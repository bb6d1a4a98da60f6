// One seat of a network game, played through the game's windows (the lobby, the main window
// and the waiting window) on the headless back-end with the test driver, by a small script:
//
//   net_seat_peer --name NAME --port PORT (--create | --join) --log FILE [options]
//     --players N       the creator waits for N players before it makes the map (default 3)
//     --countries N     countries of the new map (default 4)
//     --turn-limit M    the creator's minutes a turn (default 0)
//     --load FILE       the creator loads this saved game instead of making a map
//     --leave-at Y      at the turn of year Y the player leaves the game (Exit)
//     --handover yes|no the answer of a server who leaves to "do the others go on" (default no)
//     --lose-at Y       at the turn of year Y the player's country is conquered
//     --die-at Y        at the turn of year Y the process ends at once, saying nothing
//     --die-after-ends K  ... or, with K given, once it has been in that turn a second and
//                       K other countries' turns have ended
//     --die-as-server-at Y  at the turn of year Y, should the player serve the game to other
//                       players then, the process ends at once, saying nothing
//     --forge-at Y      at the turn of year Y, before he plays it, the player sends every other
//                       player every type of message, forged (tests/net/ForgedMessages.h):
//                       another player's country robbed for his own, he named the server
//     --flood-at Y      at the turn of year Y, before he plays it, the player floods the others'
//                       chat: 100,000 short lines and 301 of the longest a chat message
//                       carries, mixed, then a last line "flood over"
//     --ponder-at Y     at the turn of year Y the player thinks three seconds before he plays
//     --idle-at Y       at the turn of year Y the player does nothing (the turn limit ends it)
//     --abort-at Y      after the turn of year Y the player aborts the wait for the others
//     --end-at Y|lobby  at the turn of year Y, or in the lobby once the creator sees all its
//                       players (before any map), the process sends itself SIGTERM
//     --games N         the player stays in the lobby for N games in all (default 1)
//     --stay yes        after its last game the player stays in the lobby while another
//                       player is in the session, and leaves it once alone
//     --drop NAME       in its first turn as the game's server while another player hosts the
//                       session, the player disconnects NAME through the lobby's menu
//     --clock-speed N   the windows' clock runs N times faster than real time (default 10)
//     --deadline S      the process ends itself after S seconds (default 90)
//     --league URL      a league game: the league at URL becomes the one chosen in the INI
//                       file, as the preferences store it, and the player comes through the
//                       title menu's internet game. In the league's hall he chooses 127.0.0.1
//                       as his address and registers (password "pw"); the creator then
//                       creates the game "Harness", a joiner waits until the hall lists it
//                       and joins it (holding Ctrl and Shift, as both share one address).
//                       The process opens the INI file named after itself in its current
//                       folder, which holds the game's data for it alone.
//
//   net_seat_peer --write-game FILE --rulers NAME,NAME,... --year Y [--countries N]
//     writes a saved network game of N countries in year Y, each named ruler playing one of
//     them, and ends.
//
// A turn the script says nothing about is played by sowing all that can be sown and ending
// it (Next). Whoever is the lobby's server makes the map (or loads the game) once the lobby
// lists the players. Once this peer's last game is over the player leaves the lobby, and the
// process ends.
//
// Told to end (SIGTERM, SIGINT), the process ends as the program does: its message loop is
// told to terminate, and should it still run a second later it ends at once with 128 plus the
// signal's number.
//
// The log holds one line per event; the lines that the tests read:
//   turn year=Y rounds=R mode=M gos=C shared=H full=F own=MONEY:GRAIN
//   sent year=Y full=F all=M:G,...  (the server, each time it has sent the year's state:
//                                    the whole state and every country's money and grain)
//   game-over year=Y mode=M full=F guid=G page=P   (G: the game's own GUID, as the league
//                                    gets it; P: the lobby's page, 0 the server's, 1 a client's)
//   saved FILE
//   session open, mode M id=I       (I: this player's id in the session)
//   shows TEXT                      (a message of the rules, such as the end of the game)
//   turn-ended year=Y gos=C record=H  (the player waits for the others: H sums his country's
//                                      record and commanders as his turn left them)
//   settles year=Y records=H,...    (the server, as it settles the year: each country's H)
//   told to end                     (a signal came)
//   lobby players=N                 (the lobby lists N players now)
//   disconnects NAME                (the server chose NAME in its disconnect menu)
//   message box: TEXT               (a message box the program showed)
//   chat-flood lines=N gap-ms=G     (the flood's last line has come: N lines of it came, and
//                                    the longest the window thread went between two turns of
//                                    its message loop from its first line on was G ms)
// "shared" sums what every peer of a game holds alike at the start of a turn (the map, the
// year, every country's people and last year's statistics); "full" is the saved game's
// checksum of the whole state without its save count, which a network state does not carry.

#include "../ForgedMessages.h"

#include "game/GameUi.h"
#include "game/UpreferenceModel.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartCheck.h"
#include "game/UstartNewGame.h"
#include "game/UstartSave.h"
#include "game/UstartYear.h"
#include "net/FormInternetCreateGame.h"
#include "net/FormInternetGames.h"
#include "net/InternetUtil.h"
#include "net/NetChat.h"
#include "net/NetLobby.h"
#include "net/NetMessageQueue.h"
#include "net/NetScreens.h"
#include "net/uConnect.h"
#include "net/uMultiPlayer.h"
#include "platform/media/FakeMidi.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/Text1251.h"
#include "platform/rtl/Threads.h"
#include "platform/rtl/VCLUtilsFiles.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Timer.h"
#include "screens/Ugraph.h"
#include "screens/Umain.h"
#include "screens/UmainTurn.h"
#include "screens/UnetScreens.h"
#include "screens/Utavrion.h"
#include "screens/tavrion.h"
#include "screens/uDopInfo.h"
#include "support/aLanguage.h"
#include "support/aPictures.h"
#include "widgets/KitCtrls.h"
#include "widgets/KitGrids.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct TScript {
    std::string Name;
    uint16_t Port = 0;
    bool Create = false;
    std::string Log;
    int Players = 3;
    int Countries = 4;
    int TurnLimit = 0;
    std::string Load;
    int LeaveAt = 0;
    bool Handover = false;
    int LoseAt = 0;
    int DieAt = 0;
    int DieAfterEnds = -1;
    int DieAsServerAt = 0;
    int ForgeAt = 0;
    int FloodAt = 0;
    int PonderAt = 0;
    int IdleAt = 0;
    int AbortAt = 0;
    int EndAt = 0;
    bool EndInLobby = false;
    int Games = 1;
    bool Stay = false;
    std::string Drop;
    int ClockSpeed = 10;
    int Deadline = 90;
    std::string League;
    std::string WriteGame;
    std::string Rulers;
    int Year = 1;
};

// The chat flood's lines, and its last one.
const std::string FloodPrefix = "flood ";
const std::string FloodOver = FloodPrefix + "over";

// The league game's name and every player's league password.
constexpr char LeagueGameTitle[] = "Harness";
constexpr char LeaguePasswordText[] = "pw";

bool ReadArgs(int argc, char** argv, TScript& s) {
    std::map<std::string, std::string> values;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--create" || a == "--join") {
            s.Create = a == "--create";
            continue;
        }
        if (a.rfind("--", 0) != 0 || i + 1 >= argc) return false;
        values[a.substr(2)] = argv[++i];
    }
    const auto number = [&](const char* key, int& out) {
        if (values.count(key)) out = std::atoi(values[key].c_str());
    };
    s.Name = values["name"];
    s.Log = values["log"];
    s.Load = values["load"];
    s.League = values["league"];
    s.WriteGame = values["write-game"];
    s.Rulers = values["rulers"];
    number("year", s.Year);
    s.Port = uint16_t(std::atoi(values["port"].c_str()));
    s.Handover = values["handover"] == "yes";
    number("players", s.Players);
    number("countries", s.Countries);
    number("turn-limit", s.TurnLimit);
    number("leave-at", s.LeaveAt);
    number("lose-at", s.LoseAt);
    number("die-at", s.DieAt);
    number("die-after-ends", s.DieAfterEnds);
    number("die-as-server-at", s.DieAsServerAt);
    number("forge-at", s.ForgeAt);
    number("flood-at", s.FloodAt);
    number("ponder-at", s.PonderAt);
    number("idle-at", s.IdleAt);
    number("abort-at", s.AbortAt);
    number("end-at", s.EndAt);
    s.EndInLobby = values["end-at"] == "lobby";
    number("games", s.Games);
    s.Stay = values["stay"] == "yes";
    s.Drop = values["drop"];
    number("clock-speed", s.ClockSpeed);
    number("deadline", s.Deadline);
    if (!s.WriteGame.empty()) return !s.Rulers.empty();
    return !s.Name.empty() && s.Port != 0 && !s.Log.empty();
}

std::ofstream LogFile;
std::mutex LogLock; // the deadline and the signals write from threads of their own
Clock::time_point Started;

void Log(const std::string& line) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Started).count();
    std::lock_guard lock(LogLock);
    LogFile << ms << " " << line << std::endl;
}

// FNV-1a over the bytes of the values given.
struct THash {
    uint64_t Value = 1469598103934665603ull;
    template <class T>
    void Add(const T& v) {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        for (size_t i = 0; i < sizeof v; ++i)
            Value = (Value ^ p[i]) * 1099511628211ull;
    }
};

uint64_t SharedHash() {
    THash h;
    h.Add(YearIndex);
    h.Add(GosCount);
    std::array<uint8_t, MapGridSize> grid{};
    EncodeMapGrid(grid.data());
    for (const uint8_t b : grid)
        h.Add(b);
    for (int c = 1; c <= GosCount; ++c) {
        h.Add(mGos[c].Alive);
        h.Add(mGos[c].Peasants);
        h.Add(mGos[c].Scientists);
        h.Add(mGos[c].Soldiers);
        if (YearIndex >= 2) {
            uint8_t stat[StatRecSize];
            EncodeStatRec(mStat[c][YearIndex - 1], stat);
            for (const uint8_t b : stat)
                h.Add(b);
        }
    }
    return h.Value;
}

// Country c's record, but for the marks of the year's ended turns, and its commanders.
uint64_t RecordHash(int c) {
    THash h;
    TGosRec record = mGos[c];
    record.SquaresWon = 0;
    uint8_t bytes[GosRecSize];
    EncodeGosRec(record, bytes);
    for (const uint8_t b : bytes)
        h.Add(b);
    for (int k = 1; k <= 10; ++k) {
        uint8_t t[TavrionRecSize];
        EncodeTavrionRec(mTavrion[TavrionSlot(k, c)], t);
        for (const uint8_t b : t)
            h.Add(b);
    }
    return h.Value;
}

int64_t FullChecksum() {
    const uint16_t saves = SaveCount;
    SaveCount = 0;
    const int64_t sum = GameChecksum();
    SaveCount = saves;
    return sum;
}

std::string MoneyGrain(int c) {
    return std::to_string(mGos[c].Money) + ":" + std::to_string(mGos[c].Grain);
}

// The screens' part of the network windows, and a line in the log each time this peer has
// sent the year's state: the whole state it holds then.
// Every country's money and grain.
std::string AllMoneyGrain() {
    std::string all;
    for (int c = 1; c <= GosCount; ++c)
        all += (c > 1 ? "," : "") + MoneyGrain(c);
    return all;
}

class TLoggingScreens final : public TNetScreens {
  public:
    explicit TLoggingScreens(TNetScreens& screens) : screens_(screens) {}
    void PaintMapOverview(TCanvas& Canvas, const TRect& Rect) override {
        screens_.PaintMapOverview(Canvas, Rect);
    }
    void PaintMap(TCanvas& Canvas, const TRect& Rect) override { screens_.PaintMap(Canvas, Rect); }
    void ShowGameLog(TRichEdit& View, const std::string& Text) override {
        screens_.ShowGameLog(View, Text);
        // The waiting window shows the log as the wait for the others' turns begins.
        if (&View == MultiPlayer->RichEditInWaitEOT)
            Log("turn-ended year=" + std::to_string(YearIndex) + " gos=" +
                std::to_string(CurrentGos) + " record=" + std::to_string(RecordHash(CurrentGos)));
    }
    void ShowSending(bool Visible) override {
        screens_.ShowSending(Visible);
        if (!Visible)
            Log("sent year=" + std::to_string(YearIndex) +
                " full=" + std::to_string(FullChecksum()) + " all=" + AllMoneyGrain());
    }
    void StopAutoPass() override { screens_.StopAutoPass(); }

  private:
    TNetScreens& screens_;
};

// The main window as the game's front end, and a line in the log as the server settles a
// year: what it holds of every country then.
class TLoggingFrontEnd final : public TGameFrontEnd {
  public:
    explicit TLoggingFrontEnd(TGameFrontEnd& frontEnd) : frontEnd_(frontEnd) {}
    void BeginGame() override { frontEnd_.BeginGame(); }
    void HandOver() override { frontEnd_.HandOver(); }
    int PlayTurn() override { return frontEnd_.PlayTurn(); }
    void EndTurn() override { frontEnd_.EndTurn(); }
    void ShowYear(const std::string& text) override {
        std::string records;
        for (int c = 1; c <= GosCount; ++c)
            records += (c > 1 ? "," : "") + std::to_string(RecordHash(c));
        Log("settles year=" + std::to_string(YearIndex) + " records=" + records);
        frontEnd_.ShowYear(text);
    }
    void ShowVictory(uint8_t gos) override { frontEnd_.ShowVictory(gos); }
    void ShowCharts() override { frontEnd_.ShowCharts(); }
    void EndGame(bool offerHallOfFame) override { frontEnd_.EndGame(offerHallOfFame); }
    TDateTime Clock() override { return frontEnd_.Clock(); }

  private:
    TGameFrontEnd& frontEnd_;
};

// What the rules show the player, in the log (a seat that comes through the title menu shows
// it as the program does): "shows TEXT" for a message, its lines joined by blanks, and
// "defeat gos=C" for the page of a destroyed country.
class TLoggingGameUi final : public TGameUi {
  public:
    void ShowMessage(const std::string& text) override {
        std::string line = Cp1251ToUtf8(text);
        std::replace_if(
            line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        Log("shows " + line);
    }
    void ShowDefeat(uint8_t gos) override { Log("defeat gos=" + std::to_string(gos)); }
};

class TSeat {
  public:
    TSeat(TScript script, TTestDriver& driver) : s_(std::move(script)), driver_(driver) {}

    // The lobby's part, run on every tick of the clock.
    void Step() {
        LogMessageBoxes();
        if (dyingSince_ != Clock::time_point{} &&
            Clock::now() - dyingSince_ > std::chrono::seconds(1) &&
            OthersEnded() >= s_.DieAfterEnds)
            Die();
        if (ponderUntil_ != Clock::time_point{} && Clock::now() >= ponderUntil_) {
            ponderUntil_ = {};
            Post([this] { PlayOut(YearIndex); });
        }
        if (InternetGames && InternetGames->Visible()) HallStep();
        if (Connect->Visible() && !inLobby_) {
            inLobby_ = true;
            // The lobby is open: its check of the players' addresses is over.
            driver_.HoldKey(VK_CONTROL, false);
            driver_.HoldKey(VK_SHIFT, false);
        }
        if (NetGameRunning) inGame_ = true;
        if (inGame_ && !NetGameRunning) {
            inGame_ = false;
            // A question the script foresaw may not have come: the next game asks afresh.
            driver_.ForgetAnswers();
            gameOver_ = true;
            overAt_ = Clock::now();
            Log("game-over year=" + std::to_string(YearIndex) +
                " mode=" + std::to_string(GameMode) + " full=" + std::to_string(FullChecksum()) +
                " guid=" + GUIDToStr(GameGuid) +
                " page=" + std::to_string(Connect->Notebook1->PageIndex()));
        }
        // Now and then what this peer is doing, for whoever reads a failure.
        if (++ticks_ % 1000 == 0)
            Log("status running=" + std::to_string(NetGameRunning) +
                " mode=" + std::to_string(GameMode) + " closed=" + std::to_string(GameClosed) +
                " lobby=" + std::to_string(Connect->Visible()) +
                " main=" + std::to_string(Main->Visible()) +
                " waiting=" + std::to_string(MultiPlayer->Visible()) +
                " page=" + std::to_string(MultiPlayer->Notebook1->PageIndex()) +
                " players=" + std::to_string(Connect->NetPlay1->Players().Count()) +
                " queued=" + std::to_string(NetMessageCount()) +
                " head=" + std::to_string(PeekNetMessageType()));
        if (!Connect->Visible() || !Connect->Active() || NetGameRunning) return;
        if (const int listed = Connect->KitCheckListBox1->Items().Count(); listed != listed_) {
            listed_ = listed;
            Log("lobby players=" + std::to_string(listed));
        }
        if (gameOver_) {
            if (gamesOver_ + 1 < s_.Games) {
                ++gamesOver_;
                gameOver_ = started_ = ready_ = false;
                Log("stays for another game");
                return;
            }
            // A little while in the lobby, so that what went out last reaches everyone.
            const bool stays = s_.Stay && Connect->NetPlay1->Players().Count() > 1;
            if (!leaving_ && !stays && Clock::now() - overAt_ > std::chrono::seconds(2)) {
                leaving_ = true;
                Log("leaves the lobby");
                Post([this] { driver_.Click(Connect->SpeedButton1); });
            }
            return;
        }
        if (GameMode == 1 && !started_ &&
            Connect->KitCheckListBox1->Items().Count() >= s_.Players) {
            started_ = true;
            if (s_.EndInLobby)
                EndBySignal();
            else if (s_.Load.empty())
                Post([this] { MakeMap(); });
            else
                Post([this] { LoadGame(); });
            return;
        }
        if (s_.Load.empty() && Connect->StartCheck->Enabled() && !Connect->StartCheck->StateOn() &&
            !ready_) {
            ready_ = true;
            Log("ready");
            Post([this] { driver_.Click(Connect->StartCheck); });
        }
    }

    // The main window's turn.
    void Turn() {
        driver_.WhenModal("Main", [this](TForm*) { Turn(); });
        const int year = YearIndex;
        std::string line =
            "turn year=" + std::to_string(year) + " rounds=" + std::to_string(NetRoundsPlayed) +
            " mode=" + std::to_string(GameMode) + " gos=" + std::to_string(CurrentGos) +
            " shared=" + std::to_string(SharedHash()) + " full=" + std::to_string(FullChecksum()) +
            " own=" + MoneyGrain(CurrentGos);
        Log(line);
        if (year == s_.DieAsServerAt && GameMode == 1 && CountLiveHumans() > 1) Die();
        if (year == s_.ForgeAt) Forge();
        if (!s_.Drop.empty() && GameMode == 1 && LocalPlayerId() != SessionHostId()) DropPlayer();
        if (year == s_.FloodAt) Flood();
        if (year == s_.DieAt) {
            if (s_.DieAfterEnds < 0) Die();
            dyingSince_ = Clock::now();
            return;
        }
        if (year == s_.EndAt) {
            EndBySignal();
            return;
        }
        if (year == s_.PonderAt) {
            Log("ponders");
            ponderUntil_ = Clock::now() + std::chrono::seconds(3);
            return;
        }
        PlayOut(year);
    }

    // The rest of a turn the script has begun: the player's deeds, as the script says.
    void PlayOut(int year) {
        if (year == s_.LoseAt) LoseCountry();
        if (year == s_.IdleAt) {
            Log("idles");
            return;
        }
        if (year == s_.LeaveAt) {
            Log("leaves the game");
            // "End the game?" first; a server asks later whether the others go on.
            driver_.AnswerMessageBox(mrYes);
            if (GameMode == 1) driver_.AnswerMessageBox(s_.Handover ? mrYes : mrNo);
            driver_.Click(Main->BitBtn2);
            return;
        }
        driver_.PressKey('2', ssCtrl);
        driver_.Click("Main.KitLabel7");
        driver_.Click(Main->BitBtn1);
        Log("ends the turn");
        if (GameMode == 1 && AutosaveAllowed()) Log("saved " + AutosaveFileName());
        if (year == s_.AbortAt)
            driver_.WhenModal("MultiPlayer", [this](TForm*) {
                Log("aborts the wait");
                driver_.AnswerMessageBox(mrYes);
                driver_.Click(MultiPlayer->SpeedButton1);
            });
    }

    void LogMessageBoxes() {
        const std::vector<std::string>& boxes = driver_.MessageBoxes();
        for (; boxesLogged_ < boxes.size(); ++boxesLogged_)
            Log("message box: " + Cp1251ToUtf8(boxes[boxesLogged_]));
    }

    // The lobby has been shown.
    bool InLobby() const { return inLobby_; }
    // The hall is about to be shown (again): the address, name and password go in anew.
    void EnterHall() {
        signedIn_ = false;
        hallDone_ = false;
    }

    // A chat line that came: the flood's first starts the watch of the message loop, its last
    // tells what the watch saw.
    void ChatCame(const std::string& Text) {
        if (Text.rfind(FloodPrefix, 0) != 0) return;
        if (floodLines_++ == 0) Application->ResetLoopGap();
        if (Text == FloodOver)
            Log("chat-flood lines=" + std::to_string(floodLines_) +
                " gap-ms=" + std::to_string(int(Application->LongestLoopGapMs())));
    }

  private:
    void Post(std::function<void()> action) { driver_.Backend().Post(std::move(action)); }

    // The signal an operator sends: the windows and the game go on until the loop has it.
    void EndBySignal() {
        Log("sends itself SIGTERM");
        kill(getpid(), SIGTERM);
    }

    [[noreturn]] void Die() {
        Log("dies");
        LogFile.flush();
        raise(SIGKILL);
        std::abort();
    }

    // Every type of message, forged, to every other player of the session, but for this
    // player's own end of turn and exit, which are his to send: the first other player's
    // country robbed for this player's, and this player named the server.
    void Forge() {
        const uint32_t self = LocalPlayerId();
        uint8_t victim = 0;
        for (int c = 1; c <= GosCount && victim == 0; ++c)
            if (mGos[c].Owner != 0 && mGos[c].Owner != self && mGos[c].Alive) victim = uint8_t(c);
        int sent = 0;
        for (const net_test::TTypedMessage& m : net_test::EveryMessage(self, victim, CurrentGos)) {
            if (m.Type == dx_Game_EndOfTurn || m.Type == dx_Game_Exit) continue;
            for (int i = 0; i < GameSession->Players().Count(); ++i)
                if (const uint32_t id = GameSession->Players().GetPlayer(i)->ID; id != self) {
                    SendToSession(id, m.Bytes);
                    ++sent;
                }
        }
        Log("forges " + std::to_string(sent) + " messages, robbing country " +
            std::to_string(victim));
    }

    // The lobby's disconnect menu, opened as the server opens it, and the player of the script
    // chosen in it.
    void DropPlayer() {
        const std::string item = "Отключить "_cp + s_.Drop;
        driver_.WhenModal("PopupMenuWindow", [this, item](TForm*) {
            TMenuItem* menu = Connect->mnuOffUser->Items();
            for (int i = 0; i < menu->Count(); ++i) {
                driver_.PressKey(VK_DOWN);
                if (menu->Items(i)->Caption() != item) continue;
                Log("disconnects " + s_.Drop);
                driver_.PressKey(VK_RETURN);
                return;
            }
            driver_.PressKey(VK_ESCAPE);
        });
        Connect->mnuOffUser->Popup(0, 0);
        s_.Drop.clear();
    }

    // Chat lines to the others as fast as the session takes them, none shown here: short
    // ones, and now and then one of the longest a chat message carries.
    void Flood() {
        constexpr int kShort = 100000, kLongEvery = 333;
        const auto chat = [](const std::string& Text, uint32_t Colour) {
            SendToSession(0, EncodeChatMessage(Text, Colour));
        };
        int sent = 0;
        for (int i = 0; i < kShort; ++i, ++sent) {
            chat(FloodPrefix + std::to_string(i) + " a short line of the chat", 0);
            if (i % kLongEvery == 0) {
                chat(FloodPrefix + std::string(MaxChatText - FloodPrefix.size(), 'w'), 0xFF);
                ++sent;
            }
        }
        chat(FloodOver, 0);
        Log("floods the chat with " + std::to_string(sent + 1) + " lines");
    }

    // Other countries whose turn has ended this year.
    int OthersEnded() const {
        int n = 0;
        for (int c = 1; c <= GosCount; ++c)
            n += c != CurrentGos && mGos[c].Owner != 0 && mGos[c].SquaresWon == TurnEndedMarker;
        return n;
    }

    // The league's hall, once its list is in: the address, name and password, registering
    // once, then creating the game or joining it as soon as it is listed.
    void HallStep() {
        TInternetGames& hall = *InternetGames;
        if (hallBusy_ || hallDone_ || !hall.Active() || hall.Refreshing() ||
            hall.TimerUpdate->Enabled() || !hall.SpeedUpdate->Visible())
            return;
        if (!signedIn_) {
            signedIn_ = true;
            PostInHall([this, &hall] {
                hall.SetActiveControl(hall.CBAddress);
                driver_.PressKey(VK_HOME);
                Log("address " + hall.CBAddress->Text());
                Type(hall.EditName, s_.Name);
                Type(hall.EditPassword, LeaguePasswordText);
                if (registered_) return;
                registered_ = true;
                Log("registers");
                driver_.AnswerMessageBox(mrYes);
                driver_.Click(hall.SpeedPlayerNew);
            });
            return;
        }
        if (s_.Create) {
            hallDone_ = true;
            PostInHall([this, &hall] {
                driver_.WhenModal("InternetCreateGame", [this](TForm*) {
                    Type(InternetCreateGame->EditName, LeagueGameTitle);
                    driver_.Click(InternetCreateGame->ButCreate);
                });
                Log("creates the game");
                driver_.Click(hall.ButQuendal);
            });
            return;
        }
        const auto& games = hall.Games();
        for (size_t i = 0; i < games.size(); ++i) {
            if (games[i].Name != LeagueGameTitle) continue;
            hallDone_ = true;
            PostInHall([this, &hall, row = int(i) + 1] {
                const TRect cell = hall.GridGameList->CellRect(1, row);
                const int x = (cell.Left + cell.Right) / 2, y = (cell.Top + cell.Bottom) / 2;
                driver_.MouseDown(hall.GridGameList, x, y);
                driver_.MouseUp(hall.GridGameList, x, y);
                driver_.HoldKey(VK_CONTROL, true);
                driver_.HoldKey(VK_SHIFT, true);
                Log("joins the game");
                driver_.Click(hall.ButJoin);
            });
            return;
        }
        // Not listed yet: the hall asks the league again, now and then.
        if (Clock::now() - refreshedAt_ < std::chrono::milliseconds(250)) return;
        refreshedAt_ = Clock::now();
        PostInHall([this, &hall] { driver_.Click(hall.SpeedUpdate); });
    }

    // One action in the hall at a time: the boxes it opens run the ticks meanwhile.
    void PostInHall(std::function<void()> action) {
        hallBusy_ = true;
        Post([this, action = std::move(action)] {
            action();
            hallBusy_ = false;
        });
    }

    void Type(TEdit* edit, const std::string& text) {
        edit->SetText("");
        GetParentForm(edit)->SetActiveControl(edit);
        driver_.TypeText(text);
    }

    void MakeMap() {
        Connect->KitSlider1->SetValue(s_.Countries);
        Connect->SpinEdit1->SetIntValue(s_.TurnLimit);
        driver_.Click(Connect->CreateMap);
        Log("map made: " + std::to_string(GosCount) + " countries");
    }

    void LoadGame() {
        driver_.WhenModal("FileDialog", [this](TForm*) {
            driver_.Find<TEdit>("FileDialog.FileName")->SetText(s_.Load);
            driver_.Click("FileDialog.OK");
        });
        Log("loads " + s_.Load);
        driver_.Click(Connect->LoadGame);
    }

    // The neighbours take every square of the player's country, as battles do.
    void LoseCountry() {
        const uint8_t own = CurrentGos;
        for (int b = 1; b <= GosCount && Squares->RegionSize(own) > 0; ++b) {
            if (b == own || !mGos[b].Alive || !Squares->AreNeighbours(uint8_t(b), own)) continue;
            TFrontRec& front = mGos[b].Front[own];
            const TFrontRec kept = front;
            // The conquest counts squares won where this year's end-of-turn marks are kept.
            const uint16_t won = mGos[b].SquaresWon;
            front.Troops[1] = 1000000;
            for (int i = 0; i < 100 && Squares->RegionSize(own) > 0; ++i) {
                AttackerGos = uint8_t(b);
                ProcGos = own;
                Conquer(uint8_t(b), own);
            }
            front = kept;
            mGos[b].SquaresWon = won;
        }
        CheckFronts();
        Log("country lost, alive=" + std::to_string(mGos[own].Alive));
    }

    TScript s_;
    TTestDriver& driver_;
    bool started_ = false;
    bool ready_ = false;
    bool inGame_ = false;
    bool gameOver_ = false;
    bool leaving_ = false;
    int ticks_ = 0;
    int gamesOver_ = 0;
    int listed_ = -1;
    Clock::time_point overAt_;
    size_t boxesLogged_ = 0;
    bool signedIn_ = false;
    bool registered_ = false;
    // This showing of the hall has been told what to do.
    bool hallDone_ = false;
    bool hallBusy_ = false;
    bool inLobby_ = false;
    Clock::time_point refreshedAt_;
    int floodLines_ = 0;
    Clock::time_point dyingSince_;
    Clock::time_point ponderUntil_;
};

// A saved network game in the script's year, as the lobby would have begun it: a new map, the
// rulers seated on countries drawn for them.
void WriteGame(const TScript& s) {
    Language = new TLanguageFile(ExeDir() + "tavrion.INI");
    LoadTacticData(Language->ReadDataFileName());
    GameMode = 1;
    DiffLevel = 1;
    TNewGameOptions options;
    options.GosCount = uint8_t(s.Countries);
    options.MapSize = 100;
    NewGame(options);
    std::vector<TLobbyPlayer> players;
    std::istringstream rulers(s.Rulers);
    for (std::string name; std::getline(rulers, name, ',');)
        players.push_back({uint32_t(players.size() + 1), name});
    DrawCountries(players, {});
    YearIndex = uint8_t(s.Year);
    SaveGame(s.WriteGame);
}

// The windows a seat plays through: the lobby, the main window, the waiting window and theirs.
void CreateSeatWindows() {
    Language = new TLanguageFile(ExeDir() + "tavrion.INI");
    PictureIcons = new TPictureFragmentList(Language->FileName, "Icons");
    LoadTacticData(Language->ReadDataFileName());
    InstallNetScreens();
    DopInfo = new TDopInfo(Application);
    DopInfo->AfterConstruction();
    Main = new TMain(Application);
    Main->AfterConstruction();
    Graph = new TGraph(Application);
    Graph->AfterConstruction();
    MultiPlayer = new TMultiPlayer(Application);
    MultiPlayer->AfterConstruction();
    Connect = new TConnect(Application);
    Connect->AfterConstruction();
}

// All the game's windows as the program makes them, with the league at Url the one chosen in
// the INI file (the preferences window reads it from there as it is created), and the title
// window shown.
void CreateProgramWindows(const std::string& Url) {
    const std::string ini = ExeDir() + DefaultIniFileName();
    TPreferenceModel preferences;
    ReadPreferences(ini, preferences);
    preferences.ComboBox2 = {Url};
    preferences.ComboBox2Index = 0;
    WritePreferences(ini, preferences);
    SetMidiBackend(std::make_unique<TFakeMidiBackend>());
    CreateGameWindows();
    TitleForm->Show();
}

void SetSessionOptions(const TScript& s) {
    TSessionOptions& options = Connect->NetPlay1->SessionOptions;
    options.Port = s.Port;
    options.PlayerPortFirst = uint16_t(s.Port + 1);
    options.PlayerPortCount = 8;
    options.SearchMs = 300;
}

void OpenSession(const TScript& s) {
    TNetPlay& net = *Connect->NetPlay1;
    net.TCPIPSetting.Enabled = true;
    net.TCPIPSetting.HostName = "127.0.0.1";
    std::string provider;
    for (const TNetPlayProvider& p : net.GetProviders())
        if (p.Name.find("TCP/IP") != std::string::npos) provider = p.Name;
    // The creator may not be there yet: a joiner looks again for a while.
    const auto end = Clock::now() + std::chrono::seconds(20);
    for (;;) {
        try {
            net.SetProviderName(provider);
            net.Open2(s.Create, "Harness", s.Name);
            return;
        } catch (const Exception& e) {
            if (s.Create || Clock::now() > end) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
}

// The title menu's internet game, until its lobby has been shown and left. The game may be
// listed a moment before its creator's session is open: a joiner who finds none tries again
// from the menu, a few times.
void PlayLeagueGame(const TScript& s, TSeat& seat, TTestDriver& driver) {
    for (int attempt = 1;; ++attempt) {
        seat.EnterHall();
        driver.Click(TitleForm->KitSpeedButton2);
        if (seat.InLobby()) return;
        if (s.Create || attempt == 10) throw std::runtime_error("no lobby");
        Log("no lobby, tries again");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
}

// The program's end on a signal, as src/app does it; the signals wait for a thread of their
// own, which every other thread leaves them to.
void EndOnSignals(const sigset_t& Signals) {
    std::thread([Signals] {
        int signal = 0;
        if (sigwait(&Signals, &signal) != 0) return;
        Log("told to end");
        Application->RequestTerminate();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        Log("still running a second after the signal");
        {
            std::lock_guard lock(LogLock);
            LogFile.flush();
        }
        _exit(128 + signal);
    }).detach();
}

} // namespace

int main(int argc, char** argv) {
    TScript script;
    if (!ReadArgs(argc, argv, script)) {
        std::fprintf(stderr, "usage: net_seat_peer --name N --port P --create|--join --log FILE "
                             "[options]\n");
        return 2;
    }
    if (!script.WriteGame.empty()) {
        SetExeDir(GetCurrentDir());
        WriteGame(script);
        return 0;
    }
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    Started = Clock::now();
    LogFile.open(script.Log, std::ios::app);
    Log("starts as " + script.Name + (script.Create ? ", creating" : ", joining"));
    const int deadline = script.Deadline;
    std::thread([deadline] {
        std::this_thread::sleep_for(std::chrono::seconds(deadline));
        Log("deadline");
        LogFile.flush();
        _exit(4);
    }).detach();
    EndOnSignals(ending);

    TTestDriver driver;
    RandSeed = uint32_t(getpid());
    // A peer works in the folder of the test that started it: its current folder.
    SetExeDir(GetCurrentDir());
    if (script.League.empty())
        CreateSeatWindows();
    else
        CreateProgramWindows(script.League);
    TLoggingScreens screens(NetScreens());
    SetNetScreens(&screens);
    TLoggingGameUi ui;
    if (script.League.empty()) SetGameUi(&ui);
    TLoggingFrontEnd frontEnd(script.League.empty() ? *Main : GameFrontEnd());
    SetGameFrontEnd(&frontEnd);
    // Its clock runs from the first turn on (before it, it has no country to show).
    Main->Timer1->SetEnabled(false);
    SetSessionOptions(script);
    DiffLevel = 1;

    TSeat seat(script, driver);
    // Each chat message, once the game has taken it.
    TNetPlayMessageEvent received = Connect->NetPlay1->OnMessage;
    Connect->NetPlay1->OnMessage = [&seat, received](TObject* Sender, TNetPlayPlayer* From,
                                                     const void* Data, int Size) {
        received(Sender, From, Data, Size);
        TChatMessage chat;
        if (DecodeChatMessage(static_cast<const uint8_t*>(Data), size_t(Size), chat))
            seat.ChatCame(chat.Text);
    };
    driver.WhenModal("Main", [&](TForm*) { seat.Turn(); });
    // The charts at the end of this peer's game: looked at, then closed.
    std::function<void(TForm*)> charts = [&](TForm* f) {
        Log("charts");
        driver.WhenModal("Graph", charts);
        f->Close();
    };
    driver.WhenModal("Graph", charts);

    // The windows' clock follows real time, faster by the script's factor; each tick also
    // runs the lobby's part of the script.
    std::atomic<bool> running{true};
    std::atomic<bool> pending{false};
    THeadlessBackend& backend = driver.Backend();
    const int speed = script.ClockSpeed;
    std::thread ticker([&] {
        const auto start = Clock::now();
        while (running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            // One tick waits at a time: a busy window thread is not flooded.
            if (pending.exchange(true)) continue;
            QueueCall([&backend, &seat, &pending, t = uint64_t(ms) * uint64_t(speed)] {
                pending = false;
                if (t > backend.TickCount()) backend.SetTickCount(t);
                seat.Step();
            });
        }
    });

    int code = 0;
    try {
        if (script.League.empty()) {
            OpenSession(script);
            Log("session open, mode " + std::to_string(GameMode) +
                " id=" + std::to_string(LocalPlayerId()));
            if (Connect->NetPlay1->Opened()) Connect->ShowModal();
        } else {
            PlayLeagueGame(script, seat, driver);
        }
        seat.LogMessageBoxes();
        Log("lobby closed");
    } catch (const std::exception& e) {
        Log(std::string("failed: ") + e.what());
        code = 1;
    }
    running = false;
    ticker.join();
    // An exception the program reported is a fault here as in the test programs.
    if (driver.ReportUntaken()) {
        Log("the program reported an exception");
        code = 1;
    }
    Log("ends");
    LogFile.flush();
    // The windows and the session go with the process.
    _exit(code);
}
