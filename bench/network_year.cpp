// One year of a game of three human countries and three computer countries on a 100 x 100
// map: played over the network by three peers on loopback (this process is the server, the
// two clients are session players of the same process that end their turns as soon as their
// state comes), and the same year played hot-seat. The network year holds the state sent to
// each client, their countries and ends of turn, the settlement and the close; the difference
// of the two is what the network adds.

#include "StepTime.h"
#include "platform/session/SessionProbe.h"

#include "game/Ustart.h"
#include "game/UstartCheck.h"
#include "game/UstartNewGame.h"
#include "game/UstartYear.h"
#include "game/aTavrionClasses.h"
#include "net/NetLobby.h"
#include "net/NetMessageQueue.h"
#include "net/NetPlay.h"
#include "net/NetYear.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/Threads.h"
#include "support/aCompress.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace {

constexpr uint8_t Countries = 6;
// The goal for the network year.
constexpr double kGoalSeconds = 3e-3;

// The game every measurement starts from.
struct TSnapshot {
    TIndexArray<TGosRec, 1, MaxGos> Gos;
    TIndexArray<TTavrionRec, 1, TavrionSlots> Tavrion;
    TIndexArray<TIndexArray<TStatRec, 1, MaxYears>, 1, MaxGos> Stat;
    std::array<uint8_t, MapGridSize> Grid{};
    uint8_t Year = 0, InPlay = 0;

    void Take() {
        Gos = mGos;
        Tavrion = mTavrion;
        Stat = mStat;
        EncodeMapGrid(Grid.data());
        Year = YearIndex;
        InPlay = GosInPlay;
    }
    // The game as taken, its first three countries played by the players given.
    void Restore(const std::array<uint32_t, 3>& players) const {
        mGos = Gos;
        mTavrion = Tavrion;
        mStat = Stat;
        DecodeMapGrid(Grid.data(), MapSize, GosCount);
        Squares->RememberOwners();
        YearIndex = Year;
        GosInPlay = InPlay;
        MessageQueue.Clear();
        GameLog.clear();
        for (int c = 1; c <= 3; ++c)
            mGos[c].Owner = players[size_t(c - 1)];
    }
};

const TSnapshot& StartingGame() {
    static const TSnapshot snapshot = [] {
        LoadTacticData(ExeDir() + "dim.dat");
        RandSeed = 11;
        GameMode = 1;
        DiffLevel = 1;
        TNewGameOptions options;
        options.GosCount = Countries;
        options.MapSize = 100;
        NewGame(options);
        TakeSeats(0, [](uint8_t) { return false; });
        for (int c = 1; c <= 3; ++c)
            mGos[c].RulerName = "Player " + std::to_string(c);
        CheckFronts();
        // The second year: every peer has played one.
        StartSettlement();
        SettleYear();
        ++YearIndex;
        TSnapshot s;
        s.Take();
        return s;
    }();
    return snapshot;
}

// Every turn ends at once, the turns of one year with Next; the next leaves the game. The
// server's one turn of the year leaves it (its year is still played and settled, then the
// game closes); the first hot-seat player leaves in the next year, so that each way exactly
// one year is settled.
class TQuickTurns final : public TGameFrontEnd {
  public:
    int PlayTurn() override { return ++turns_ > TurnsPerYear ? TurnLeave : TurnNext; }
    int TurnsPerYear = 0;
    void Reset() { turns_ = 0; }

  private:
    int turns_ = 0;
};

void Pump(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) throw std::runtime_error("no answer in time");
        CheckSynchronize(1);
    }
}

// The server's waits: nothing but running the window thread's calls.
class TPumpedWaits final : public TNetYearWindows {
  public:
    void WaitForState() override { Pump(StateWaitOver); }
    void WaitForTurns(const std::vector<std::string>& list) override {
        std::vector<bool> checked;
        Pump([&] { return TurnsWaitOver(list, checked); });
    }
    bool OthersContinue() override { return false; }
};

