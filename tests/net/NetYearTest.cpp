// The networked year without windows: this process plays one peer of the game through a
// scripted front end and scripted waits, the other peer is a session probe that answers the
// protocol as a client or as the server would.

#include "NetSessionFixture.h"

#include "game/GameUi.h"
#include "game/UstartYear.h"
#include "net/NetLobby.h"
#include "net/NetYear.h"
#include "support/aLanguage.h"

#include <functional>

namespace {

using namespace net_test;

uint32_t TypeOf(const std::vector<uint8_t>& m) {
    return NetMessageTypeOf(m.data(), m.size());
}

class NetYearTest : public NetSessionTest, public TGameFrontEnd, public TNetYearWindows {
  protected:
    void SetUp() override {
        NetSessionTest::SetUp();
        StartNetGame(4, 50);
        for (int c = 1; c <= GosCount; ++c)
            mGos[c].Owner = 0;
        mGos[1].Owner = beta;
        mGos[1].RulerName = "Beta";
        mGos[2].Owner = alpha;
        mGos[2].RulerName = "Alpha";
        LeaveAfterGame = 0;
        ForgetNetworkGame();
        SetGameFrontEnd(this);
        SetGameUi(&ui);
        // As the lobby hears of a player who leaves.
        a->NetPlay->OnDeletePlayer = [](TObject*, TNetPlayPlayer* p) {
            PlayerLeft(p->ID, TDeparture::Session);
        };
    }
    void TearDown() override {
        SetGameUi(nullptr);
        SetGameFrontEnd(nullptr);
        NetSessionTest::TearDown();
    }

    // What the rules show the player.
    struct TShownUi : TGameUi {
        std::vector<std::string> Shown;
        void ShowMessage(const std::string& text) override { Shown.push_back(text); }
    } ui;

    // Alpha plays in the game Beta serves, holding its first year.
    void PlayForBeta() {
        GameMode = 2;
        StateYear = 1;
        ServerPlayerId = beta;
    }

    // Gamma plays country 1 and Beta country 3: Gamma is Beta's successor. Alpha plays in the
    // game Beta serves.
    void SeatBeforeBeta(const TNetProbe& gamma) {
        mGos[1].Owner = gamma.Id();
        mGos[1].RulerName = "Gamma";
        mGos[3].Owner = beta;
        mGos[3].RulerName = "Beta";
        PlayForBeta();
    }

    // The game as the lobby starts it.
    void Play() {
        BeginNetworkGame();
        PlayNetworkGame(*this);
    }

    // The front end: each turn's result comes from the script.
    int PlayTurn() override {
        ++turns;
        return turn ? turn(turns) : TurnNext;
    }
    void ShowCharts() override { ++charts; }
    void ShowYear(const std::string&) override {
        settled.push_back(mGos[2].Name + ", " + mGos[3].Name);
        if (onSettle) onSettle();
    }

    // The waits run the window thread's calls while the other peer acts; a program told to
    // end returns from them at once.
    void WaitForState() override {
        ++stateWaits;
        if (onStateWait) onStateWait();
        if (ending) return;
        ASSERT_TRUE(Run(StateWaitOver));
    }
    void WaitForTurns(const std::vector<std::string>& list) override {
        waitLists.push_back(list);
        if (onTurnsWait) onTurnsWait();
        if (ending) return;
        std::vector<bool> checked;
        waitOverAtOnce.push_back(TurnsWaitOver(list, checked));
        ASSERT_TRUE(Run([&] { return TurnsWaitOver(list, checked); }));
    }
    bool OthersContinue() override {
        ++questions;
        return othersContinue;
    }
    bool ProgramEnding() override { return ending; }
    void ShowSending(bool visible) override {
        if (visible && onSending) onSending();
    }

    bool Run(const std::function<bool()>& done) {
        return PumpUntil([&] {
            Answer();
            if (onPump) onPump();
            return done();
        });
    }

