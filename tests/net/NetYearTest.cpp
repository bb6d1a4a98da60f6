// The networked year without windows: this process plays one peer of the game through a
// scripted front end and scripted waits, the other peer is a session probe that answers the
// protocol as a client or as the server would.

#include "NetSessionFixture.h"

#include "game/UstartYear.h"
#include "net/NetLobby.h"
#include "net/NetYear.h"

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
        SetGameFrontEnd(this);
    }
    void TearDown() override {
        SetGameFrontEnd(nullptr);
        NetSessionTest::TearDown();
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

    // The waits run the window thread's calls while the other peer acts.
    void WaitForState() override {
        ++stateWaits;
        if (onStateWait) onStateWait();
        ASSERT_TRUE(Run(StateWaitOver));
    }
    void WaitForTurns(const std::vector<std::string>& list) override {
        waitLists.push_back(list);
        if (onTurnsWait) onTurnsWait();
        std::vector<bool> checked;
        waitOverAtOnce.push_back(TurnsWaitOver(list, checked));
        ASSERT_TRUE(Run([&] { return TurnsWaitOver(list, checked); }));
    }
    bool OthersContinue() override { return othersContinue; }
    void ShowSending(bool visible) override {
        if (visible && onSending) onSending();
    }

    bool Run(const std::function<bool()>& done) {
        return PumpUntil([&] {
            Answer();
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
    bool othersContinue = false;
    int turns = 0, charts = 0, stateWaits = 0;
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
    ASSERT_TRUE(b->WaitFor("message Alpha", 9));
    // Year one the whole game, then each year the player's view, the map and nothing for
    // players without a country (there are none); the end closes the game for all.
    const auto types = TypesFromAlpha();
    EXPECT_EQ(types, (std::vector<uint32_t>{dx_Game_SendFull, dx_Game_EndOfTurn, dx_Game_SendHalf,
                                            dx_Game_SendMapForWaiting, dx_Game_EndOfTurn,
                                            dx_Game_SendHalf, dx_Game_SendMapForWaiting,
                                            dx_Game_EndOfTurn, dx_Game_CloseAll}));
    TFullState full;
    const auto first = FromAlpha()[0];
    ASSERT_TRUE(DecodeFullState(first.data(), first.size(), full));
    EXPECT_EQ(full.ServerId, alpha);
    EXPECT_EQ(full.Year, year);
}

// A third player of the session, who plays no country, sends every type of message while
// this peer, the server, waits for the turns of each year: the game with Beta goes on as it
// would without him.
TEST_F(NetYearTest, APlayerWhoIsNotTheServerCannotDisturbTheGame) {
    TNetProbe gamma(1, options);
    gamma.Join("Gamma");
    ASSERT_TRUE(PumpUntil([&] { return a->NetPlay->Players().Count() == 3; }));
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
    ASSERT_TRUE(b->WaitFor("message Alpha", 9));
    EXPECT_EQ(
        TypesFromAlpha(),
        (std::vector<uint32_t>{dx_Game_SendFull, dx_Game_EndOfTurn, dx_Game_SendHalf,
                               dx_Game_SendMapForWaiting, dx_Game_EndOfTurn, dx_Game_SendHalf,
                               dx_Game_SendMapForWaiting, dx_Game_EndOfTurn, dx_Game_CloseAll}));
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
    ASSERT_TRUE(b->WaitFor("message Alpha", 4));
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
    ASSERT_TRUE(b->WaitFor("message Alpha", 5));
    const auto sent = FromAlpha();
    TFullState full;
    ASSERT_TRUE(DecodeFullState(sent[2].data(), sent[2].size(), full));
    EXPECT_EQ(full.ServerId, beta);
    EXPECT_EQ(TypeOf(sent[3]), uint32_t(dx_Game_ServerMoved));
    EXPECT_EQ(TypeOf(sent[4]), uint32_t(dx_Game_Exit));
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
    // Beta is here: before the first state nothing is known of the countries.
    mGos[1].Owner = 0;
    EXPECT_FALSE(StateWaitOver());
    // After a year, Beta plays nothing: no server can come.
    NetRoundsPlayed = 1;
    mGos[1].Owner = beta;
    EXPECT_FALSE(StateWaitOver());
    mGos[1].Alive = 0;
    EXPECT_TRUE(StateWaitOver());
    EXPECT_EQ(GameClosed, 2);

    // In a game of two, the server's departure leaves this player alone in the session.
    GameClosed = 0;
    NetRoundsPlayed = 0;
    mGos[1].Alive = 1;
    b->NetPlay->Close();
    ASSERT_TRUE(PumpUntil([&] { return a->NetPlay->Players().Count() == 1; }));
    EXPECT_TRUE(StateWaitOver());
    EXPECT_EQ(GameClosed, 2);
}

TEST_F(NetYearTest, AClientThatKnowsNoServerSendsNothing) {
    GameMode = 2;
    CurrentGos = 2;
    ServerPlayerId = 0;
    SendClientInf();
    EXPECT_EQ(LeaveAfterGame, 1);
    EXPECT_EQ(GameClosed, 2);
    ServerPlayerId = beta;
    SendClientInf();
    ASSERT_TRUE(b->WaitFor("message Alpha"));
    Pump(100);
    EXPECT_EQ(b->Messages.size(), 1u);
}

} // namespace
