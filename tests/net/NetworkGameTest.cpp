// Network games of three game processes on this machine, over TCP/IP on loopback: each
// process plays one seat through the game's windows (tests/net/peer/SeatPeer.cpp). After every
// year all peers must hold the same state; the server's part moves when the server's country
// is destroyed or the server leaves; a client killed in the middle of a year leaves the others
// to finish it; the server's abort and the turn limit end what they end; a saved network game
// is loaded by the lobby and played on; a league game is registered, created and joined
// through the title menu's league hall against a league server in the test, and its result
// reaches the league. Each process writes its log into the test's folder,
// network_game/<test>/<player>.log beside the test program.

#include "LeagueServer.h"
#include "PeerProcess.h"

#include "common/TestFolder.h"
#include "platform/session/SessionProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using net_test::TPeer;
namespace fs = std::filesystem;

// One "turn" line of a log.
struct TTurn {
    int Year = 0, Rounds = 0, Mode = 0, Gos = 0;
    std::string Shared, Full, Own;
};

struct TLog {
    std::vector<TTurn> Turns;
    std::vector<std::string> Lines;
    int GameOverYear = 0;
    struct TSent {
        int Year = 0;
        std::string Full;
        std::vector<std::string> All; // every country's money:grain
    };
    std::vector<TSent> Sent; // what the server held as it sent the year's state
    std::string Saved;
    std::string Guid;                                // the game's own, at its end
    uint32_t Id = 0;                                 // the player's in the session
    int LobbyPage = -1;                              // the lobby's page as it shows after the game
    std::map<int, std::string> Ended;                // year: the own record as the turn ended
    std::map<int, std::vector<std::string>> Settled; // year: every country's record then

    const TTurn* Year(int y) const {
        for (const TTurn& t : Turns)
            if (t.Year == y) return &t;
        return nullptr;
    }
    bool Has(const std::string& event) const {
        for (const std::string& l : Lines)
            if (l.find(event) != std::string::npos) return true;
        return false;
    }
    // The milliseconds of the first line with the event, -1 without one.
    long At(const std::string& event) const {
        for (const std::string& l : Lines)
            if (l.find(event) != std::string::npos) return std::stol(l);
        return -1;
    }
};

std::map<std::string, std::string> Fields(const std::string& line) {
    std::map<std::string, std::string> f;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        if (const size_t eq = word.find('='); eq != std::string::npos)
            f[word.substr(0, eq)] = word.substr(eq + 1);
    return f;
}

std::vector<std::string> Items(const std::string& list) {
    std::vector<std::string> items;
    std::istringstream in(list);
    std::string item;
    while (std::getline(in, item, ','))
        items.push_back(item);
    return items;
}

TLog ReadLog(const fs::path& file) {
    TLog log;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        log.Lines.push_back(line);
        const auto f = Fields(line);
        if (line.find(" session open, ") != std::string::npos) {
            log.Id = std::stoul(f.at("id"));
        } else if (line.find(" turn ") != std::string::npos) {
            TTurn t;
            t.Year = std::stoi(f.at("year"));
            t.Rounds = std::stoi(f.at("rounds"));
            t.Mode = std::stoi(f.at("mode"));
            t.Gos = std::stoi(f.at("gos"));
            t.Shared = f.at("shared");
            t.Full = f.at("full");
            t.Own = f.at("own");
            log.Turns.push_back(t);
        } else if (line.find(" game-over ") != std::string::npos) {
            log.GameOverYear = std::stoi(f.at("year"));
            log.Guid = f.at("guid");
            log.LobbyPage = std::stoi(f.at("page"));
        } else if (line.find(" sent ") != std::string::npos) {
            log.Sent.push_back({std::stoi(f.at("year")), f.at("full"), Items(f.at("all"))});
        } else if (line.find(" turn-ended ") != std::string::npos) {
            log.Ended[std::stoi(f.at("year"))] = f.at("record");
        } else if (line.find(" settles ") != std::string::npos) {
            log.Settled[std::stoi(f.at("year"))] = Items(f.at("records"));
        } else if (const size_t at = line.find(" saved "); at != std::string::npos) {
            log.Saved = line.substr(at + 7);
        }
    }
    return log;
}