    // Beta's part: its messages so far, unpacked, and its answers to the new ones.
    std::vector<std::vector<uint8_t>> FromAlpha() const {
        std::vector<std::vector<uint8_t>> list;
        for (const auto& m : b->Messages)
            list.push_back(Unpacked(m));
        return list;
    }
    std::vector<uint32_t> TypesFromAlpha() const {
        std::vector<uint32_t> types;
        for (const auto& m : FromAlpha())
            types.push_back(TypeOf(m));
        return types;
    }
    void Answer() {
        while (answered < b->Messages.size()) {
            const auto m = Unpacked(b->Messages[answered++]);
            if (betaAnswers) betaAnswers(TypeOf(m));
        }
    }
    // Beta as a client: its country back and its end of turn for every state it gets.
    void BetaPlaysAsClient() {
        betaAnswers = [this](uint32_t type) {
            if (type != dx_Game_SendFull && type != dx_Game_SendHalf) return;
            TGosRec saved = mGos[1];
            mGos[1].Name = "Sent by Beta";
            BetaSends(EncodeClientState(1));
            mGos[1] = saved;
            BetaSends(EncodeValueMessage(dx_Game_EndOfTurn, 1));
        };
    }
    void BetaSends(const std::vector<uint8_t>& m, uint32_t to = 0) {
        b->NetPlay->SendMessage(to ? to : alpha, m.data(), int(m.size()));
    }

