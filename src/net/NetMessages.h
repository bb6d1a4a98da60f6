#pragma once
// The messages of a network game, as they travel between the players of a session. Every
// message starts with a u32 type; the fields follow at fixed offsets, little-endian, texts
// in Windows-1251. Types 0-5 belong to the lobby, 10-20 to the running game; 1000 is the
// compressed envelope (support/aCompress.h) around one message of another type.
//
// Each family has one encoder, which writes the whole layout from its arguments or from the
// game's globals, and one decoder, which checks every length, count, index and country
// number before it reads anything and returns false, leaving its output unspecified, when a
// check fails. A decoder never changes the game: applying a message is DispatchNetMessage's.
//
//   type 0  chat line       4 u32 colour | 8 u16 n | 10 n characters | 10+n 2 unused
//   1, 2, 4, 5, 13, 14, 15, 20  4 u32 value (ready mark, minutes, always 1, or for type 20
//           the player to disconnect), nothing after it
//   3, 16   map             4 u8 countries | 5 u8 side | 6 the grid of 10404 bytes | 2 unused
//   10      full state      see FullState* below
//   11      a player's view see PlayerView* below
//   12      a client's country after its turn: 4 u8 country c | 5 its ten commanders |
//           255 unused | 256 its country record
//   17      notice for players without a country: 4 the text, then one zero byte
//   18      the server's copy of the whole game for its successor: type 10's layout
//   19      the server's part moves: 4 u32 the player who has it from now on | 8 u32 the year
//           whose ended turns go to that player again (0: none); nothing after it
//   20      the server asks the session's host to disconnect a player (net/NetRoles.h)

#include "game/Ustart.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum TNetMessageType : uint32_t {
    dx_Connect_Msg = 0,
    dx_Connect_Flag = 1,
    dx_Connect_TurnDelay = 2,
    dx_Connect_SendMap = 3,
    dx_Connect_LoadGame = 4,
    dx_Connect_ServerRight = 5,
    dx_Game_SendFull = 10,
    dx_Game_SendHalf = 11,
    dx_Game_SendClientInf = 12,
    dx_Game_EndOfTurn = 13,
    dx_Game_Exit = 14,
    dx_Game_CloseAll = 15,
    dx_Game_SendMapForWaiting = 16,
    dx_Game_SendInfoForWaiting = 17,
    dx_Game_SuccessorCopy = 18,
    dx_Game_ServerMoved = 19,
    dx_Game_DropPlayer = 20,
};

// One of the types above.
bool IsNetMessageType(uint32_t type);

// The first u32 of a message; 0xFFFFFFFF for one shorter than 4 bytes.
uint32_t NetMessageTypeOf(const uint8_t* data, size_t size);

constexpr size_t ChatMessageFixedSize = 12;
constexpr size_t MaxChatText = 65535;
constexpr size_t ValueMessageSize = 8;
constexpr size_t ServerMovedSize = 12;
constexpr size_t MapMessageSize = 10412;
constexpr size_t ClientStateSize = 1136;
constexpr size_t FullStateFixedSize = 91448; // and 264 bytes per message record
constexpr size_t PlayerViewFixedSize = 13128;
constexpr uint8_t MinNetMapSize = 50;
constexpr uint8_t MaxNetMapSize = 100;
// A squares-won field holding this marks a country whose player has ended the turn.
constexpr uint16_t TurnEndedMarker = 39;

// Type 0. A text longer than the wire's 16-bit length is cut.
struct TChatMessage {
    uint32_t Color = 0;
    std::string Text;
};
std::vector<uint8_t> EncodeChatMessage(const std::string& text, uint32_t colour);
bool DecodeChatMessage(const uint8_t* data, size_t size, TChatMessage& m);

// Types 1, 2, 4, 5, 13, 14 and 15. The decoder refuses any other size.
std::vector<uint8_t> EncodeValueMessage(uint32_t type, uint32_t value);
bool DecodeValueMessage(const uint8_t* data, size_t size, uint32_t& value);

// Type 19: the server's part goes to player Server; the players who ended the turn of
// TurnsOfYear (0: none) send it to him again. The decoder refuses any other size.
struct TServerMoved {
    uint32_t Server = 0;
    uint32_t TurnsOfYear = 0;
};
std::vector<uint8_t> EncodeServerMoved(uint32_t server, uint32_t turnsOfYear);
bool DecodeServerMoved(const uint8_t* data, size_t size, TServerMoved& m);

