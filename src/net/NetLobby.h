#pragma once
// What the network lobby decides, without its window: the peer's network globals, the
// placement options and the draw of a country for every player, the seats of a loaded game,
// the lobby's announcements, the league's result of a game, who may be disconnected, and the
// lobby's messages to the other players. TConnect (uConnect.h) binds these to its controls.
//
// Player names enter cut to PlayerNameLength characters (the session component cuts them),
// and the lobby compares them without regard to case, as every window of the game does.

#include "net/NetPlay.h"
#include "platform/session/Session.h"
#include "support/aCompressor.h"

#include <cstdint>
#include <string>
#include <vector>

// The program's version as the lobby announces it.
inline constexpr char GameVersion[] = "4.5h";

// This peer's part in the network game; GameMode, TurnLimit (game/Ustart.h), GameClosed,
// ServerPlayerId and the per-year flags (net/NetMessageQueue.h) belong here too.
extern uint8_t NetRoundsPlayed; // years this peer has played in the running game
extern uint8_t AllTurnsEnded;
extern uint8_t LeaveAfterGame; // close the session and the lobby once the running game ends
extern int32_t WaitSeconds;    // the seconds the waiting window shows

// A player of the session as the lobby sees it.
using TLobbyPlayer = TSessionPlayer;
// The session's players in the session's order (the local one first); none while closed.
std::vector<TLobbyPlayer> SessionPlayers(const TCustomNetPlay& NetPlay);

// Names equal without regard to case.
bool SameName(const std::string& A, const std::string& B);

// The placement options of a new network game.
struct TPlacement {
    bool NotNeighbours = false; // no two players' countries share a border
    bool NotCorner = false;     // no player's country holds a corner square of the map
};
// The options in force for GosCount countries and that many players: "not in a corner" needs
// five computer countries; "not neighbours" needs ten countries, fifteen beside the corner rule.
TPlacement AdjustPlacement(TPlacement Asked, int Countries, int Players);

// Draws for a country this many times under the options before it drops them.
inline constexpr int CountryDrawTries = 1000;

// Seats the players, in order, on countries drawn at random (Random(GosCount) + 1) that have
// no owner yet and meet the options: the owner id, the ruler name and the starting player's
// name. After CountryDrawTries draws the options are dropped for that player; after as many
// more draws the first country without an owner is taken; a player who finds no country
// left gets none. Then every country is alive and the borders are computed (CheckFronts).
// Returns how many players got a country.
int DrawCountries(const std::vector<TLobbyPlayer>& Players, TPlacement Options);

// The seats of a loaded game, for the players of the session.
struct TLoadedSeats {
    int Humans = 0;  // live countries that had a player when the game was saved
    int Matched = 0; // players of the session who found their country
    bool LocalSeated = false;
    std::string Playing; // "k. ruler" lines: live countries with a player
    std::string Left;    // "k. ruler" lines: live countries whose player had left
    // The session's players are the game's: start without asking.
    bool Complete(int SessionPlayers) const {
        return SessionPlayers == Humans && SessionPlayers == Matched;
    }
};
// Takes every owner away, then gives each player (in order) the first live country whose
// ruler bears his name. LocalId is this peer's player.
TLoadedSeats SeatLoadedGame(const std::vector<TLobbyPlayer>& Players, uint32_t LocalId);

// The computer plays country C from now on: it has no owner, and a live one loses its ruler.
void ReleaseCountry(int C);
// A player has left the session: the computer plays his countries (ReleaseCountry), and a
// server that has left is no longer known (ServerPlayerId 0).
void ReleasePlayerCountries(uint32_t Id);

// Countries with a player (owner id not 0) that are alive.
int CountLiveHumans();

// Text Id of the language (Fallback without one) made a format for one value: "%s - " (or
// "%d - " for a number) goes in front of a text without "%s" ("%d"), then the value is put in.
std::string Announcement(int Id, const std::string& Fallback, const std::string& Value);
std::string Announcement(int Id, const std::string& Fallback, int32_t Value);

// The league's "gameend;" command of the game now ended; an unfinished game (more than one
// country alive) first loses every alive flag, so that it has no survivor.
std::string LeagueGameEndCommand();

// A live country is ruled by a player of this name and id.
bool IsPlayerInGame(const std::string& Name, uint32_t Id);
// The server of a league game asks the league whether the player may be disconnected (about
// the game by its league number, LeagueGameGuid); anywhere else he may.
bool CanBreakPlayer(const std::string& LowerName);
// The players of the disconnect menu: every other player whom CanBreakPlayer allows and who
// plays no live country, as indexes into Players.
std::vector<int> BreakablePlayers(const std::vector<TLobbyPlayer>& Players, uint32_t LocalId);

// Tells the league the game hosted here goes on in that year ("gameupdate;"); the reply is
// not awaited.
void SendLeagueGameUpdate(uint8_t Year);

// This peer's player in the game's session (GameSession), 0 without one.
uint32_t LocalPlayerId();
// The host of the game's session as its events have told it; 0 without a session.
uint32_t SessionHostId();
// The player who hosts the game's session once Leaving has left, as the session tells it (its
// host, unless Leaving is the host); 0 without a session.
uint32_t SessionHostAfter(uint32_t Leaving);
// One message through the game's session to one player (0: all); nothing without a session.
void SendToSession(uint32_t To, const std::vector<uint8_t>& Message);
// To all, then to oneself: the first send may have closed the session (it was lost meanwhile).
void SendToAllAndSelf(const std::vector<uint8_t>& Message);

// The lobby's messages, through the game's session.
// Type 1 with the ready switch's state, to all and to oneself.
void SendStartQuendal(bool Ready);
// Type 2 with TurnLimit, to all.
void SendTurnDelay();
// The map (type 3, or 16 while a game runs here), compressed, to all.
void SendMap();
// Type 4 to the owner of every other live country.
void SendAllLoadGame();
// Type 5 to the player who takes the session's host part after this one: he is the lobby's
// server from now on. Nothing when this peer is alone.
void SendServerRight();

// A message compressed once as the envelope of large messages and sent to each player listed
// (0: all); nothing is packed for nobody. Good mode, as every peer packs the messages it
// shares; a message of this system's own may go in fast mode (every peer unpacks either).
void SendCompressed(const std::vector<uint32_t>& To, const std::vector<uint8_t>& Message,
                    TCompressMode Mode = TCompressMode::Good);
inline void SendCompressed(uint32_t To, const std::vector<uint8_t>& Message,
                           TCompressMode Mode = TCompressMode::Good) {
    SendCompressed(std::vector<uint32_t>{To}, Message, Mode);
}