    std::function<int(int)> turn;
    std::function<void(uint32_t)> betaAnswers;
    std::function<void()> onSending;
    std::function<void()> onStateWait;
    std::function<void()> onTurnsWait;
    std::function<void()> onPump;
    std::function<void()> onSettle;
    // The names of countries 2 and 3 as each year is settled.
    std::vector<std::string> settled;
    bool othersContinue = false;
    bool ending = false; // the program has been told to end
    int turns = 0, charts = 0, stateWaits = 0, questions = 0;
    size_t answered = 0;
    std::vector<std::vector<std::string>> waitLists;
    std::vector<bool> waitOverAtOnce;
};

TEST_F(NetYearTest, TheServerSendsTheStatePlaysWaitsAndSettlesEachYear) {
    GameMode = 1;
    BetaPlaysAsClient();
    turn = [](int n) { return n == 1 ? TurnNext : n == 2 ? TurnPass : TurnLeave; };
    const uint8_t year = YearIndex;
    Play();

    EXPECT_EQ(turns, 3);
    EXPECT_EQ(stateWaits, 0);
    EXPECT_EQ(YearIndex, year + 3); // the year of leaving is settled too
    EXPECT_EQ(NetRoundsPlayed, 3);
    EXPECT_EQ(mGos[2].Pass, 1);
    EXPECT_EQ(mGos[1].Name, "Sent by Beta"); // the client's country was taken
    EXPECT_EQ(GameClosed, 1);                // the others do not go on without the server
    ASSERT_EQ(waitLists.size(), 3u);
    EXPECT_EQ(waitLists[0], (std::vector<std::string>{"Beta", "Alpha"}));
    ASSERT_TRUE(b->WaitFor("message Alpha", 10));
    // Year one the whole game, then each year the player's view (the map and the notice go to
    // players without a country: there are none); the end closes the game for all. Each year
    // the successor, Beta, gets the server's copy of the game first.
    const auto types = TypesFromAlpha();
    EXPECT_EQ(types,
              (std::vector<uint32_t>{dx_Game_SuccessorCopy, dx_Game_SendFull, dx_Game_EndOfTurn,
                                     dx_Game_SuccessorCopy, dx_Game_SendHalf, dx_Game_EndOfTurn,
                                     dx_Game_SuccessorCopy, dx_Game_SendHalf, dx_Game_EndOfTurn,
                                     dx_Game_CloseAll}));
    TFullState copy, full;
    const auto sent = FromAlpha();
    ASSERT_TRUE(DecodeFullState(sent[0].data(), sent[0].size(), copy));
    ASSERT_TRUE(DecodeFullState(sent[1].data(), sent[1].size(), full));
    EXPECT_EQ(full.ServerId, alpha);
    EXPECT_EQ(full.Year, year);
    EXPECT_TRUE(std::equal(sent[0].begin() + 4, sent[0].end(), sent[1].begin() + 4));
    TFullState later;
    ASSERT_TRUE(DecodeFullState(sent[6].data(), sent[6].size(), later));
    EXPECT_EQ(later.Year, year + 2);
}

// A third player of the session, who plays no country, sends every type of message while
// this peer, the server, waits for the turns of each year: the game with Beta goes on as it
// would without him.
TEST_F(NetYearTest, APlayerWhoIsNotTheServerCannotDisturbTheGame) {
    const auto third = Join("Gamma");
    TNetProbe& gamma = *third;
    const auto messages = EveryMessage(gamma.Id());
    onTurnsWait = [&] {
        for (const TTypedMessage& m : messages)
            gamma.NetPlay->SendMessage(alpha, m.Bytes.data(), int(m.Bytes.size()));
    };
    GameMode = 1;
    BetaPlaysAsClient();
    turn = [](int n) { return n < 3 ? TurnNext : TurnLeave; };
    const uint8_t year = YearIndex;
    const int32_t money = mGos[1].Money;
    Play();
    EXPECT_EQ(turns, 3);
    EXPECT_EQ(YearIndex, year + 3);
    EXPECT_EQ(GameMode, 1);
    EXPECT_EQ(mGos[1].Name, "Sent by Beta");
    EXPECT_NE(mGos[1].Money, money + 1000);
    ASSERT_TRUE(b->WaitFor("message Alpha", 10));
    EXPECT_EQ(TypesFromAlpha(),
              (std::vector<uint32_t>{dx_Game_SuccessorCopy, dx_Game_SendFull, dx_Game_EndOfTurn,
                                     dx_Game_SuccessorCopy, dx_Game_SendHalf, dx_Game_EndOfTurn,
                                     dx_Game_SuccessorCopy, dx_Game_SendHalf, dx_Game_EndOfTurn,
                                     dx_Game_CloseAll}));
}

// The year's map and the notice go to the players who watch the game from the lobby (Gamma,
// who plays no country), the whole game once and each year's view to those who play (Beta).
TEST_F(NetYearTest, TheYearsMapAndNoticeGoToThePlayersWithoutACountry) {
    const auto third = Join("Gamma");
    TNetProbe& gamma = *third;
    GameMode = 1;
    BetaPlaysAsClient();
    turn = [](int n) { return n < 2 ? TurnNext : TurnLeave; };
    // The map as the year's state goes out.
    std::array<uint8_t, MapGridSize> grid{};
    onSending = [&] { EncodeMapGrid(grid.data()); };
    Play();
    ASSERT_TRUE(b->WaitFor("message Alpha", 7));
    ASSERT_TRUE(gamma.WaitFor("message Alpha", 6));
    Pump(100);
    EXPECT_EQ(TypesFromAlpha(),
              (std::vector<uint32_t>{dx_Game_SuccessorCopy, dx_Game_SendFull, dx_Game_EndOfTurn,
                                     dx_Game_SuccessorCopy, dx_Game_SendHalf, dx_Game_EndOfTurn,
                                     dx_Game_CloseAll}));
    std::vector<uint32_t> toGamma;
    for (const auto& m : gamma.Messages)
        toGamma.push_back(TypeOf(Unpacked(m)));
    EXPECT_EQ(toGamma, (std::vector<uint32_t>{dx_Game_SendInfoForWaiting, dx_Game_EndOfTurn,
                                              dx_Game_SendMapForWaiting, dx_Game_SendInfoForWaiting,
                                              dx_Game_EndOfTurn, dx_Game_CloseAll}));
    TMapMessage map;
    const auto packed = Unpacked(gamma.Messages[2]);
    ASSERT_TRUE(DecodeMapMessage(packed.data(), packed.size(), map));
    EXPECT_EQ(map.Grid, grid);
}

TEST_F(NetYearTest, ABattleCountThatLooksLikeTheMarkIsNoEndOfTurn) {
    GameMode = 1;
    BetaPlaysAsClient();
    // The server's last battles won Beta's country 39 squares.
    onSending = [] { mGos[1].SquaresWon = TurnEndedMarker; };
    turn = [](int n) { return n < 3 ? TurnNext : TurnLeave; };
    Play();
    ASSERT_EQ(waitOverAtOnce.size(), 3u);
    for (const bool over : waitOverAtOnce)
        EXPECT_FALSE(over);
}

TEST_F(NetYearTest, AClientWaitsForTheStatePlaysAndSendsItsCountry) {
    GameMode = 2;
    // Beta is the server: the whole game in year one, with Beta as its server.
    const auto full = EncodeFullState(beta);
    const uint8_t year = YearIndex;
    mGos[2].Name = "Before";
    betaAnswers = [&](uint32_t type) {
        if (type == dx_Game_EndOfTurn) BetaSends(EncodeValueMessage(dx_Game_EndOfTurn, 1));
    };
    // In the next year Beta closes the game instead of sending the state.
    onStateWait = [&] {
        if (stateWaits == 2) BetaSends(EncodeValueMessage(dx_Game_CloseAll, 1));
    };
    BetaSends(full);
    turn = [](int) {
        mGos[2].Name = "Played";
        return TurnNext;
    };
    Play();
    EXPECT_EQ(stateWaits, 2);
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(ServerPlayerId, beta);
    EXPECT_EQ(YearIndex, year); // a client settles nothing
    EXPECT_EQ(GameClosed, 1);
    ASSERT_TRUE(b->WaitFor("message Alpha", 2));
    const auto sent = FromAlpha();
    ASSERT_EQ(TypeOf(sent[0]), uint32_t(dx_Game_SendClientInf));
    TClientState state;
    ASSERT_TRUE(DecodeClientState(sent[0].data(), sent[0].size(), state));
    EXPECT_EQ(state.Gos, 2);
    EXPECT_EQ(state.Record.Name, "Played");
    EXPECT_EQ(TypeOf(sent[1]), uint32_t(dx_Game_EndOfTurn));
}

TEST_F(NetYearTest, TheServerWhoseCountryDiesHandsTheGameToTheFirstLivePlayer) {
    GameMode = 1;
    BetaPlaysAsClient();
    turn = [](int) {
        mGos[2].Alive = 0;
        return TurnNext;
    };
    Play();
    EXPECT_EQ(GameMode, 2);
    EXPECT_EQ(ServerPlayerId, beta);
    EXPECT_EQ(charts, 1);
    ASSERT_TRUE(b->WaitFor("message Alpha", 5));
    // The whole game to Beta, who is named the server to everyone.
    const auto sent = FromAlpha();
    TFullState full;
    const auto& last = sent[sent.size() - 2];
    ASSERT_TRUE(DecodeFullState(last.data(), last.size(), full));
    EXPECT_EQ(full.ServerId, beta);
    TServerMoved moved;
    ASSERT_TRUE(DecodeServerMoved(sent.back().data(), sent.back().size(), moved));
    EXPECT_EQ(moved.Server, beta);
    EXPECT_EQ(moved.TurnsOfYear, 0u);
}

TEST_F(NetYearTest, AServerWhoLeavesHandsTheGameOverWhenTheOthersGoOn) {
    GameMode = 1;
    BetaPlaysAsClient();
    othersContinue = true;
    turn = [](int) { return TurnLeave; };
    Play();
    EXPECT_EQ(GameMode, 2);
    EXPECT_EQ(GameClosed, 0);
    ASSERT_TRUE(b->WaitFor("message Alpha", 6));
    const auto sent = FromAlpha();
    TFullState full;
    ASSERT_TRUE(DecodeFullState(sent[3].data(), sent[3].size(), full));
    EXPECT_EQ(full.ServerId, beta);
    EXPECT_EQ(TypeOf(sent[4]), uint32_t(dx_Game_ServerMoved));
    EXPECT_EQ(TypeOf(sent[5]), uint32_t(dx_Game_Exit));
}

// Told to end, a peer leaves the game at once as Exit leaves it, asking nothing and waiting
// for nobody: its exit goes out (a client's country and end of turn first, when it was in its
// turn), so that the others go on; a server settles nothing more and closes nothing, and its
// successor, Beta, takes the year over from the copy it was sent. Should the end come once
// the year is settled, the server hands the game on without the question.
TEST_F(NetYearTest, APeerToldToEndLeavesAtOnceAndTheOthersGoOn) {
    enum TWhen { AwaitingState, InTurn, AwaitingTurns, LeavingAfterTheYear };
    struct TCase {
        const char* Label;
        uint8_t Mode;
        TWhen When;
        std::vector<uint32_t> Sent;
        int Settled;
    };
    const std::vector<TCase> cases = {
        {"a client waiting for the state", 2, AwaitingState, {dx_Game_Exit}, 0},
        {"a client in its turn",
         2,
         InTurn,
         {dx_Game_SendClientInf, dx_Game_EndOfTurn, dx_Game_Exit},
         0},
        {"the server in its turn",
         1,
         InTurn,
         {dx_Game_SuccessorCopy, dx_Game_SendFull, dx_Game_EndOfTurn, dx_Game_Exit},
         0},
        {"the server waiting for the turns",
         1,
         AwaitingTurns,
         {dx_Game_SuccessorCopy, dx_Game_SendFull, dx_Game_EndOfTurn, dx_Game_Exit},
         0},
        {"the server leaving, as it settles the year",
         1,
         LeavingAfterTheYear,
         {dx_Game_SuccessorCopy, dx_Game_SendFull, dx_Game_EndOfTurn, dx_Game_SendFull,
          dx_Game_ServerMoved, dx_Game_Exit},
         1},
    };
    const uint8_t year = YearIndex;
    const auto start = std::make_unique<const TSavedState>();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        // What the last case left on its way is dropped.
        Pump(100);
        start->Restore();
        ForgetNetworkGame();
        FreeNetMessageQueue();
        b->Messages.clear();
        b->Log.clear();
        answered = 0;
        ending = false;
        turns = stateWaits = questions = 0;
        waitLists.clear();
        settled.clear();
        GameMode = c.Mode;
        if (c.Mode == 2) {
            ServerPlayerId = beta;
            betaAnswers = nullptr;
            if (c.When != AwaitingState) BetaSends(EncodeFullState(beta));
        } else {
            BetaPlaysAsClient();
        }
        onStateWait = [&] { ending = c.When == AwaitingState; };
        turn = [&](int) {
            if (c.When == InTurn) ending = true;
            return c.When == InTurn || c.When == LeavingAfterTheYear ? TurnLeave : TurnNext;
        };
        onTurnsWait = [&] { ending = ending || c.When == AwaitingTurns; };
        onSettle = [&] { ending = c.When == LeavingAfterTheYear; };
        Play();
        EXPECT_EQ(questions, 0);
        EXPECT_EQ(GameClosed, 0);
        EXPECT_EQ(int(settled.size()), c.Settled);
        EXPECT_EQ(YearIndex, year + c.Settled);
        EXPECT_EQ(turns, c.When == AwaitingState ? 0 : 1);
        const bool waited = c.When == AwaitingTurns || c.When == LeavingAfterTheYear;
        EXPECT_EQ(waitLists.size(), waited ? 1u : 0u);
        ASSERT_TRUE(b->WaitFor("message Alpha", c.Sent.size()));
        Pump(100);
        EXPECT_EQ(TypesFromAlpha(), c.Sent);
    }
}