class NetworkGame : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::path(NET_SEAT_PEER).parent_path() / "network_game" / info->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
        NewSession();
    }

    void NewSession() { port = std::to_string(session_test::FreePorts(10)); }

    // Starts a player: the first of a game creates the session, the others join it. In a
    // league game (leagueUrl set) each works in a folder of its own, in this process's.
    void Start(const std::string& name, std::vector<std::string> options) {
        std::vector<std::string> args = {
            NET_SEAT_PEER, "--name",
            name,          "--port",
            port,          names.empty() ? "--create" : "--join",
            "--log",       (folder / (name + logSuffix + ".log")).string()};
        args.insert(args.end(), options.begin(), options.end());
        fs::path own;
        if (!leagueUrl.empty()) {
            args.insert(args.end(), {"--league", leagueUrl});
            own = fs::current_path() / name;
            fs::remove_all(own);
            fs::create_directories(own);
            testing_support::FillDataFolder(own, NET_SEAT_PEER);
        }
        names.push_back(name);
        peers.push_back(std::make_unique<TPeer>(args, own.string()));
        // The creator first: the others look for its session.
        if (names.size() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    // Waits for every player's process to end; then reads the logs.
    void Finish(int seconds = 150) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (size_t i = 0; i < peers.size(); ++i) {
            EXPECT_TRUE(peers[i]->Finish(deadline)) << names[i] << " did not end";
            logs[names[i]] = ReadLog(folder / (names[i] + logSuffix + ".log"));
        }
    }
    // The next game (a game loaded later) starts with fresh processes in a fresh session;
    // their logs bear the suffix.
    void Restart(const std::string& suffix) {
        peers.clear();
        names.clear();
        logs.clear();
        logSuffix = suffix;
        NewSession();
    }
    int Status(const std::string& name) const {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return peers[i]->Status();
        return -1;
    }
    std::string Output(const std::string& name) const {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return peers[i]->Output;
        return {};
    }

    // Every named player played each year from..to, and all hold the same state then.
    void ExpectSameState(const std::vector<std::string>& players, int from, int to) {
        for (int y = from; y <= to; ++y) {
            const TTurn* first = logs[players[0]].Year(y);
            ASSERT_NE(first, nullptr) << players[0] << " has no turn in year " << y;
            for (const std::string& p : players) {
                const TTurn* t = logs[p].Year(y);
                ASSERT_NE(t, nullptr) << p << " has no turn in year " << y;
                EXPECT_EQ(t->Shared, first->Shared) << p << ", year " << y;
            }
        }
    }
    // The server of each year (mode 1) gave every client its own country's money and grain.
    void ExpectClientsCountries(const std::vector<std::string>& players, int from, int to) {
        for (int y = from; y <= to; ++y) {
            const TLog::TSent* sent = nullptr;
            for (const std::string& p : players)
                if (const TTurn* t = logs[p].Year(y); t && t->Mode == 1)
                    for (const TLog::TSent& s : logs[p].Sent)
                        if (s.Year == y && !sent) sent = &s;
            ASSERT_NE(sent, nullptr) << "no server sent year " << y;
            for (const std::string& p : players) {
                const TTurn* t = logs[p].Year(y);
                ASSERT_NE(t, nullptr);
                ASSERT_LE(size_t(t->Gos), sent->All.size());
                EXPECT_EQ(t->Own, sent->All[size_t(t->Gos - 1)]) << p << ", year " << y;
            }
        }
    }
    // The first year of a game: every client got the whole state the server sent.
    void ExpectSameWholeState(const std::string& server, const std::vector<std::string>& clients,
                              int year) {
        std::string sent;
        for (const TLog::TSent& s : logs[server].Sent)
            if (s.Year == year && sent.empty()) sent = s.Full;
        ASSERT_FALSE(sent.empty()) << server << " sent nothing in year " << year;
        for (const std::string& p : clients) {
            const TTurn* t = logs[p].Year(year);
            ASSERT_NE(t, nullptr) << p;
            EXPECT_EQ(t->Rounds, 0) << p;
            EXPECT_EQ(t->Full, sent) << p;
        }
    }
    // The whole state a new server held when it first sent a year's state.
    std::string FirstSent(const std::string& server, int year) {
        for (const TLog::TSent& s : logs[server].Sent)
            if (s.Year == year) return s.Full;
        return {};
    }
    // The whole state the old server sent last, handing the game over.
    std::string LastSent(const std::string& server) {
        return logs[server].Sent.empty() ? std::string() : logs[server].Sent.back().Full;
    }
    // The server that settled the year held every named player's country as his turn of that
    // year left it: no turn was lost.
    void ExpectTurnsSettled(const std::vector<std::string>& players, int year) {
        const std::vector<std::string>* settled = nullptr;
        for (const std::string& p : players)
            if (logs[p].Settled.count(year)) settled = &logs[p].Settled[year];
        ASSERT_NE(settled, nullptr) << "nobody settled year " << year;
        for (const std::string& p : players) {
            const TTurn* t = logs[p].Year(year);
            ASSERT_NE(t, nullptr) << p;
            ASSERT_TRUE(logs[p].Ended.count(year)) << p << " ended no turn in year " << year;
            ASSERT_LE(size_t(t->Gos), settled->size());
            EXPECT_EQ((*settled)[size_t(t->Gos - 1)], logs[p].Ended[year])
                << p << ", year " << year;
        }
    }
    // The server's process is killed in the middle of the second year, as its options say; the
    // two others, who end their turns as theirs say and leave in the fifth year, finish the
    // second with one state, the turn each ended in it settled, and play on with one state.
    void KillTheServerInTheSecondYear(const std::vector<std::string>& server,
                                      const std::vector<std::string>& first,
                                      const std::vector<std::string>& second) {
        const std::vector<std::string> leave = {"--leave-at", "5"};
        Start(server[0], {server.begin() + 1, server.end()});
        for (const auto* p : {&first, &second}) {
            std::vector<std::string> options(p->begin() + 1, p->end());
            options.insert(options.end(), leave.begin(), leave.end());
            Start((*p)[0], options);
        }
        Finish();
        const std::vector<std::string> survivors = {first[0], second[0]};
        EXPECT_EQ(Status(server[0]), 128);
        EXPECT_TRUE(logs[server[0]].Has(" dies"));
        for (const std::string& p : survivors)
            EXPECT_EQ(Status(p), 0) << p << "\n" << Output(p);
        ExpectSameState(names, 1, 2);
        ExpectTurnsSettled(survivors, 2);
        ExpectSameState(survivors, 3, 5);
        ExpectTurnsSettled(survivors, 3);
        ExpectClientsCountries(survivors, 3, 5);
        // Back in the lobby, the survivor who holds the session's host part, the older one
        // (the lower id), has the server's page, the other a client's.
        const bool firstIsHost = logs[first[0]].Id < logs[second[0]].Id;
        EXPECT_EQ(logs[first[0]].LobbyPage, firstIsHost ? 0 : 1);
        EXPECT_EQ(logs[second[0]].LobbyPage, firstIsHost ? 1 : 0);
    }

    // The player was told to end by a signal and ended within a second, in order: the lobby
    // left, nothing reported, the exit code 0.
    void ExpectEndedBySignal(const std::string& name) {
        const TLog& log = logs[name];
        EXPECT_EQ(Status(name), 0) << Output(name);
        ASSERT_TRUE(log.Has(" told to end")) << name;
        EXPECT_TRUE(log.Has(" lobby closed")) << name;
        EXPECT_FALSE(log.Has("still running")) << name;
        EXPECT_LT(log.At(" ends") - log.At(" told to end"), 1000) << name;
    }

    // Three players, the first the server; the process of one is told to end (SIGTERM) in its
    // turn of the second year. The two others, who leave in the fifth, finish the second with
    // one state and the turns they ended in it settled, and play on with one server.
    void EndAPlayerInTheSecondYear(const std::vector<std::string>& players, size_t ender) {
        for (size_t i = 0; i < players.size(); ++i)
            Start(players[i], {i == ender ? "--end-at" : "--leave-at", i == ender ? "2" : "5"});
        Finish();
        ExpectEndedBySignal(players[ender]);
        std::vector<std::string> survivors = players;
        survivors.erase(survivors.begin() + long(ender));
        for (const std::string& p : survivors)
            EXPECT_EQ(Status(p), 0) << p << "\n" << Output(p);
        ExpectSameState(names, 1, 2);
        EXPECT_EQ(logs[players[ender]].Year(3), nullptr);
        ExpectTurnsSettled(survivors, 2);
        ExpectSameState(survivors, 3, 5);
        ExpectClientsCountries(survivors, 3, 5);
        int servers = 0;
        for (const std::string& p : survivors)
            if (const TTurn* t = logs[p].Year(3)) servers += t->Mode == 1 ? 1 : 0;
        EXPECT_EQ(servers, 1);
    }

    // Waits, at most the seconds given, until the log of each named player has the event.
    bool WaitForEvent(const std::vector<std::string>& players, const std::string& event,
                      int seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            bool all = true;
            for (const std::string& p : players)
                all = all && ReadLog(folder / (p + logSuffix + ".log")).Has(event);
            if (all) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    // The player who is the server from year `year` on, and had not been before.
    std::string NewServer(const std::vector<std::string>& players, int year) {
        for (const std::string& p : players) {
            const TTurn* t = logs[p].Year(year);
            const TTurn* before = logs[p].Year(year - 1);
            if (t && t->Mode == 1 && before && before->Mode == 2) return p;
        }
        return {};
    }

    fs::path folder;
    std::string leagueUrl;
    std::string logSuffix;
    std::string port;
    std::vector<std::string> names;
    std::vector<std::unique_ptr<TPeer>> peers;
    std::map<std::string, TLog> logs;
};

TEST_F(NetworkGame, ThreePeersPlayFiveYearsWithOneState) {
    Start("FyAnna", {"--leave-at", "6"});
    Start("FyBoris", {});
    Start("FyVera", {});
    Finish();
    for (const std::string& p : names)
        EXPECT_EQ(Status(p), 0) << p << "\n" << Output(p);
    ExpectSameWholeState("FyAnna", {"FyBoris", "FyVera"}, 1);
    ExpectSameState(names, 1, 6);
    ExpectClientsCountries(names, 2, 6);
    EXPECT_EQ(logs["FyAnna"].Year(1)->Mode, 1);
    // The server leaving closes the game for everyone in the year it leaves: the server
    // settles that year, the others stop before the next.
    EXPECT_EQ(logs["FyAnna"].GameOverYear, 7);
    EXPECT_EQ(logs["FyBoris"].GameOverYear, 6);
    EXPECT_EQ(logs["FyVera"].GameOverYear, 6);
}

TEST_F(NetworkGame, TheServersDestroyedCountryHandsTheGameToASurvivor) {
    Start("DsAnna", {"--lose-at", "2"});
    Start("DsBoris", {"--leave-at", "5"});
    Start("DsVera", {"--leave-at", "5"});
    Finish();
    for (const std::string& p : names)
        EXPECT_EQ(Status(p), 0) << p << "\n" << Output(p);
    const std::vector<std::string> survivors = {"DsBoris", "DsVera"};
    ExpectSameState(names, 1, 2);
    EXPECT_EQ(logs["DsAnna"].Year(3), nullptr);
    const std::string server = NewServer(survivors, 3);
    ASSERT_FALSE(server.empty());
    // The new server goes on from the very state the old one settled and sent it.
    EXPECT_EQ(FirstSent(server, 3), LastSent("DsAnna"));
    // The defeated server saw the charts of the game.
    EXPECT_TRUE(logs["DsAnna"].Has(" charts"));
    ExpectSameState(survivors, 3, 5);
    ExpectClientsCountries(survivors, 3, 5);
}

TEST_F(NetworkGame, TheServerWhoLeavesHandsTheGameOver) {
    Start("LvAnna", {"--leave-at", "2", "--handover", "yes"});
    Start("LvBoris", {"--leave-at", "5"});
    Start("LvVera", {"--leave-at", "5"});
    Finish();
    for (const std::string& p : names)
        EXPECT_EQ(Status(p), 0) << p << "\n" << Output(p);
    const std::vector<std::string> survivors = {"LvBoris", "LvVera"};
    ExpectSameState(names, 1, 2);
    const std::string server = NewServer(survivors, 3);
    ASSERT_FALSE(server.empty());
    EXPECT_EQ(FirstSent(server, 3), LastSent("LvAnna"));
    ExpectSameState(survivors, 3, 5);
    ExpectClientsCountries(survivors, 3, 5);
}

TEST_F(NetworkGame, AClientKilledInTheMiddleOfAYearLeavesTheOthersToFinishIt) {
    Start("KlAnna", {"--leave-at", "4"});
    Start("KlBoris", {});
    Start("KlVera", {"--die-at", "2"});
    Finish();
    EXPECT_EQ(Status("KlAnna"), 0) << Output("KlAnna");
    EXPECT_EQ(Status("KlBoris"), 0) << Output("KlBoris");
    EXPECT_EQ(Status("KlVera"), 128);
    EXPECT_TRUE(logs["KlVera"].Has(" dies"));
    const std::vector<std::string> survivors = {"KlAnna", "KlBoris"};
    ExpectSameState(names, 1, 2);
    ExpectSameState(survivors, 3, 4);
    ExpectClientsCountries(survivors, 3, 4);
}

TEST_F(NetworkGame, TheServersAbortEndsTheGameForEveryone) {
    Start("AbAnna", {"--abort-at", "2"});
    Start("AbBoris", {"--idle-at", "2"});
    Start("AbVera", {});
    Finish();
    for (const std::string& p : names) {
        EXPECT_EQ(Status(p), 0) << p << "\n" << Output(p);
        EXPECT_EQ(logs[p].Year(3), nullptr) << p;
        EXPECT_EQ(logs[p].GameOverYear, 2) << p;
    }
    EXPECT_TRUE(logs["AbAnna"].Has("aborts the wait"));
}

TEST_F(NetworkGame, TheTurnLimitEndsATurnAndTheGameGoesOn) {
    const std::vector<std::string> fast = {"--clock-speed", "30"};
    Start("TlAnna", {"--turn-limit", "1", "--leave-at", "3", "--clock-speed", "30"});
    Start("TlBoris", {"--idle-at", "2", "--clock-speed", "30"});
    Start("TlVera", fast);
    Finish();
    for (const std::string& p : names)
        EXPECT_EQ(Status(p), 0) << p << "\n" << Output(p);
    EXPECT_TRUE(logs["TlBoris"].Has("idles"));
    ExpectSameState(names, 1, 3);
}

TEST_F(NetworkGame, APlayerBeyondTheCountryCountWatchesFromTheLobby) {
    Start("NcAnna", {"--countries", "2", "--leave-at", "3"});
    Start("NcBoris", {});
    Start("NcVera", {});
    Finish();
    for (const std::string& p : names)
        EXPECT_EQ(Status(p), 0) << p << "\n" << Output(p);
    std::vector<std::string> seated, watching;
    for (const char* p : {"NcBoris", "NcVera"})
        (logs[p].Turns.empty() ? watching : seated).push_back(p);
    ASSERT_EQ(seated.size(), 1u);
    ASSERT_EQ(watching.size(), 1u);
    // The notice of the first year tells the third player he has no country: his game ends
    // at once, before any state of it reached him.
    EXPECT_TRUE(logs[watching[0]].Has(" game-over year=0 "));
    ExpectSameState({"NcAnna", seated[0]}, 1, 3);
}

TEST_F(NetworkGame, ASavedNetworkGameIsLoadedByTheLobbyAndPlayedOn) {
    Start("LgAnna", {"--leave-at", "3"});
    Start("LgBoris", {});
    Start("LgVera", {});
    Finish();
    for (const std::string& p : names)
        ASSERT_EQ(Status(p), 0) << p << "\n" << Output(p);
    const std::string saved = logs["LgAnna"].Saved;
    ASSERT_FALSE(saved.empty());
    ASSERT_TRUE(fs::exists(saved)) << saved;
    const TTurn year2 = *logs["LgAnna"].Year(2);

    Restart("-loaded");
    Start("LgAnna", {"--load", saved, "--leave-at", "4"});
    Start("LgBoris", {});
    Start("LgVera", {});
    Finish();
    for (const std::string& p : names)
        EXPECT_EQ(Status(p), 0) << p << "\n" << Output(p);
    EXPECT_TRUE(logs["LgAnna"].Has("loads "));
    // The loaded game starts in the year it was saved in, the server in his country, and
    // every peer gets the whole game.
    ASSERT_NE(logs["LgAnna"].Year(2), nullptr);
    EXPECT_EQ(logs["LgAnna"].Year(2)->Gos, year2.Gos);
    EXPECT_EQ(logs["LgAnna"].Year(1), nullptr);
    ExpectSameWholeState("LgAnna", {"LgBoris", "LgVera"}, 2);
    ExpectSameState(names, 2, 4);
    ExpectClientsCountries(names, 3, 4);
}

TEST_F(NetworkGame, TheServerKilledBeforeAnyTurnEndedIsReplacedByItsSuccessor) {
    KillTheServerInTheSecondYear({"K0Anna", "--die-at", "2", "--die-after-ends", "0"},
                                 {"K0Boris", "--ponder-at", "2"}, {"K0Vera", "--ponder-at", "2"});
}

TEST_F(NetworkGame, TheServerKilledAfterOneTurnEndedIsReplacedByItsSuccessor) {
    KillTheServerInTheSecondYear({"K1Anna", "--die-at", "2", "--die-after-ends", "1"}, {"K1Boris"},
                                 {"K1Vera", "--ponder-at", "2"});
}

// Every client ended the turn; the server was still playing its own.
TEST_F(NetworkGame, TheServerKilledAfterEveryTurnEndedIsReplacedByItsSuccessor) {
    KillTheServerInTheSecondYear({"K2Anna", "--die-at", "2", "--die-after-ends", "2"}, {"K2Boris"},
                                 {"K2Vera"});
}

// The server's process is killed in the second year, his successor's in the third as soon as
// he serves it: the last player finishes the year as the server, no turn he ended lost, and
// plays on alone.
TEST_F(NetworkGame, TheServerAndThenItsSuccessorKilledLeaveTheLastPlayerToPlayOn) {
    Start("SkAnna", {"--die-at", "2", "--die-after-ends", "0"});
    for (const char* p : {"SkBoris", "SkVera"})
        Start(p, {"--ponder-at", "2", "--die-as-server-at", "3", "--leave-at", "5"});
    Finish();
    EXPECT_EQ(Status("SkAnna"), 128);
    const bool borisServed = Status("SkBoris") == 128;
    const std::string successor = borisServed ? "SkBoris" : "SkVera";
    const std::string last = borisServed ? "SkVera" : "SkBoris";
    EXPECT_EQ(Status(successor), 128);
    EXPECT_EQ(Status(last), 0) << Output(last);
    ASSERT_TRUE(logs[successor].Has(" dies"));
    ExpectSameState(names, 1, 2);
    // The successor settled the second year with both turns (the last one listed is read).
    ExpectTurnsSettled({last, successor}, 2);
    ASSERT_NE(logs[successor].Year(3), nullptr);
    EXPECT_EQ(logs[successor].Year(3)->Mode, 1);
    // What the successor sent as it began the third year may have died with its process: then
    // the last player went on from the copy of the second and settled it again, his turn in it.
    if (logs[last].Settled.count(2))
        ExpectTurnsSettled({last}, 2);
    else
        ExpectSameState({successor, last}, 3, 3);
    ExpectTurnsSettled({last}, 3);
    for (int y = 4; y <= 5; ++y) {
        ASSERT_NE(logs[last].Year(y), nullptr) << y;
        EXPECT_EQ(logs[last].Year(y)->Mode, 1) << y;
    }
    EXPECT_FALSE(logs[last].Has(" shows ")) << "the game must not end with a message";
}

// The server's process is killed in the second year; the survivors finish their game and stay
// in the lobby, where the one who holds the session's host part has the server's page. The
// killed player comes back, finds the session and joins it, and the three play a new game,
// its map made by that host.
TEST_F(NetworkGame, AfterTheServerIsKilledAReturningPlayerJoinsTheSurvivorsForANewGame) {
    Start("RtAnna", {"--die-at", "2"});
    for (const char* p : {"RtBoris", "RtVera"})
        Start(p, {"--leave-at", "3", "--games", "2"});
    ASSERT_TRUE(WaitForEvent({"RtBoris", "RtVera"}, " stays for another game", 60));
    Start("RtAnnaBack", {});
    Finish();
    EXPECT_EQ(Status("RtAnna"), 128);
    for (const char* p : {"RtBoris", "RtVera", "RtAnnaBack"})
        EXPECT_EQ(Status(p), 0) << p << "\n" << Output(p);
    const bool borisHosts = logs["RtBoris"].Id < logs["RtVera"].Id;
    const std::string host = borisHosts ? "RtBoris" : "RtVera";
    const std::string other = borisHosts ? "RtVera" : "RtBoris";
    // Each survivor played two games, the host's page the server's after each.
    for (const std::string& p : {host, other}) {
        EXPECT_EQ(std::count_if(logs[p].Lines.begin(), logs[p].Lines.end(),
                                [](const std::string& l) {
                                    return l.find(" game-over ") != std::string::npos;
                                }),
                  2)
            << p;
        EXPECT_EQ(logs[p].LobbyPage, p == host ? 0 : 1) << p;
    }
    EXPECT_TRUE(logs[host].Has(" lobby players=3"));
    EXPECT_EQ(std::count_if(
                  logs[host].Lines.begin(), logs[host].Lines.end(),
                  [](const std::string& l) { return l.find(" map made") != std::string::npos; }),
              1);
    // The new game: the returning player's first year is the host's, served by the host.
    const TLog& back = logs["RtAnnaBack"];
    ASSERT_NE(back.Year(1), nullptr);
    EXPECT_EQ(back.Year(1)->Mode, 2);
    const auto second = std::find_if(logs[host].Turns.rbegin(), logs[host].Turns.rend(),
                                     [](const TTurn& t) { return t.Year == 1; });
    ASSERT_NE(second, logs[host].Turns.rend());
    EXPECT_EQ(second->Mode, 1);
    EXPECT_EQ(back.Year(1)->Shared, second->Shared);
    EXPECT_EQ(back.GameOverYear, 3);
}

// Two clients turn on the others, one in the second year, one in the third: each sends every
// other player every type of message, forged, with and without bytes after it (the whole game
// and the server's move naming himself, another player's country robbed for his own, the
// close and the lobby's orders). None is taken: all hold one state, the server stays the
// server, each country is as the server settled and sent it, and the game goes on until the
// server closes it.
TEST_F(NetworkGame, ClientsForgingEveryMessageChangeNothing) {
    Start("FgAnna", {"--leave-at", "5"});
    Start("FgBoris", {"--forge-at", "2"});
    Start("FgVera", {"--forge-at", "3"});
    Finish();
    for (const std::string& p : names)
        EXPECT_EQ(Status(p), 0) << p << "\n" << Output(p);
    EXPECT_TRUE(logs["FgBoris"].Has(" forges "));
    EXPECT_TRUE(logs["FgVera"].Has(" forges "));
    ExpectSameState(names, 1, 5);
    ExpectClientsCountries(names, 2, 5);
    for (int y = 2; y <= 4; ++y)
        ExpectTurnsSettled(names, y);
    for (const std::string& p : names)
        for (int y = 1; y <= 5; ++y) {
            ASSERT_NE(logs[p].Year(y), nullptr) << p << ", year " << y;
            EXPECT_EQ(logs[p].Year(y)->Mode, p == "FgAnna" ? 1 : 2) << p << ", year " << y;
        }
    EXPECT_EQ(logs["FgBoris"].GameOverYear, 5);
    EXPECT_EQ(logs["FgVera"].GameOverYear, 5);
}

// The third player leaves the game in the first year and watches from the lobby. The server's
// country is destroyed in the second, and the game passes to the other player, while the
// first keeps the session's host part in the lobby. The new server disconnects the watcher
// through its menu: the request reaches the host, who removes him; he is told the session is
// lost and his lobby closes, back to where the title menu comes. The game goes on.
TEST_F(NetworkGame, AServerThatIsNotTheHostDisconnectsAPlayerWhoLeavesWithTheMessage) {
    Start("DpAnna", {"--lose-at", "2", "--stay", "yes"});
    Start("DpBoris", {"--drop", "DpVera", "--leave-at", "5"});
    Start("DpVera", {"--leave-at", "1", "--stay", "yes"});
    Finish();
    for (const std::string& p : names)
        EXPECT_EQ(Status(p), 0) << p << "\n" << Output(p);
    const TLog &anna = logs["DpAnna"], &boris = logs["DpBoris"], &vera = logs["DpVera"];
    EXPECT_LT(anna.Id, boris.Id);
    ExpectSameState({"DpAnna", "DpBoris"}, 1, 2);
    ASSERT_NE(boris.Year(3), nullptr);
    EXPECT_EQ(boris.Year(3)->Mode, 1);
    ASSERT_NE(boris.Year(5), nullptr);
    EXPECT_TRUE(boris.Has(" disconnects DpVera"));
    EXPECT_EQ(vera.Year(2), nullptr);
    // Vera is told, and her lobby closes: it lists nobody after the message.
    const long told = vera.At(" message box: Связь с сетевой игрой потеряна");
    ASSERT_GE(told, 0);
    ASSERT_GE(vera.At(" lobby closed"), told);
    EXPECT_GT(told, boris.At(" disconnects DpVera") - 5000);
    for (const std::string& l : vera.Lines) {
        if (l.find(" lobby players=") != std::string::npos) {
            EXPECT_LT(std::stol(l), told) << l;
        }
    }
    EXPECT_FALSE(anna.Has("message box: Связь"));
    EXPECT_FALSE(boris.Has("message box: Связь"));
}

// A client floods the others' chat in the second year, a hundred thousand short lines and the
// longest a message carries mixed: the two others see every line while their windows keep
// turning their message loops (a gap of a tenth of a second is the aim; the bound here is
// generous), and the year ends with one state.
TEST_F(NetworkGame, AChatFloodLeavesTheOthersWindowsAnsweringAndTheYearEnds) {
    Start("CfAnna", {"--leave-at", "3"});
    Start("CfBoris", {});
    Start("CfVera", {"--flood-at", "2"});
    Finish();
    for (const std::string& p : names)
        EXPECT_EQ(Status(p), 0) << p << "\n" << Output(p);
    ExpectSameState(names, 1, 3);
    ASSERT_TRUE(logs["CfVera"].Has(" floods the chat with 100302 lines"));
    for (const char* p : {"CfAnna", "CfBoris"}) {
        const TLog& log = logs[p];
        const auto seen = std::find_if(log.Lines.begin(), log.Lines.end(), [](const auto& l) {
            return l.find(" chat-flood ") != std::string::npos;
        });
        ASSERT_NE(seen, log.Lines.end()) << p << " saw no end of the flood";
        const auto f = Fields(*seen);
        EXPECT_EQ(f.at("lines"), "100302") << p;
        EXPECT_LT(std::stoi(f.at("gap-ms")), 500) << p;
    }
}

// The server's process is told to end (SIGTERM) in the lobby, before any map: it leaves the
// session as its lobby's Exit button does, and the two others, one of whom the session makes
// its host, play the game without it.
TEST_F(NetworkGame, TheServerToldToEndInTheLobbyLeavesTheOthersToPlay) {
    Start("ElAnna", {"--end-at", "lobby"});
    Start("ElBoris", {"--players", "2", "--leave-at", "3"});
    Start("ElVera", {"--players", "2", "--leave-at", "3"});
    Finish();
    ExpectEndedBySignal("ElAnna");
    EXPECT_TRUE(logs["ElAnna"].Turns.empty());
    const std::vector<std::string> others = {"ElBoris", "ElVera"};
    for (const std::string& p : others)
        EXPECT_EQ(Status(p), 0) << p << "\n" << Output(p);
    ExpectSameState(others, 1, 3);
    ExpectClientsCountries(others, 2, 3);
    // The player who took the session's host part over served the game.
    const std::string& host = logs["ElBoris"].Id < logs["ElVera"].Id ? others[0] : others[1];
    ASSERT_NE(logs[host].Year(1), nullptr);
    EXPECT_EQ(logs[host].Year(1)->Mode, 1);
    EXPECT_TRUE(logs[host].Has(" map made"));
}

// The server's process is told to end (SIGTERM) in its turn of the second year: it leaves the
// game at once, as Exit leaves it but without the question or the wait for the others. Its
// successor takes the year over, no turn ended in it is lost, and the two play on.
TEST_F(NetworkGame, TheServerToldToEndInAGameLeavesTheOthersToPlayOn) {
    EndAPlayerInTheSecondYear({"EgAnna", "EgBoris", "EgVera"}, 0);
}

// A client's process is told to end (SIGTERM) in its turn: its exit reaches the others, who
// play on without waiting for it.
TEST_F(NetworkGame, AClientToldToEndInAGameLeavesTheOthersToPlayOn) {
    EndAPlayerInTheSecondYear({"EcAnna", "EcBoris", "EcVera"}, 2);
}

// A saved game in its last year, loaded by the lobby: the year is played, the server settles
// it and sends it, and every player sees the game end in a draw and its charts.
TEST_F(NetworkGame, AGameLoadedInItsLastYearEndsWithTheResultOnEveryPlayer) {
    const fs::path saved = folder / "last-year.tav";
    TPeer writer({NET_SEAT_PEER, "--write-game", saved.string(), "--rulers",
                  "LyAnna,LyBoris,LyVera", "--year", "119"});
    ASSERT_TRUE(writer.Finish(std::chrono::steady_clock::now() + std::chrono::seconds(30)));
    ASSERT_EQ(writer.Status(), 0) << writer.Output;
    Start("LyAnna", {"--load", saved.string()});
    Start("LyBoris", {});
    Start("LyVera", {});
    Finish();
    ExpectSameState(names, 119, 119);
    for (const std::string& p : names) {
        EXPECT_EQ(Status(p), 0) << p << "\n" << Output(p);
        EXPECT_EQ(logs[p].GameOverYear, 120) << p;
        EXPECT_TRUE(logs[p].Has(" shows Игра затянулась.")) << p;
        EXPECT_TRUE(logs[p].Has(" charts")) << p;
    }
}

// Both players come through the title menu's internet game. In the league's hall each
// registers; the first creates the game there, the second finds it in the hall's list and
// joins it. They play; the second leaves in the second year, the first plays the third alone
// and leaves, and his lobby reports the unfinished game to the league.
TEST_F(NetworkGame, ALeagueGameIsCreatedAndJoinedInTheHallAndItsResultReachesTheLeague) {
    testing_support::LeagueServer league(session_test::FreePort());
    leagueUrl = league.Url();
    Start("LeAnna", {"--players", "2", "--leave-at", "3"});
    Start("LeBoris", {"--leave-at", "2"});
    Finish();
    for (const std::string& p : names)
        EXPECT_EQ(Status(p), 0) << p << "\n" << Output(p);
    ExpectSameWholeState("LeAnna", {"LeBoris"}, 1);
    ExpectSameState(names, 1, 2);
    ExpectClientsCountries(names, 2, 2);
    EXPECT_EQ(logs["LeAnna"].Year(1)->Mode, 1);
    EXPECT_EQ(logs["LeBoris"].Year(3), nullptr);
    ASSERT_NE(logs["LeAnna"].Year(3), nullptr);
    EXPECT_EQ(logs["LeAnna"].Year(3)->Mode, 1);

    // The league knows both players, the game under its league number, and who entered it.
    const std::vector<std::string> commands = league.Commands();
    const auto sent = [&](const std::string& command) {
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    };
    std::string guid;
    for (const std::string& c : commands)
        if (c.rfind("gamecreate;Harness;", 0) == 0) guid = c.substr(19, 36);
    ASSERT_EQ(guid.size(), 36u);
    for (const std::string& c : std::vector<std::string>{
             "playernew;LeAnna;pw", "playernew;LeBoris;pw", "playercheck;LeBoris;pw",
             "gamecreate;Harness;" + guid + ";127.0.0.1;LeAnna;pw;Russian",
             "gameupdate;" + guid + ";127.0.0.1;0;Russian", "gameuserupdate;" + guid + ";LeAnna;0",
             "gameuserupdate;" + guid + ";LeBoris;0"})
        EXPECT_TRUE(sent(c)) << c;

    // One result, of the game both played (its own number): nobody won a game left
    // unfinished, and the one who left is told apart.
    const auto results = league.Results();
    ASSERT_EQ(results.size(), 1u);
    const std::vector<std::string>& r = results[0];
    ASSERT_FALSE(logs["LeAnna"].Guid.empty());
    EXPECT_EQ(logs["LeBoris"].Guid, logs["LeAnna"].Guid);
    EXPECT_EQ(r[1], logs["LeAnna"].Guid);
    std::map<std::string, std::vector<std::string>> players;
    for (size_t i = 2; i + 4 <= r.size(); i += 4)
        players[r[i]] = {r.begin() + long(i) + 1, r.begin() + long(i) + 4};
    EXPECT_EQ(players.size(), 2u);
    EXPECT_EQ(players["LeAnna"], (std::vector<std::string>{"0", "0", ""}));
    EXPECT_EQ(players["LeBoris"], (std::vector<std::string>{"1", "0", ""}));
}

} // namespace
