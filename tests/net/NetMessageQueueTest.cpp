#include "NetSessionFixture.h"

#include "game/UstartSave.h"
#include "support/aCompress.h"

#include <cmath>
#include <functional>

using namespace net_test;

namespace {

using Strings = std::vector<std::string>;

// The running game and what this peer knows of the network game, as bytes.
std::vector<uint8_t> GameState() {
    std::vector<uint8_t> b(GosArraySize + TavrionArraySize + StatArraySize + MapGridSize);
    EncodeGosArray(b.data());
    EncodeTavrionArray(b.data() + GosArraySize);
    EncodeStatArray(b.data() + GosArraySize + TavrionArraySize);
    EncodeMapGrid(b.data() + GosArraySize + TavrionArraySize + StatArraySize);
    b.insert(b.end(), {GosCount, GosInPlay, MapSize, YearIndex, GameMode, TurnLimit, AcceptFullInf,
                       AcceptHalfInf, AcceptWaitInf, GameClosed, NetGameRunning, StateYear});
    const auto* step = reinterpret_cast<const uint8_t*>(&ScienceCostStep);
    b.insert(b.end(), step, step + sizeof ScienceCostStep);
    const auto* server = reinterpret_cast<const uint8_t*>(&ServerPlayerId);
    b.insert(b.end(), server, server + sizeof ServerPlayerId);
    b.insert(b.end(), GameLog.begin(), GameLog.end());
    b.push_back(uint8_t(MessageQueue.Count()));
    return b;
}

TEST_F(NetSessionTest, AnEmptyQueueAnswers255) {
    EXPECT_EQ(PeekNetMessageType(), 255u);
    EXPECT_EQ(ProcessNetMessages(FilterAll), 255u);
    EXPECT_EQ(PopNetMessage(), nullptr);
    PushNetMessage("\1\0\0", 3, beta); // under 4 bytes: not queued
    EXPECT_EQ(NetMessageCount(), 0u);
}

TEST_F(NetSessionTest, AMessageOutsideTheFilterHoldsBackWhatFollows) {
    SeatPlayers();
    PlayWithBetaServing();
    SetNetMessageFilter(FilterOwnTurn);
    // Next year's state comes early, then a chat line, both over the session.
    const auto view = EncodePlayerView(2);
    const auto chat = EncodeChatMessage("hi", 0);
    b->NetPlay->SendMessage(alpha, view.data(), int(view.size()));
    b->NetPlay->SendMessage(alpha, chat.data(), int(chat.size()));
    ASSERT_TRUE(PumpUntil([] { return NetMessageCount() == 2; }));
    EXPECT_EQ(PeekNetMessageType(), 11u);
    EXPECT_EQ(ProcessNetMessages(FilterOwnTurn), 11u);
    EXPECT_EQ(AcceptHalfInf, 0);
    EXPECT_EQ(Lines(), Strings{});

    SetNetMessageFilter(FilterAwaitState);
    EXPECT_EQ(NetMessageCount(), 0u);
    EXPECT_EQ(AcceptHalfInf, 1);
    EXPECT_EQ(ServerPlayerId, beta);
    EXPECT_EQ(Lines(), Strings{"<Beta> hi"});
}

TEST_F(NetSessionTest, AWaitingMessageHoldsBackOnlyItsOwnSender) {
    // Gamma ended his turn before Beta, the server, had sent this player the year's state.
    TNetProbe c(1, options);
    c.Join("Gamma");
    ASSERT_TRUE(a->WaitFor("add Gamma"));
    SeatPlayers();
    PlayWithBetaServing();
    mGos[3].Owner = c.Id();
    SetNetMessageFilter(FilterAwaitState);
    const auto end = EncodeValueMessage(dx_Game_EndOfTurn, 1);
    const auto chat = EncodeChatMessage("done", 0);
    const auto view = EncodePlayerView(2);
    c.NetPlay->SendMessage(alpha, end.data(), int(end.size()));
    c.NetPlay->SendMessage(alpha, chat.data(), int(chat.size()));
    ASSERT_TRUE(PumpUntil([] { return NetMessageCount() == 2; }));
    b->NetPlay->SendMessage(alpha, view.data(), int(view.size()));
    ASSERT_TRUE(PumpUntil([] { return AcceptHalfInf == 1; }));
    // Gamma's end of turn and his chat line after it wait for the next stage.
    EXPECT_EQ(NetMessageCount(), 2u);
    EXPECT_EQ(ProcessNetMessages(FilterAwaitState), uint32_t(dx_Game_EndOfTurn));
    EXPECT_EQ(Lines(), Strings{});
    EXPECT_NE(mGos[3].SquaresWon, TurnEndedMarker);
    SetNetMessageFilter(FilterOwnTurn);
    EXPECT_EQ(NetMessageCount(), 0u);
    EXPECT_EQ(mGos[3].SquaresWon, TurnEndedMarker);
    EXPECT_EQ(Lines(), Strings{"<Gamma> done"});
}

// Gamma's end of turn waits for the next stage and he floods the chat behind it: the queue
// keeps 256 of his messages, the first ones, and drops the rest; the others are not held up,
// and once his messages have gone through, his next line is taken again.
TEST_F(NetSessionTest, AFloodBehindAWaitingMessageKeepsItsFirstMessagesOnly) {
    const auto third = Join("Gamma");
    const uint32_t gamma = third->Id();
    SeatPlayers();
    PlayWithBetaServing();
    mGos[3].Owner = gamma;
    SetNetMessageFilter(FilterAwaitState);
    const auto end = EncodeValueMessage(dx_Game_EndOfTurn, 1);
    ReceiveNetMessage(gamma, end.data(), end.size());
    for (int i = 0; i < 5000; ++i) {
        const auto chat = EncodeChatMessage(std::to_string(i), 0);
        ReceiveNetMessage(gamma, chat.data(), chat.size());
    }
    EXPECT_EQ(NetMessageCount(), 256u);
    FromBeta(EncodeChatMessage("beta", 0));
    EXPECT_EQ(Lines(), Strings{"<Beta> beta"});

    SetNetMessageFilter(FilterOwnTurn);
    EXPECT_EQ(NetMessageCount(), 0u);
    EXPECT_EQ(mGos[3].SquaresWon, TurnEndedMarker);
    const auto after = EncodeChatMessage("after", 0);
    ReceiveNetMessage(gamma, after.data(), after.size());
    const Strings lines = Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "<Gamma> 254");
    EXPECT_EQ(lines.back(), "<Gamma> after");
}