TEST_F(NetYearTest, APlayerWithoutACountryLeavesTheLoop) {
    GameMode = 1;
    mGos[2].Owner = 0;
    Play();
    EXPECT_EQ(turns, 0);
    Pump(100);
    EXPECT_TRUE(b->Messages.empty());
}

TEST_F(NetYearTest, AClientTheServerCountsWithoutACountryLeavesWhenItsNoticeComes) {
    GameMode = 2;
    mGos[2].Owner = 0;
    NetRoundsPlayed = 0;
    BetaSends(EncodeWaitingNotice());
    Play();
    EXPECT_EQ(stateWaits, 1);
    EXPECT_EQ(turns, 0);
    EXPECT_EQ(GameClosed, 0);
    EXPECT_EQ(lobby.Calls.back().rfind("notice ", 0), 0u);
}

TEST_F(NetYearTest, TheWaitForTurnsFollowsTheMarksAndThePlayersWhoLeave) {
    mGos[3].Owner = 55;
    mGos[3].RulerName = "Gamma";
    std::vector<bool> checked;
    const std::vector<std::string> list = TurnWaitList();
    EXPECT_EQ(list, (std::vector<std::string>{"Beta", "Alpha", "Gamma"}));
    EXPECT_FALSE(TurnsWaitOver(list, checked));
    mGos[2].SquaresWon = TurnEndedMarker;
    mGos[2].RulerName = "ALPHA"; // names compare without regard to case
    EXPECT_FALSE(TurnsWaitOver(list, checked));
    EXPECT_EQ(checked, (std::vector<bool>{false, true, false}));
    mGos[1].SquaresWon = TurnEndedMarker;
    EXPECT_FALSE(TurnsWaitOver(list, checked));
    // Gamma leaves: his country is the computer's, nobody waits for it.
    mGos[3].Owner = 0;
    EXPECT_TRUE(TurnsWaitOver(list, checked));
    EXPECT_EQ(AllTurnsEnded, 1);
    EXPECT_EQ(GameClosed, 0);
    EXPECT_TRUE(TurnsWaitOver({}, checked));
    EXPECT_EQ(GameClosed, 2);
}

