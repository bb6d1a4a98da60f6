// The lobby's decisions without its window: placement options, the country draw, the seats
// of a loaded game, announcements, the league's result, the disconnect menu and the lobby's
// messages over the in-process provider.

#include "LeagueServer.h"
#include "NetSessionFixture.h"

#include "game/UstartCheck.h"
#include "net/InternetUtil.h"
#include "net/NetLobby.h"
#include "net/NetYear.h"

#include <set>

namespace {

using namespace net_test;

// Player ids run from 1001, so player n has id 1000 + n.
std::vector<TLobbyPlayer> Players(int n) {
    std::vector<TLobbyPlayer> players;
    for (int i = 1; i <= n; ++i)
        players.push_back({uint32_t(1000 + i), "Player " + std::to_string(i)});
    return players;
}

// StartNetGame gives country c to player 100 + c. This clears every owner and ruler up to MaxGos,
// so the draw starts with all countries free.
void ClearOwners() {
    for (int c = 1; c <= MaxGos; ++c) {
        mGos[c].Owner = 0;
        mGos[c].RulerName.clear();
    }
}

TEST(NetLobby, PlacementOptionsNeedEnoughCountries) {
    struct Case {
        int countries, players;
        TPlacement asked, expected;
    } cases[] = {
        {20, 6, {true, true}, {true, true}},
        {12, 6, {true, true}, {false, true}}, // fewer than 15 beside the corner rule
        {9, 2, {true, false}, {false, false}},
        {10, 2, {true, false}, {true, false}},
        {10, 6, {false, true}, {false, false}}, // four computer countries
        {11, 6, {false, true}, {false, true}},
        {14, 10, {true, true}, {true, false}}, // the corner rule drops first
    };
    for (const Case& c : cases) {
        // In the table, NotNeighbours needs 10 countries with 2 players (9 drops it), and
        // NotCorner with 6 players needs 11 (10 drops it). With 14 countries and 10 players the
        // corner rule goes and NotNeighbours stays.
        const TPlacement p = AdjustPlacement(c.asked, c.countries, c.players);
        EXPECT_EQ(p.NotNeighbours, c.expected.NotNeighbours) << c.countries << " " << c.players;
        EXPECT_EQ(p.NotCorner, c.expected.NotCorner) << c.countries << " " << c.players;
    }
}

TEST(NetLobby, EveryPlayerGetsACountryThatMeetsTheOptions) {
    StartNetGame(20, 100);
    ClearOwners();
    auto players = Players(6);
    players[0].Name = "A name far too long";
    // The draw returns how many players were seated: all 6 of them.
    EXPECT_EQ(DrawCountries(players, {true, true}), 6);
    std::set<uint8_t> seats;
    const uint8_t last = uint8_t(MapSize - 1);
    // Every country stays alive. A seated country owns none of the four corner squares and borders
    // no other seated country.
    for (int c = 1; c <= GosCount; ++c) {
        EXPECT_EQ(mGos[c].Alive, 1);
        if (mGos[c].Owner == 0) continue;
        seats.insert(uint8_t(c));
        for (const TBytePoint p : {SquarePoint(0, 0), SquarePoint(last, 0), SquarePoint(0, last),
                                   SquarePoint(last, last)})
            EXPECT_NE(Squares->GetOwner(p), c);
        for (int b = 1; b <= GosCount; ++b) {
            if (b == c || mGos[b].Owner == 0) continue;
            EXPECT_FALSE(Squares->AreNeighbours(uint8_t(c), uint8_t(b))) << c << " " << b;
        }
    }
    EXPECT_EQ(seats.size(), 6u);
    for (const uint8_t c : seats)
        if (mGos[c].Owner == 1001) {
            // The name is cut to 13 characters, "A name far to", for both the ruler and the
            // starter.
            EXPECT_EQ(mGos[c].RulerName, "A name far to");
            EXPECT_EQ(mGos[c].StarterName, "A name far to");
        }
}

TEST(NetLobby, TheDrawEndsWhenNoCountryCanMeetTheOptions) {
    // Two countries always border each other, and there are more players than countries.
    StartNetGame(2, 50);
    ClearOwners();
    // Only two countries exist, so the third player gets none. Each country still goes to a
    // different player, and the count returned is 2.
    EXPECT_EQ(DrawCountries(Players(3), {true, true}), 2);
    EXPECT_NE(mGos[1].Owner, mGos[2].Owner);
    EXPECT_NE(mGos[1].Owner, 0u);
    EXPECT_NE(mGos[2].Owner, 0u);
}

TEST(NetLobby, ALoadedGameSeatsThePlayersByTheirRulersNames) {
    StartNetGame(5, 50);
    mGos[1].RulerName = "anna";
    mGos[2].RulerName = "Boris";
    mGos[3].Owner = 0; // his player had left
    mGos[3].RulerName = "Vera";
    mGos[4].Owner = 0;
    mGos[4].RulerName.clear();
    mGos[5].Alive = 0;
    mGos[5].RulerName = "Gleb";
    const std::vector<TLobbyPlayer> players = {{7, "Anna"}, {8, "BORIS"}, {9, "Gleb"}};
    // Names match without case: "anna" with "Anna", "Boris" with "BORIS". The local id 7 is among
    // the seated.
    const TLoadedSeats seats = SeatLoadedGame(players, 7);
    EXPECT_EQ(seats.Humans, 2);
    EXPECT_EQ(seats.Matched, 2);
    EXPECT_TRUE(seats.LocalSeated);
    // Three players joined but only two were seated, so the seating is complete for 2 and not for
    // 3.
    EXPECT_FALSE(seats.Complete(3));
    EXPECT_TRUE(seats.Complete(2));
    EXPECT_EQ(seats.Playing, "1. anna\r\n2. Boris\r\n");
    // Country 3 has a ruler but no owner, so it is listed as left. Country 4 has no ruler and is
    // not listed.
    EXPECT_EQ(seats.Left, "3. Vera\r\n");
    EXPECT_EQ(mGos[1].Owner, 7u);
    EXPECT_EQ(mGos[2].Owner, 8u);
    for (int c = 3; c <= 5; ++c)
        EXPECT_EQ(mGos[c].Owner, 0u) << c; // a dead country seats nobody
    // Gleb's only country is dead, so Gleb alone is not seated.
    EXPECT_FALSE(SeatLoadedGame({{9, "Gleb"}}, 9).LocalSeated);
}

TEST(NetLobby, AnnouncementsPutTheValueInFrontOfATextWithoutAPlace) {
    // When the text has no %s or %d, the value goes in front followed by " - ". Otherwise the
    // value fills the placeholder.
    EXPECT_EQ(Announcement(3142, "Версия"_cp, "4.5h"), "4.5h - Версия"_cp);
    EXPECT_EQ(Announcement(3142, "Версия %s!"_cp, "4.5h"), "Версия 4.5h!"_cp);
    EXPECT_EQ(Announcement(3144, "Население"_cp, 1), "1 - Население"_cp);
    EXPECT_EQ(Announcement(3147, "Попыток: %d"_cp, 4), "Попыток: 4"_cp);
}

TEST(NetLobby, AnUnfinishedLeagueGameHasNoSurvivor) {
    StartNetGame(4, 50);
    GameGuid = StringToGUID("{01234567-89AB-CDEF-0123-456789ABCDEF}");
    for (int c = 1; c <= 4; ++c)
        mGos[c].StarterName = "p" + std::to_string(c);
    mGos[2].RulerName.clear(); // left the game
    mGos[3].Alive = 0;
    mGos[4].StarterName.clear(); // a computer's country from the start
    mGos[1].DestroyedAsHuman = 3;
    mGos[1].HumanVictimCount = 1;
    mGos[1].HumanVictims[1] = 3;
    EXPECT_EQ(LeagueGameEndCommand(),
              "gameend;01234567-89AB-CDEF-0123-456789ABCDEF;p1;0;2;p3;p2;1;0;;p3;0;0;");
    // Building the end command marks every country dead.
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(mGos[c].Alive, 0);

    // With one country left it wins.
    StartNetGame(2, 50);
    for (int c = 1; c <= 2; ++c)
        mGos[c].StarterName = "p" + std::to_string(c);
    mGos[2].Alive = 0;
    EXPECT_NE(LeagueGameEndCommand().find(";p1;2;0;"), std::string::npos);
}

TEST_F(NetSessionTest, TheDisconnectMenuOffersOtherPlayersWhoAreNotInTheGame) {
    StartNetGame(3, 50);
    LeagueGame = 0;
    const std::vector<TLobbyPlayer> players = {{alpha, "Alpha"}, {beta, "Beta"}, {77, "Gamma"}};
    mGos[1].Owner = beta;
    mGos[1].RulerName = "beta";
    // The ruler's name matches without case, but the id must also be the country's owner: "Beta"
    // with id 77 fails.
    EXPECT_TRUE(IsPlayerInGame("BETA", beta));
    EXPECT_FALSE(IsPlayerInGame("Beta", 77));
    // The result holds indexes into players. Alpha, the local player, is never offered, and Beta
    // holds a live country, so only Gamma (index 2) is offered.
    EXPECT_EQ(BreakablePlayers(players, alpha), std::vector<int>{2});
    mGos[1].Alive = 0;
    // Once Beta's country is dead, Beta (index 1) may be disconnected too.
    EXPECT_EQ(BreakablePlayers(players, alpha), (std::vector<int>{1, 2}));
}

TEST_F(NetSessionTest, ALeagueServerAsksTheLeagueAboutItsGameWhomItMayDisconnect) {
    testing_support::LeagueServer league;
    LeagueUrl = league.Url();
    const std::string guid = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
    league.AddPlayer("Alpha", "pw", 1500);
    ASSERT_EQ(QueryHttp(LeagueUrl, "gamecreate;Battle;" + guid + ";127.0.0.1;Alpha;pw;Russian"),
              "ok");
    ASSERT_EQ(QueryHttp(LeagueUrl, "gameuserupdate;" + guid + ";Gamma;0"), "ok");
    StartNetGame(3, 50);
    ClearOwners();
    // The league knows the game by its league number, not by the game's own.
    LeagueGameGuid = StrToGUID(guid);
    GameGuid = StringToGUID("{01234567-89AB-CDEF-0123-456789ABCDEF}");
    LeagueGame = 1;
    GameMode = 1;
    const std::vector<TLobbyPlayer> players = {{alpha, "Alpha"}, {beta, "Beta"}, {77, "Gamma"}};
    EXPECT_EQ(BreakablePlayers(players, alpha), std::vector<int>{2});
    // The question names the game by LeagueGameGuid rather than GameGuid, and names the player in
    // lower case, "gamma".
    EXPECT_EQ(league.Commands().back(), "canbreakplayer;" + guid + ";gamma");
    // Both globals are reset so that later tests are not treated as league games.
    LeagueGame = 0;
    LeagueUrl.clear();
}

TEST_F(NetSessionTest, ALeavingPlayersCountriesGoToTheComputer) {
    SeatPlayers();
    mGos[3].Alive = 0;
    ServerPlayerId = beta;
    // Beta is the server, so releasing Beta clears ServerPlayerId. Beta's live country 1 loses its
    // owner and ruler, and Alpha's country 2 is untouched.
    ReleasePlayerCountries(beta);
    EXPECT_EQ(mGos[1].Owner, 0u);
    EXPECT_EQ(mGos[1].RulerName, "");
    EXPECT_EQ(mGos[3].RulerName, "Ruler 3"); // the dead keep their ruler
    EXPECT_EQ(ServerPlayerId, 0u);
    EXPECT_EQ(mGos[2].Owner, alpha);
    // Releasing id 0 leaves country 4's ruler as it was.
    ReleasePlayerCountries(0);
    EXPECT_EQ(mGos[4].RulerName, "Ruler 4");
}

TEST_F(NetSessionTest, TheLobbysMessagesReachTheirPlayers) {
    SeatPlayers();
    mGos[3].Owner = 0;
    TurnLimit = 7;
    NetGameRunning = 0;
    SendStartQuendal(true);
    SendTurnDelay();
    SendMap();
    SendAllLoadGame();
    SendServerRight();
    // Waits until Beta has received all five messages, which arrive in the order they were sent.
    ASSERT_TRUE(b->WaitFor("message Alpha", 5));
    const std::vector<uint32_t> types = {dx_Connect_Flag, dx_Connect_TurnDelay, dx_Connect_SendMap,
                                         dx_Connect_LoadGame, dx_Connect_ServerRight};
    for (size_t i = 0; i < types.size(); ++i) {
        const auto m = Unpacked(b->Messages[i]);
        EXPECT_EQ(NetMessageTypeOf(m.data(), m.size()), types[i]) << i;
    }
    uint32_t value = 0;
    // The turn length is the second message, and its value is read from its first 8 bytes.
    ASSERT_TRUE(DecodeValueMessage(b->Messages[1].data(), 8, value));
    EXPECT_EQ(value, 7u);
    TMapMessage map;
    const auto m = Unpacked(b->Messages[2]);
    ASSERT_TRUE(DecodeMapMessage(m.data(), m.size(), map));
    EXPECT_EQ(map.GosCount, GosCount);
    // The own ready mark came back through the own queue.
    EXPECT_EQ(lobby.Calls.front(), "ready Alpha on");

    NetGameRunning = 1;
    // While a game runs, SendMap sends the waiting-map type instead. It arrives as the sixth
    // message.
    SendMap();
    ASSERT_TRUE(b->WaitFor("message Alpha", 6));
    const auto waiting = Unpacked(b->Messages[5]);
    EXPECT_EQ(NetMessageTypeOf(waiting.data(), waiting.size()),
              uint32_t(dx_Game_SendMapForWaiting));
}

TEST_F(NetSessionTest, LongPlayerNamesEnterTheSessionCut) {
    TNetProbe c(1, options);
    c.Join("Somebody with a long name");
    ASSERT_TRUE(a->WaitFor("add Somebody with"));
    // The name is cut to 13 characters, "Somebody with", both in the host's list and locally.
    EXPECT_EQ(c.NetPlay->LocalPlayer()->Name, "Somebody with");
}

} // namespace