// A client: it ends its turn as soon as its state has come.
struct TClient {
    explicit TClient(const TSessionOptions& options)
        : NetPlay(std::make_unique<TNetPlay>(nullptr)) {
        NetPlay->SetGUID("{00000000-0000-0000-0000-123000000000}");
        NetPlay->SessionOptions = options;
        NetPlay->TCPIPSetting.Enabled = true;
        NetPlay->TCPIPSetting.HostName = "127.0.0.1";
        NetPlay->OnMessage = [this](TObject*, TNetPlayPlayer* from, const void* data, int size) {
            uint32_t type = NetMessageTypeOf(static_cast<const uint8_t*>(data), size_t(size));
            if (type == uint32_t(CompressedMessageMarker)) {
                void* buffer = nullptr;
                int32_t length = 0;
                DecompressMessage(data, size, buffer, length);
                type = NetMessageTypeOf(static_cast<uint8_t*>(buffer), size_t(length));
                FreeMessageBuffer(buffer);
            }
            if (type != dx_Game_SendFull && type != dx_Game_SendHalf) return;
            const auto country = EncodeClientState(Gos);
            const auto end = EncodeValueMessage(dx_Game_EndOfTurn, 1);
            NetPlay->SendMessage(from->ID, country.data(), int(country.size()));
            NetPlay->SendMessage(0, end.data(), int(end.size()));
        };
    }
    std::unique_ptr<TNetPlay> NetPlay;
    uint8_t Gos = 0;
};

const std::string& TcpIp(TNetPlay& n) {
    for (const TNetPlayProvider& p : n.GetProviders())
        if (p.Name.find("TCP/IP") != std::string::npos) return p.Name;
    throw std::runtime_error("no TCP/IP provider");
}

} // namespace

static void BM_NetworkYearOfThreePeers(benchmark::State& state) {
    const TSnapshot& start = StartingGame();
    TSessionOptions options;
    options.Port = session_test::FreePorts(6);
    options.PlayerPortFirst = uint16_t(options.Port + 1);
    options.PlayerPortCount = 5;
    options.SearchMs = 300;
    TNetPlay server(nullptr);
    server.SetGUID("{00000000-0000-0000-0000-123000000000}");
    server.SessionOptions = options;
    server.OnMessage = [](TObject*, TNetPlayPlayer* from, const void* data, int size) {
        ReceiveNetMessage(from->ID, data, size_t(size));
    };
    server.SetProviderName(TcpIp(server));
    server.Open2(true, "Bench", "Server");
    GameSession = &server;
    std::array<std::unique_ptr<TClient>, 2> clients;
    for (size_t i = 0; i < clients.size(); ++i) {
        clients[i] = std::make_unique<TClient>(options);
        clients[i]->Gos = uint8_t(i + 2);
        clients[i]->NetPlay->SetProviderName(TcpIp(*clients[i]->NetPlay));
        clients[i]->NetPlay->Open2(false, "Bench", "Client " + std::to_string(i + 1));
    }
    Pump([&] { return server.Players().Count() == 3; });
    const std::array<uint32_t, 3> players = {server.LocalPlayer()->ID,
                                             clients[0]->NetPlay->LocalPlayer()->ID,
                                             clients[1]->NetPlay->LocalPlayer()->ID};
    TQuickTurns turns;
    TPumpedWaits waits;
    SetGameFrontEnd(&turns);
    double seconds = 0;
    for (auto _ : state) {
        start.Restore(players);
        GameMode = 1;
        BeginNetworkGame();
        // A year after the first: each client gets its view of the year.
        NetRoundsPlayed = 1;
        turns.Reset();
        TimeIteration(state, seconds, [&] { PlayNetworkGame(waits); });
    }
    ShowOfGoal(state, seconds, kGoalSeconds);
    SetGameFrontEnd(nullptr);
    NetGameRunning = 0;
    GameSession = nullptr;
    for (auto& c : clients)
        c->NetPlay->Close();
    server.Close();
}
BENCHMARK(BM_NetworkYearOfThreePeers)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_HotSeatYearOfThreePlayers(benchmark::State& state) {
    const TSnapshot& start = StartingGame();
    TQuickTurns turns;
    turns.TurnsPerYear = 3;
    SetGameFrontEnd(&turns);
    for (auto _ : state) {
        state.PauseTiming();
        start.Restore({1, 2, 3});
        GameMode = 3;
        HumanPlayers = 3;
        ResumePlayer = 1;
        turns.Reset();
        state.ResumeTiming();
        RunGame();
    }
    SetGameFrontEnd(nullptr);
}
BENCHMARK(BM_HotSeatYearOfThreePlayers)->Unit(benchmark::kMillisecond);