TEST_F(NetYearTest, AClientWhoseServerHasGoneStopsWaiting) {
    GameMode = 2;
    // The game starts: its server is the lobby's, Beta, who is here.
    BeginNetworkGame();
    EXPECT_EQ(ServerPlayerId, beta);
    EXPECT_FALSE(StateWaitOver());
    EXPECT_EQ(GameClosed, 0);
    // Beta leaves before any state of the game has come here: nobody can go on with it.
    b->NetPlay->Close();
    ASSERT_TRUE(PumpUntil([&] { return a->NetPlay->Players().Count() == 1; }));
    EXPECT_TRUE(StateWaitOver());
    EXPECT_EQ(GameClosed, 2);
}

TEST_F(NetYearTest, AClientThatKnowsNoServerSendsNothing) {
    GameMode = 2;
    CurrentGos = 2;
    ServerPlayerId = 0;
    Language = new TLanguageFile("tavrion.INI");
    SendClientInf();
    FreeLanguage();
    EXPECT_EQ(ui.Shown, std::vector<std::string>{"Сервер сетевой игры не найден."_cp});
    EXPECT_EQ(LeaveAfterGame, 1);
    EXPECT_EQ(GameClosed, 2);
    ServerPlayerId = beta;
    SendClientInf();
    ASSERT_TRUE(b->WaitFor("message Alpha"));
    Pump(100);
    EXPECT_EQ(b->Messages.size(), 1u);
}