// Types 3 and 16: GosCount, MapSize and the grid of Squares. The decoder refuses a side
// outside 50..100, a count outside 2..20 and a square owned by a country above the count.
struct TMapMessage {
    uint8_t GosCount = 0;
    uint8_t MapSize = 0;
    std::array<uint8_t, MapGridSize> Grid{};
};
std::vector<uint8_t> EncodeMapMessage(uint32_t type);
bool DecodeMapMessage(const uint8_t* data, size_t size, TMapMessage& m);

// Type 10, the whole game: every statistics, commander and country record, the grid, the
// settings, the game log (its first 199 characters, then at most 255 more) and the message
// list. ServerId names the player who is the server from now on. Type 18 carries the same.
struct TFullState {
    TIndexArray<TIndexArray<TStatRec, 1, MaxYears>, 1, MaxGos> Stat;
    TIndexArray<TTavrionRec, 1, TavrionSlots> Tavrion;
    TGUID Guid{};
    uint8_t InLeague = 0;
    TIndexArray<TGosRec, 1, MaxGos> Gos;
    std::array<uint8_t, MapGridSize> Grid{};
    float CostStep = 0;
    uint8_t Year = 0;
    uint8_t Count = 0;
    uint8_t InPlay = 0;
    uint8_t Size = 0;
    std::string Log;
    uint8_t TurnLimit = 0;
    uint32_t ServerId = 0;
    std::vector<TMesRec> Messages;
};
std::vector<uint8_t> EncodeFullState(uint32_t serverId, uint32_t type = dx_Game_SendFull);
// Refuses, besides records out of range: a year outside 1..120, a count outside 2..20,
// more countries in play than the count, a side outside 50..100, a square or a message
// of a country above the count, a message of no kind the game makes (MessageFits).
bool DecodeFullState(const uint8_t* data, size_t size, TFullState& s);

// Type 11, what one player needs for the next year, built for country c: last year's
// statistics of every country, c's commanders and record, the grid, every country's alive
// flag and people, the year, the game log and c's messages. The receiver reads it for its
// own country (CurrentGos) in its own game (GosCount, MapSize).
struct TCountryPeople {
    uint8_t Alive = 0;
    int32_t Peasants = 0;
    int32_t Scientists = 0;
    int32_t Soldiers = 0;
};
struct TPlayerView {
    TIndexArray<TStatRec, 1, MaxGos> LastYear;
    std::array<TTavrionRec, 10> Tavrion;
    std::array<uint8_t, MapGridSize> Grid{};
    TIndexArray<TCountryPeople, 1, MaxGos> People;
    TGosRec Gos;
    uint8_t Year = 0;
    std::string Log;
    std::vector<TMesRec> Messages;
};
std::vector<uint8_t> EncodePlayerView(uint8_t c);
// Refuses, besides records out of range: a game without a valid own country, a year outside
// 2..120, a square or message of a country above GosCount, a message of no kind the game
// makes.
bool DecodePlayerView(const uint8_t* data, size_t size, TPlayerView& v);

// The year a whole game (types 10 and 18) or a player's view (type 11) is of, read without
// decoding the rest; 0 for any other message or one too short for its layout.
uint8_t StateYearOf(const uint8_t* data, size_t size);

// Type 12, country c as its player left it: its ten commanders and its record.
struct TClientState {
    uint8_t Gos = 0;
    std::array<TTavrionRec, 10> Tavrion;
    TGosRec Record;
};
std::vector<uint8_t> EncodeClientState(uint8_t c);
// Refuses a country 0 or above GosCount.
bool DecodeClientState(const uint8_t* data, size_t size, TClientState& s);

// Type 17: text 1509 ("Год") + " : " + the year + CR LF, and when the game log is not
// empty text 1508 ("Битвы :") + CR LF + the log.
std::vector<uint8_t> EncodeWaitingNotice();
// Refuses a text without its terminating zero.
bool DecodeWaitingNotice(const uint8_t* data, size_t size, std::string& text);

// The commander slot of country c's k-th commander (k = 1..10).
constexpr int TavrionSlot(int k, int c) {
    return (k - 1) * 20 + c;
}