TEST_F(NetSessionTest, WhatNobodyHandlesIsDroppedWithoutStallingTheQueue) {
    int boxes = 0;
    CompressMessageBox = [&](const std::string&) { ++boxes; };
    SetNetMessageFilter(FilterOwnTurn);
    FromBeta(Block(7));
    FromBeta(Block(300));
    FromBeta(Block(1000, 40)); // an envelope that does not unpack
    EXPECT_EQ(boxes, 1);
    // A sender outside the session.
    const auto chat = EncodeChatMessage("stranger", 0);
    ReceiveNetMessage(4242, chat.data(), chat.size());
    FromBeta(EncodeChatMessage("after", 0));
    EXPECT_EQ(NetMessageCount(), 0u);
    EXPECT_EQ(Lines(), Strings{"<Beta> after"});
    CompressMessageBox = nullptr;
}

TEST_F(NetSessionTest, ACompressedMessageIsUnpackedFirst) {
    const auto chat = EncodeChatMessage("packed", 0xFF);
    void* packet = nullptr;
    int32_t size = 0;
    CompressMessage(chat.data(), int32_t(chat.size()), packet, size);
    b->NetPlay->SendMessage(alpha, packet, size);
    FreeMessageBuffer(packet);
    ASSERT_TRUE(PumpUntil([&] { return !Lines().empty(); }));
    EXPECT_EQ(Lines(), Strings{"<Beta> packed"});
    EXPECT_EQ(views[0]->CharAttributes(0).Color, 0xFFu);
}

TEST_F(NetSessionTest, NothingOfAnOldSessionIsAppliedToANewOne) {
    SetNetMessageFilter(TNetMessageSet());
    FromBeta(EncodeChatMessage("old", 0));
    FromBeta(Block(dx_Game_SendHalf, 20));
    EXPECT_EQ(NetMessageCount(), 2u);
    // Alpha leaves and joins a new session, where Beta's id comes back.
    a->NetPlay->Close();
    options.Port = session_test::FreePort();
    a->NetPlay->SessionOptions = options;
    b->NetPlay->SessionOptions = options;
    b->Create("Beta");
    a->Join("Alpha");
    ASSERT_EQ(b->Id(), beta);
    ASSERT_TRUE(b->WaitFor("add Alpha", 2));
    SetNetMessageFilter(FilterAll);
    EXPECT_EQ(NetMessageCount(), 0u);
    EXPECT_EQ(Lines(), Strings{});
}