// A third player's messages, unpacked, and their types.
std::vector<std::vector<uint8_t>> Received(const TNetProbe& p) {
    std::vector<std::vector<uint8_t>> list;
    for (const auto& m : p.Messages)
        list.push_back(Unpacked(m));
    return list;
}

std::vector<uint32_t> Types(const std::vector<std::vector<uint8_t>>& list) {
    std::vector<uint32_t> types;
    for (const auto& m : list)
        types.push_back(TypeOf(m));
    return types;
}

// Beta serves, Alpha is its successor (the first live country after Beta's), Gamma plays
// country 3. In the year Beta vanishes after Gamma has ended his turn, while Alpha waits for
// the others: Alpha takes the year over from Beta's copy, gets Gamma's turn again, settles
// the year with both turns and serves the next.
TEST_F(NetYearTest, TheSuccessorTakesTheYearOverFromTheServersCopy) {
    const auto third = Join("Gamma");
    TNetProbe& gamma = *third;
    mGos[3].Owner = gamma.Id();
    mGos[3].RulerName = "Gamma";
    PlayForBeta();
    const uint8_t year = YearIndex;
    BetaSends(EncodeFullState(beta, dx_Game_SuccessorCopy));
    BetaSends(EncodeFullState(beta));
    const auto gammaSends = [&](uint32_t to, const std::vector<uint8_t>& m) {
        gamma.NetPlay->SendMessage(to, m.data(), int(m.size()));
    };
    const auto gammasTurn = [](const char* name) {
        const TSavedState live;
        mGos[3].Name = name;
        const auto m = EncodeClientState(3);
        live.Restore();
        return m;
    };
    // Gamma ends his turn of the first year: his country to Beta, his end to all; Beta is gone.
    onTurnsWait = [&] {
        if (waitLists.size() != 1) return;
        gammaSends(beta, gammasTurn("G1"));
        gammaSends(0, EncodeValueMessage(dx_Game_EndOfTurn, 1));
        ASSERT_TRUE(PumpUntil([&] { return mGos[3].SquaresWon == TurnEndedMarker; }));
        b->NetPlay->Close();
    };
    // Gamma sends his first turn again when the successor asks, and plays the next year.
    size_t read = 0;
    onPump = [&] {
        for (; read < gamma.Messages.size(); ++read) {
            const auto m = Unpacked(gamma.Messages[read]);
            TServerMoved moved;
            if (DecodeServerMoved(m.data(), m.size(), moved) && moved.TurnsOfYear == year)
                gammaSends(alpha, gammasTurn("G1"));
            else if (TypeOf(m) == dx_Game_SendHalf)
                gammaSends(alpha, gammasTurn("G2"));
            else
                continue;
            gammaSends(alpha, EncodeValueMessage(dx_Game_EndOfTurn, 1));
        }
    };
    turn = [](int n) {
        mGos[2].Name = "A" + std::to_string(n);
        return n == 1 ? TurnNext : TurnLeave;
    };
    Play();
    EXPECT_EQ(ServerPlayerId, alpha);
    EXPECT_EQ(GameMode, 1);
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(YearIndex, year + 2);
    EXPECT_TRUE(ui.Shown.empty());
    // Each year was settled with the turns both players ended in it.
    EXPECT_EQ(settled, (std::vector<std::string>{"A1, G1", "A2, G2"}));
    // Gamma heard of the take-over and got the year again (he holds it and drops it), then
    // the successor's copy; the next year came as his view.
    const auto types = Types(Received(gamma));
    const auto moved = std::find(types.begin(), types.end(), uint32_t(dx_Game_ServerMoved));
    ASSERT_LE(moved + 3, types.end());
    EXPECT_EQ(
        std::vector<uint32_t>(moved, moved + 3),
        (std::vector<uint32_t>{dx_Game_ServerMoved, dx_Game_SendFull, dx_Game_SuccessorCopy}));
    EXPECT_NE(std::find(moved, types.end(), uint32_t(dx_Game_SendHalf)), types.end());
}

// Beta serves, Gamma is its successor (country 1), Alpha plays country 2 and has ended his
// turn when Gamma's news of his take-over comes, before Alpha has seen Beta go: the news waits
// until Alpha takes Gamma as the server, and Alpha's turn goes to Gamma again. The year Alpha
// holds, coming again, changes nothing.
TEST_F(NetYearTest, AClientSendsItsTurnAgainToTheSuccessorWhoseNewsCameFirst) {
    const auto third = Join("Gamma");
    TNetProbe& gamma = *third;
    SeatBeforeBeta(gamma);
    const uint8_t year = YearIndex;
    const auto full = EncodeFullState(beta);
    BetaSends(full);
    const auto gammaSends = [&](const std::vector<uint8_t>& m) {
        gamma.NetPlay->SendMessage(alpha, m.data(), int(m.size()));
    };
    onTurnsWait = [&] {
        gammaSends(EncodeServerMoved(gamma.Id(), year));
        gammaSends(full);
        Pump(200);
        EXPECT_EQ(Types(Received(gamma)), std::vector<uint32_t>{dx_Game_EndOfTurn});
        EXPECT_EQ(mGos[2].Name, "A1");
        b->NetPlay->Close();
    };
    // Gamma closes the game once he has Alpha's turn again.
    bool closed = false;
    onPump = [&] {
        if (closed || Received(gamma).size() < 3) return;
        closed = true;
        gammaSends(EncodeValueMessage(dx_Game_CloseAll, 1));
    };
    turn = [](int) {
        mGos[2].Name = "A1";
        return TurnNext;
    };
    Play();
    EXPECT_EQ(ServerPlayerId, gamma.Id());
    EXPECT_EQ(GameClosed, 1);
    const auto got = Received(gamma);
    ASSERT_EQ(Types(got),
              (std::vector<uint32_t>{dx_Game_EndOfTurn, dx_Game_SendClientInf, dx_Game_EndOfTurn}));
    TClientState again;
    ASSERT_TRUE(DecodeClientState(got[1].data(), got[1].size(), again));
    EXPECT_EQ(again.Gos, 2);
    EXPECT_EQ(again.Record.Name, "A1");
}

// Alpha, Beta's successor, holds no copy when Beta vanishes: nobody can go on from the year,
// and Alpha closes the game for everyone.
TEST_F(NetYearTest, TheSuccessorWithoutACopyClosesTheGame) {
    const auto third = Join("Gamma");
    TNetProbe& gamma = *third;
    mGos[3].Owner = gamma.Id();
    PlayForBeta();
    BetaSends(EncodeFullState(beta));
    onTurnsWait = [&] { b->NetPlay->Close(); };
    Play();
    EXPECT_EQ(GameClosed, 1);
    EXPECT_EQ(GameMode, 2);
    EXPECT_EQ(ui.Shown, std::vector<std::string>{"Сервер сетевой игры не найден."_cp});
    ASSERT_TRUE(gamma.WaitFor("message Alpha", 2));
    EXPECT_EQ(Types(Received(gamma)).back(), uint32_t(dx_Game_CloseAll));
}

// Beta serves and Alpha, its successor, has ended the turn, as Beta has: Alpha waits for the
// next year when Beta vanishes. Alpha finishes the year it played as the server, its own turn
// in it, and plays on.
TEST_F(NetYearTest, TheSuccessorFinishesTheYearItPlayedWhenTheServerVanishesAfterIt) {
    PlayForBeta();
    const uint8_t year = YearIndex;
    BetaSends(EncodeFullState(beta, dx_Game_SuccessorCopy));
    BetaSends(EncodeFullState(beta));
    betaAnswers = [&](uint32_t type) {
        if (type == dx_Game_EndOfTurn) BetaSends(EncodeValueMessage(dx_Game_EndOfTurn, 1));
    };
    onStateWait = [&] {
        if (stateWaits == 2) b->NetPlay->Close();
    };
    turn = [](int n) {
        mGos[2].Name = "A" + std::to_string(n);
        return n == 1 ? TurnNext : TurnLeave;
    };
    Play();
    EXPECT_EQ(stateWaits, 2);
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(ServerPlayerId, alpha);
    EXPECT_EQ(YearIndex, year + 2);
    ASSERT_EQ(settled.size(), 2u);
    EXPECT_EQ(settled[0].substr(0, 2), "A1");
    EXPECT_EQ(settled[1].substr(0, 2), "A2");
    // Two waits for the turns in the first year: Beta's, then the one Alpha finished.
    ASSERT_EQ(waitLists.size(), 3u);
    EXPECT_EQ(waitLists[1], std::vector<std::string>{"Alpha"});
}