TEST_F(NetSessionTest, LobbyMessagesSetTheirStateAndTellTheLobby) {
    SeatPlayers();
    FromBeta(EncodeValueMessage(dx_Connect_Flag, 1));
    FromBeta(EncodeValueMessage(dx_Connect_Flag, 0));
    FromBeta(EncodeValueMessage(dx_Connect_TurnDelay, 7));
    EXPECT_EQ(TurnLimit, 7);
    FromBeta(EncodeValueMessage(dx_Connect_TurnDelay, 256)); // no turn length of that kind
    EXPECT_EQ(TurnLimit, 7);
    FromBeta(EncodeValueMessage(dx_Connect_LoadGame, 1));

    // A map of another size and count replaces the map.
    const auto map = EncodeMapMessage(dx_Connect_SendMap);
    battle_fixture::StartGame(4, 60, 3);
    GameMode = 2;
    FromBeta(map);
    EXPECT_EQ(GosCount, 5);
    EXPECT_EQ(MapSize, 50);
    EXPECT_EQ(Squares->Width(), 50);

    NetGameRunning = 1;
    FromBeta(EncodeMapMessage(dx_Game_SendMapForWaiting)); // a game runs here: ignored
    NetGameRunning = 0;
    FromBeta(EncodeMapMessage(dx_Game_SendMapForWaiting));
    GameLog = "log";
    YearIndex = 3;
    FromBeta(EncodeWaitingNotice());
    FromBeta(EncodeValueMessage(dx_Connect_ServerRight, 1));
    EXPECT_EQ(GameMode, 1);
    EXPECT_EQ(lobby.Calls,
              (Strings{"ready Beta on", "ready Beta off", "turn length 7", "all ready", "map",
                       "waiting map", "notice Год : 3\r\nБитвы :\r\nlog"_cp, "server"}));
}