// Beta serves and Alpha, its successor, has ended the turn, as Beta has: Beta settles the year
// and sends its copy and Alpha's view of the next, then vanishes while Alpha's wait for the
// state is still running with the view in. Alpha takes the year the view began over: it plays
// its turn of it, settles it and plays on.
TEST_F(NetYearTest, TheSuccessorPlaysTheYearWhoseStateCameJustBeforeTheServerVanished) {
    PlayForBeta();
    const uint8_t year = YearIndex;
    BetaSends(EncodeFullState(beta, dx_Game_SuccessorCopy));
    BetaSends(EncodeFullState(beta));
    betaAnswers = [&](uint32_t type) {
        if (type != dx_Game_EndOfTurn) return;
        BetaSends(EncodeValueMessage(dx_Game_EndOfTurn, 1));
        // The next year, as Beta settled it.
        const TSavedState live;
        ++YearIndex;
        const auto copy = EncodeFullState(beta, dx_Game_SuccessorCopy);
        const auto view = EncodePlayerView(2);
        live.Restore();
        BetaSends(copy);
        BetaSends(view);
    };
    bool gone = false;
    onPump = [&] {
        if (gone || stateWaits != 2 || AcceptHalfInf != 1) return;
        gone = true;
        b->NetPlay->Close();
        ASSERT_TRUE(PumpUntil([] { return ServerPlayerId == LocalPlayerId(); }));
    };
    turn = [](int n) {
        mGos[2].Name = "A" + std::to_string(n);
        return n == 1 ? TurnNext : TurnLeave;
    };
    Play();
    EXPECT_TRUE(gone);
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(ServerPlayerId, alpha);
    EXPECT_EQ(YearIndex, year + 2);
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0].substr(0, 2), "A2");
    EXPECT_TRUE(ui.Shown.empty());
}

// Beta's country dies in the year it settles, and Beta hands its part to Alpha, whom it
// counts as the first live player though Gamma's country comes first here (his died in the
// same battles, which Alpha has not seen yet); then Beta leaves at once, while its state for
// Alpha still waits for Alpha's next year. Alpha goes on as the server Beta named, from the
// state Beta sent, and Gamma's country, dead in it, is awaited by nobody.
TEST_F(NetYearTest, AServerThatHandsItsPartOnAndLeavesAtOnceIsFollowedByThePlayerItNamed) {
    const auto third = Join("Gamma");
    TNetProbe& gamma = *third;
    SeatBeforeBeta(gamma);
    const uint8_t year = YearIndex;
    BetaSends(EncodeFullState(beta));
    // Beta's state of the next year, with the countries of Gamma and Beta dead, for Alpha.
    const auto handOver = [&] {
        const TSavedState live;
        ++YearIndex;
        for (const int c : {1, 3}) {
            mGos[c].Alive = 0;
            mGos[c].Peasants = mGos[c].Scientists = mGos[c].Soldiers = 0;
            for (int b = 1; b <= GosCount; ++b)
                mGos[c].Front[b] = TFrontRec{};
        }
        const auto m = EncodeFullState(alpha);
        live.Restore();
        return m;
    };
    onTurnsWait = [&] {
        if (waitLists.size() != 1) return;
        BetaSends(handOver());
        BetaSends(EncodeServerMoved(alpha, 0));
        Pump(100);
        b->NetPlay->Close();
    };
    turn = [](int n) { return n == 1 ? TurnNext : TurnLeave; };
    Play();
    EXPECT_EQ(GameMode, 1);
    EXPECT_EQ(ServerPlayerId, alpha);
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(YearIndex, year + 2);
    EXPECT_EQ(settled.size(), 1u);
    EXPECT_TRUE(ui.Shown.empty());
}

} // namespace