TEST_F(NetSessionTest, GameMessagesChangeTheGame) {
    SeatPlayers();
    PlayWithBetaServing();
    // The end of Beta's turn marks its first country.
    FromBeta(EncodeValueMessage(dx_Game_EndOfTurn, 1));
    EXPECT_EQ(mGos[1].SquaresWon, TurnEndedMarker);
    EXPECT_NE(mGos[3].SquaresWon, TurnEndedMarker);

    // A country's record comes from its owner only.
    mGos[3].Money = 555;
    const auto client = EncodeClientState(3);
    const auto alphas = EncodeClientState(2);
    mGos[3].Money = 1;
    mGos[2].Money = 2;
    FromBeta(alphas);
    EXPECT_EQ(mGos[2].Money, 2);
    FromBeta(client);
    EXPECT_EQ(mGos[3].Money, 555);

    // Beta leaves: the computer takes its countries, the dead one keeps its ruler's name.
    mGos[3].Alive = 0;
    FromBeta(EncodeValueMessage(dx_Game_Exit, 1));
    EXPECT_EQ(mGos[1].Owner, 0u);
    EXPECT_EQ(mGos[1].RulerName, "");
    EXPECT_EQ(mGos[3].Owner, 0u);
    EXPECT_EQ(mGos[3].RulerName, "Ruler 3");
    EXPECT_EQ(Lines(), (Strings{"<Beta> ", "<Beta> "}));

    FromBeta(EncodeValueMessage(dx_Game_CloseAll, 1));
    EXPECT_EQ(GameClosed, 1);
    EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(NetSessionTest, AFullStateNamingThisPlayerHandsItTheServerRight) {
    SeatPlayers();
    PlayWithBetaServing();
    const auto toBeta = EncodeFullState(beta);
    // The hand-over comes a year later.
    ++YearIndex;
    const auto toAlpha = EncodeFullState(alpha);
    --YearIndex;
    const auto wanted = mGos;
    battle_fixture::StartGame(4, 60, 3);
    YearIndex = 9;
    GameMode = 2;
    FromBeta(toBeta);
    EXPECT_EQ(GameMode, 2);
    EXPECT_EQ(ServerPlayerId, beta);
    EXPECT_EQ(AcceptFullInf, 1);
    EXPECT_EQ(YearIndex, 3);
    EXPECT_EQ(GosCount, 5);
    EXPECT_TRUE(mGos == wanted);
    EXPECT_EQ(MessageQueue.Count(), 5);
    EXPECT_EQ(GameLog.size(), 454u);
    FromBeta(toAlpha);
    EXPECT_EQ(GameMode, 1);
}

// From the server, in the lobby ready for a game and in the game, where it may send them all.
TEST_F(NetSessionTest, MalformedMessagesChangeNothing) {
    SeatPlayers();
    const auto map = EncodeMapMessage(dx_Connect_SendMap);
    const auto full = EncodeFullState(alpha);
    const auto view = EncodePlayerView(2);
    const auto client = EncodeClientState(3);
    const auto chat = EncodeChatMessage("hello", 0);
    const auto notice = EncodeWaitingNotice();
    const std::vector<uint8_t> messages[] = {
        Cut(chat, chat.size() - 1),
        Cut(EncodeValueMessage(dx_Connect_Flag, 1), 7),
        Cut(EncodeValueMessage(dx_Game_EndOfTurn, 1), 6),
        With8(map, 5, 101),
        With8(map, 4, 1),
        With8(map, 6 + 103, 9),
        With8(full, 90656, 121),
        With8(full, 90657, 21),
        With16(full, 91180, 60),
        With8(full, 91184 + 1, 0),
        With8(full, 91184, 3),
        With8(view, 12344, 1),
        With8(view, 734 + 103, 6),
        With16(view, 12858, 9),
        With8(client, 4, 0),
        With8(client, 4, 6),
        Cut(client, 100),
        Cut(notice, notice.size() - 1),
        // A value is exactly its message's size.
        Longer(EncodeValueMessage(dx_Connect_TurnDelay, 5)),
        Longer(EncodeValueMessage(dx_Connect_LoadGame, 1)),
        Longer(EncodeValueMessage(dx_Connect_ServerRight, 1)),
        Longer(EncodeValueMessage(dx_Game_EndOfTurn, 1)),
        Longer(EncodeValueMessage(dx_Game_Exit, 1)),
        Longer(EncodeValueMessage(dx_Game_CloseAll, 1)),
        Longer(EncodeServerMoved(alpha, 0)),
    };
    for (const bool inGame : {false, true}) {
        if (inGame)
            PlayWithBetaServing();
        else
            SetNetMessageFilter(FilterAwaitState);
        const auto before = GameState();
        for (const auto& m : messages)
            FromBeta(m);
        SetNetMessageFilter(FilterAll);
        EXPECT_TRUE(GameState() == before) << (inGame ? "in the game" : "in the lobby");
    }
    EXPECT_EQ(lobby.Calls, Strings{});
    EXPECT_EQ(Lines(), Strings{});
    EXPECT_EQ(NetMessageCount(), 0u);
}

// A peer's state replaces the game only when the game it makes passes the checks a loaded game
// passes. Each damage below is well framed (the decoders let it through); the message carrying
// it leaves the game as it was and is not counted as received, while the same message
// without it is applied.
TEST_F(NetSessionTest, UnsoundStatesAreRefusedAndTheGameIsUntouched) {
    SeatPlayers();
    PlayWithBetaServing();
    enum TKind : unsigned { Full = 1, View = 2, Client = 4, All = 7 };
    // A full state and a view for Alpha's country 2, Beta's record of its country 3.
    const auto country = [](TKind kind) { return kind == Client ? 3 : 2; };
    const auto encode = [&](TKind kind) {
        return kind == Full   ? EncodeFullState(beta)
               : kind == View ? EncodePlayerView(2)
                              : EncodeClientState(3);
    };
    const auto decodes = [](TKind kind, const std::vector<uint8_t>& m) {
        if (kind == Full)
            return DecodeFullState(m.data(), m.size(), *std::make_unique<TFullState>());
        if (kind == View)
            return DecodePlayerView(m.data(), m.size(), *std::make_unique<TPlayerView>());
        TClientState s;
        return DecodeClientState(m.data(), m.size(), s);
    };
    // The message of that kind sent from the game as changed, the game then put back.
    const auto sentWith = [&](TKind kind, const std::function<void(int)>& change) {
        const TSavedState live;
        change(country(kind));
        auto m = encode(kind);
        live.Restore();
        return m;
    };
    const struct {
        const char* what;
        unsigned carriedBy;
        void (*damage)(int c);
    } cases[] = {
        {"a commander on a front that does not exist", All,
         [](int c) {
             mTavrion[c].Owner = uint8_t(c);
             mTavrion[c].Front = 7;
             mGos[c].Front[7].Tavrion = uint8_t(c);
         }},
        {"a commander owned by no country of the game", All,
         [](int c) { mTavrion[c + MaxGos].Owner = 6; }},
        {"a front held by the candidate from the people", All,
         [](int c) { mGos[c].Front[c].Tavrion = TavrionSlots; }},
        {"soldiers that do not add up", All, [](int c) { ++mGos[c].Soldiers; }},
        {"negative troops that add up", All,
         [](int c) {
             TFrontRec& home = mGos[c].Front[c];
             const int32_t n = home.Troops[1] + 1;
             home.Troops[1] -= n;
             home.Troops[2] += n;
         }},
        {"negative peasants", All, [](int c) { mGos[c].Peasants = -1; }},
        {"an unknown alive flag", All, [](int c) { mGos[c].Alive = 2; }},
        {"a relation above 100", All, [](int c) { mGos[c].Relation[1] = 101; }},
        {"a computer-player type of no kind", All, [](int c) { mGos[c].AiType = 4; }},
        {"a science effect that is no number", All,
         [](int c) { mGos[c].Science[Mil].Effect = NAN; }},
        {"a commander's skill above 100", All, [](int c) { mTavrion[c].Skill = 101; }},
        {"a commander's order of no kind", All, [](int c) { mTavrion[c].Order = 4; }},
        {"another country's negative soldiers", Full | View,
         [](int c) { mGos[c + 1].Soldiers = -1; }},
        {"last year's statistic beyond the map", Full | View,
         [](int c) { mStat[c][YearIndex - 1].Square = 2501; }},
        {"a science cost step that is no number", Full, [](int) { ScienceCostStep = NAN; }},
    };
    for (const auto& c : cases)
        for (const TKind kind : {Full, View, Client}) {
            if ((c.carriedBy & kind) == 0) continue;
            const auto m = sentWith(kind, c.damage);
            ASSERT_TRUE(decodes(kind, m)) << c.what << ", kind " << kind;
            const auto before = GameState();
            const TSavedState live;
            FromBeta(m);
            EXPECT_TRUE(GameState() == before) << c.what << ", kind " << kind;
            // Each case on its own, whatever the last one did.
            live.Restore();
            AcceptFullInf = AcceptHalfInf = 0;
        }
    EXPECT_EQ(NetMessageCount(), 0u);

    // Sound, each is applied: the whole game, then a country, then the next year's view. A
    // view brings the other countries' people of its year, which need not add up with the
    // troops this peer holds from an earlier year.
    FromBeta(sentWith(Full, [](int c) { mGos[c].Money = 4321; }));
    EXPECT_EQ(AcceptFullInf, 1);
    EXPECT_EQ(mGos[2].Money, 4321);
    FromBeta(sentWith(Client, [](int c) { mGos[c].Money = 6543; }));
    EXPECT_EQ(mGos[3].Money, 6543);
    const int32_t soldiers = mGos[3].Soldiers;
    FromBeta(sentWith(View, [](int c) {
        ++YearIndex;
        mGos[c].Money = 5432;
        mGos[c + 1].Soldiers += 50;
    }));
    EXPECT_EQ(AcceptHalfInf, 1);
    EXPECT_EQ(mGos[2].Money, 5432);
    EXPECT_EQ(mGos[3].Soldiers, soldiers + 50);
}

// A player of the session who is not the server sends every type of message, each as the
// game would make it and again with bytes after it, to this peer: in the lobby, ready for the
// first state of a game; in a game Beta serves, while it waits for the state and during its
// turn; in a game it serves itself; and in the lobby it hosts once Beta has gone. Chat lines
// and ready marks in the lobby are anyone's; nothing else changes the game, the lobby or the
// stage, and nothing is left waiting.
TEST_F(NetSessionTest, APlayerWhoIsNotTheServerChangesNothingWithTheServersMessages) {
    const auto third = Join("Gamma");
    TNetProbe& gamma = *third;
    SeatPlayers();
    const auto messages = EveryMessage(gamma.Id());
    // What this peer holds, without what Gamma may change: his chat lines and ready marks.
    const auto held = [&] {
        auto state = GameState();
        for (const std::string& call : lobby.Calls)
            if (call != "ready Gamma on") state.insert(state.end(), call.begin(), call.end());
        for (const std::string& line : Lines())
            if (line != "<Gamma> chat") state.insert(state.end(), line.begin(), line.end());
        return state;
    };
    const auto stage = [&](uint8_t mode, uint8_t running, uint32_t server, uint8_t year,
                           const TNetMessageSet& filter) {
        GameMode = mode;
        NetGameRunning = running;
        ServerPlayerId = server;
        StateYear = year;
        SetNetMessageFilter(filter);
    };
    const struct {
        const char* name;
        std::function<void()> enter;
    } stages[] = {
        {"the lobby, ready for a game", [&] { stage(2, 0, 0, 0, FilterAwaitState); }},
        {"Beta's game, awaiting the state", [&] { stage(2, 1, beta, 2, FilterAwaitState); }},
        {"Beta's game, in the own turn", [&] { stage(2, 1, beta, 2, FilterOwnTurn); }},
        {"the own game", [&] { stage(1, 1, alpha, 0, FilterOwnTurn); }},
        {"the own lobby",
         [&] {
             stage(1, 0, 0, 0, FilterAll);
             // Beta leaves: Alpha, who came before Gamma, is the host.
             if (b->NetPlay->Opened()) b->NetPlay->Close();
             ASSERT_TRUE(PumpUntil([&] { return a->NetPlay->Players().Count() == 2; }));
         }},
    };
    for (const auto& st : stages)
        for (const TTypedMessage& m : messages) {
            st.enter();
            const auto before = held();
            ReceiveNetMessage(gamma.Id(), m.Bytes.data(), m.Bytes.size());
            // What the stage holds back is handled when the filter admits it.
            SetNetMessageFilter(FilterAll);
            EXPECT_TRUE(held() == before)
                << st.name << ": type " << m.Type << ", " << m.Bytes.size() << " bytes";
            EXPECT_EQ(NetMessageCount(), 0u);
        }
    // His chat reached every stage, his ready mark the lobbies, as they came well formed.
    EXPECT_EQ(std::count(lobby.Calls.begin(), lobby.Calls.end(), "ready Gamma on"), 2);
    const auto lines = Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "<Gamma> chat"), 10);
}

// Gamma plays country 3 and turns on the others in his turn: every type of message, forged,
// comes before his own country and end of turn, on the server (Alpha) and on a client of
// Beta's game (Alpha). His own two are taken at once: nothing forged holds them back.
TEST_F(NetSessionTest, APlayersForgedMessagesHoldBackNoneOfHisOwn) {
    const auto third = Join("Gamma");
    TNetProbe& gamma = *third;
    const struct {
        const char* name;
        uint8_t mode;
        uint32_t server;
    } stages[] = {{"the own game", 1, alpha}, {"Beta's game", 2, beta}};
    for (const auto& st : stages) {
        SeatPlayers();
        mGos[3].Owner = gamma.Id();
        GameMode = st.mode;
        NetGameRunning = 1;
        ServerPlayerId = st.server;
        StateYear = YearIndex;
        SetNetMessageFilter(FilterOwnTurn);
        const int32_t robbed = mGos[1].Money;
        for (const TTypedMessage& m : EveryMessage(gamma.Id(), 1, 2))
            if (m.Type != dx_Game_EndOfTurn && m.Type != dx_Game_Exit)
                ReceiveNetMessage(gamma.Id(), m.Bytes.data(), m.Bytes.size());
        const TSavedState live;
        mGos[3].Name = "Gamma's";
        const auto own = EncodeClientState(3);
        live.Restore();
        ReceiveNetMessage(gamma.Id(), own.data(), own.size());
        const auto end = EncodeValueMessage(dx_Game_EndOfTurn, 1);
        ReceiveNetMessage(gamma.Id(), end.data(), end.size());
        EXPECT_EQ(mGos[3].Name, "Gamma's") << st.name;
        EXPECT_EQ(mGos[3].SquaresWon, TurnEndedMarker) << st.name;
        EXPECT_EQ(mGos[1].Money, robbed) << st.name;
        EXPECT_EQ(GameMode, st.mode) << st.name;
        EXPECT_EQ(ServerPlayerId, st.server) << st.name;
        EXPECT_EQ(GameClosed, 0) << st.name;
        EXPECT_EQ(NetMessageCount(), 0u) << st.name;
    }
}

} // namespace
