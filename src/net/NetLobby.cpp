/*
 * Works on the country table mGos (entries 1 to GosCount) and the map Squares to seat, release and
 * count players; it also builds announcement texts and the league's commands and wraps GameSession
 * for the lobby's sends. A new game seats players through DrawCountries, DrawCountry and Fits, and
 * Fits rejects an owned country before it checks corners and borders. A loaded game reseats
 * players by matching ruler names. Every send reads GameSession at call time and does nothing
 * without one.
 */
#include "net/NetLobby.h"

#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartCheck.h"
#include "net/InternetUtil.h"
#include "net/NetMessageQueue.h"
#include "net/NetMessages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/Text1251.h"
#include "support/aCompress.h"

#include <array>

uint8_t NetRoundsPlayed = 0;
uint8_t AllTurnsEnded = 0;
uint8_t LeaveAfterGame = 0;
int32_t WaitSeconds = 0;

namespace {

bool OwnsCorner(uint8_t c) {
    // Checks the owners of the four corner squares of the square map of side MapSize.
    const uint8_t last = uint8_t(MapSize - 1);
    const std::array<TBytePoint, 4> corners = {SquarePoint(0, 0), SquarePoint(last, 0),
                                               SquarePoint(0, last), SquarePoint(last, last)};
    for (const TBytePoint& p : corners)
        if (Squares->GetOwner(p) == c) return true;
    return false;
}

bool BordersAnOwner(uint8_t c) {
    for (int b = 1; b <= GosCount; ++b)
        if (mGos[b].Owner != 0 && Squares->AreNeighbours(c, uint8_t(b))) return true;
    return false;
}

bool Fits(uint8_t c, TPlacement options) {
    if (mGos[c].Owner != 0) return false;
    if (options.NotCorner && OwnsCorner(c)) return false;
    return !(options.NotNeighbours && BordersAnOwner(c));
}

// A country for one player, 0 when none is left.
uint8_t DrawCountry(TPlacement options) {
    // The loop runs downward, so free ends as the lowest-numbered country without an owner: with
    // countries 1 and 2 of 5 owned it is 3.
    uint8_t free = 0;
    for (int c = GosCount; c >= 1; --c)
        if (mGos[c].Owner == 0) free = uint8_t(c);
    if (free == 0) return 0;
    // The second pass uses empty options, under which Fits only asks for no owner. Both passes
    // draw at random, so the lowest free country is taken only after 2 × CountryDrawTries misses.
    for (const TPlacement tried : {options, TPlacement{}})
        for (int i = 0; i < CountryDrawTries; ++i) {
            const auto c = uint8_t(Random(GosCount) + 1);
            if (Fits(c, tried)) return c;
        }
    return free;
}

std::string CountryLine(int c) {
    return std::to_string(c) + ". " + mGos[c].RulerName + "\r\n";
}

std::string AnnouncementPattern(int id, const std::string& fallback, const char* mark) {
    std::string text = LangText(id, fallback);
    // A language text without the mark gets it in front: "Turn" with "%d" becomes "%d - Turn".
    if (text.find(mark) == std::string::npos) text = std::string(mark) + " - " + text;
    return text;
}

} // namespace

std::vector<TLobbyPlayer> SessionPlayers(const TCustomNetPlay& NetPlay) {
    std::vector<TLobbyPlayer> players;
    const TNetPlayPlayers& list = NetPlay.Players();
    for (int i = 0; i < list.Count(); ++i)
        players.push_back({list.GetPlayer(i)->ID, list.GetPlayer(i)->Name});
    return players;
}

bool SameName(const std::string& A, const std::string& B) {
    return AnsiCompareText(A, B) == 0;
}

TPlacement AdjustPlacement(TPlacement Asked, int Countries, int Players) {
    TPlacement p = Asked;
    // The rules run in this order. With 12 countries, 4 players and both options asked, 12 - 4 = 8
    // keeps NotCorner and 12 < 15 then drops NotNeighbours. With 8 countries and 5 players, 3 < 5
    // drops NotCorner and 8 < 10 drops NotNeighbours.
    if (Countries - Players < 5) p.NotCorner = false;
    if (p.NotCorner && p.NotNeighbours && Countries < 15) p.NotNeighbours = false;
    if (p.NotNeighbours && Countries < 10) p.NotNeighbours = false;
    return p;
}

int DrawCountries(const std::vector<TLobbyPlayer>& Players, TPlacement Options) {
    int seated = 0;
    for (const TLobbyPlayer& player : Players) {
        const uint8_t c = DrawCountry(Options);
        // A player left without a country is skipped, and the players after him are still seated.
        if (c == 0) continue;
        mGos[c].Owner = player.Id;
        mGos[c].RulerName = player.Name.substr(0, NameLength);
        mGos[c].StarterName = mGos[c].RulerName;
        ++seated;
    }
    // Every country, owned or not, is marked alive before the borders are computed.
    for (int c = 1; c <= GosCount; ++c)
        mGos[c].Alive = 1;
    CheckFronts();
    return seated;
}

TLoadedSeats SeatLoadedGame(const std::vector<TLobbyPlayer>& Players, uint32_t LocalId) {
    TLoadedSeats seats;
    // Humans and both lists are read before the owners are cleared below, so they describe the
    // game as saved.
    seats.Humans = CountLiveHumans();
    for (int c = 1; c <= GosCount; ++c) {
        const TGosRec& g = mGos[c];
        if (g.Owner != 0 && g.Alive) seats.Playing += CountryLine(c);
        if (g.Owner == 0 && g.Alive && !g.RulerName.empty()) seats.Left += CountryLine(c);
    }
    for (int c = 1; c <= GosCount; ++c)
        mGos[c].Owner = 0;
    for (const TLobbyPlayer& player : Players)
        for (int c = 1; c <= GosCount; ++c) {
            TGosRec& g = mGos[c];
            // Taking only countries still without an owner and stopping at the first match gives
            // each player at most one country, and gives two players of the same name different
            // ones.
            if (!g.Alive || g.Owner != 0 || !SameName(g.RulerName, player.Name)) continue;
            g.Owner = player.Id;
            ++seats.Matched;
            if (player.Id == LocalId) seats.LocalSeated = true;
            break;
        }
    return seats;
}

void ReleaseCountry(int C) {
    mGos[C].Owner = 0;
    // A dead country keeps its ruler name. A live one loses it, which LeagueGameEndCommand later
    // reports as status 1.
    if (mGos[C].Alive) mGos[C].RulerName.clear();
}

void ReleasePlayerCountries(uint32_t Id) {
    // Id 0 is the owner of every computer country; without this return all their ruler names would
    // be cleared.
    if (Id == 0) return;
    for (int c = 1; c <= GosCount; ++c)
        if (mGos[c].Owner == Id) ReleaseCountry(c);
    if (ServerPlayerId == Id) NameServer(0);
}

int CountLiveHumans() {
    int n = 0;
    for (int c = 1; c <= GosCount; ++c)
        if (mGos[c].Owner != 0 && mGos[c].Alive) ++n;
    return n;
}

std::string Announcement(int Id, const std::string& Fallback, const std::string& Value) {
    const std::string pattern = AnnouncementPattern(Id, Fallback, "%s");
    return FormatSafe(pattern, "%s - " + Fallback, {Value});
}

std::string Announcement(int Id, const std::string& Fallback, int32_t Value) {
    const std::string pattern = AnnouncementPattern(Id, Fallback, "%d");
    return FormatSafe(pattern, "%d - " + Fallback, {Value});
}

std::string LeagueGameEndCommand() {
    int alive = 0;
    for (int c = 1; c <= GosCount; ++c)
        alive += mGos[c].Alive ? 1 : 0;
    // A single survivor keeps its alive flag and reports 2; when none is alive, nothing changes.
    if (alive > 1)
        for (int c = 1; c <= GosCount; ++c)
            mGos[c].Alive = 0;
    std::string command = "gameend;" + GUIDToStr(GameGuid);
    for (int c = 1; c <= GosCount; ++c) {
        const TGosRec& g = mGos[c];
        // Countries that no player started are left out of the command.
        if (g.StarterName.empty()) continue;
        command += ";" + g.StarterName;
        // The status of each country: 1 when its ruler was cleared, 2 when it is alive, otherwise
        // 0.
        command += g.RulerName.empty() ? ";1" : g.Alive ? ";2" : ";0";
        const int listed = std::min<int>(g.HumanVictimCount, MaxGos);
        // At most MaxGos victims are named, and the number field counts those destroyed beyond the
        // named ones: 5 destroyed with 3 named gives ";2;". A victim index out of range leaves an
        // empty name between its commas.
        command += ";" + std::to_string(int(g.DestroyedAsHuman) - listed) + ";";
        for (int k = 1; k <= listed; ++k) {
            const int v = g.HumanVictims[k];
            if (k > 1) command += ",";
            if (v >= 1 && v <= GosCount) command += mGos[v].StarterName;
        }
    }
    return command;
}

bool IsPlayerInGame(const std::string& Name, uint32_t Id) {
    for (int c = 1; c <= GosCount; ++c)
        if (mGos[c].Alive && mGos[c].Owner == Id && SameName(mGos[c].RulerName, Name)) return true;
    return false;
}

bool CanBreakPlayer(const std::string& LowerName) {
    // Outside a league game served by this peer, no request is made.
    if (!(LeagueGame && ThisPeerServes())) return true;
    const std::string command = "canbreakplayer;" + GUIDToStr(LeagueGameGuid) + ";" + LowerName;
    // Only the exact reply "1" allows, so a failed request, which gives "", forbids; the call
    // blocks while the request runs.
    return QueryHttp(LeagueUrl, command) == "1";
}

std::vector<int> BreakablePlayers(const std::vector<TLobbyPlayer>& Players, uint32_t LocalId) {
    std::vector<int> result;
    std::string localName;
    // The local name is found by id, and every player bearing that name, not only the local one,
    // is left out.
    for (const TLobbyPlayer& p : Players)
        if (p.Id == LocalId) localName = p.Name;
    for (size_t i = 0; i < Players.size(); ++i) {
        const TLobbyPlayer& p = Players[i];
        if (SameName(p.Name, localName)) continue;
        // Each candidate may cost one blocking league request, and the in-game check runs only
        // after the league allows.
        if (CanBreakPlayer(AnsiLowerCase(p.Name)) && !IsPlayerInGame(p.Name, p.Id))
            result.push_back(int(i));
    }
    return result;
}

void SendLeagueGameUpdate(uint8_t Year) {
    QueryHttpAsync(LeagueUrl, "gameupdate;" + GUIDToStr(LeagueGameGuid) + ";" + LeagueIP + ";" +
                                  std::to_string(Year) + ";" + LeagueLanguage());
}

uint32_t LocalPlayerId() {
    const TNetPlayPlayer* self = GameSession ? GameSession->LocalPlayer() : nullptr;
    return self ? self->ID : 0;
}

uint32_t SessionHostId() {
    return GameSession ? GameSession->HostId() : 0;
}

uint32_t SessionHostAfter(uint32_t Leaving) {
    return GameSession ? GameSession->HostAfter(Leaving) : 0;
}

void SendToSession(uint32_t To, const std::vector<uint8_t>& Message) {
    if (GameSession) GameSession->SendMessage(To, Message.data(), int(Message.size()));
}

void SendToAllAndSelf(const std::vector<uint8_t>& Message) {
    SendToSession(0, Message);
    // The local id is read after the first send, so a session closed by that send gets no second
    // one.
    if (const uint32_t self = LocalPlayerId()) SendToSession(self, Message);
}

void SendStartQuendal(bool Ready) {
    SendToAllAndSelf(EncodeValueMessage(dx_Connect_Flag, Ready ? 1 : 0));
}

void SendTurnDelay() {
    SendToSession(0, EncodeValueMessage(dx_Connect_TurnDelay, TurnLimit));
}

void SendMap() {
    if (!Squares) return;
    // The message type depends on whether a network game is running at the moment of sending.
    SendCompressed(
        0, EncodeMapMessage(NetGameRunning ? dx_Game_SendMapForWaiting : dx_Connect_SendMap));
}

void SendAllLoadGame() {
    const uint32_t self = LocalPlayerId();
    const auto m = EncodeValueMessage(dx_Connect_LoadGame, 1);
    for (int c = 1; c <= GosCount; ++c)
        if (mGos[c].Owner != 0 && mGos[c].Alive && mGos[c].Owner != self)
            SendToSession(mGos[c].Owner, m);
}

void SendServerRight() {
    const uint32_t next = SessionHostAfter(LocalPlayerId());
    // 0 means no other player takes the host part, so nothing is sent.
    if (next != 0) SendToSession(next, EncodeValueMessage(dx_Connect_ServerRight, 1));
}

void SendCompressed(const std::vector<uint32_t>& To, const std::vector<uint8_t>& Message,
                    TCompressMode Mode) {
    if (To.empty() || !GameSession) return;
    // Packing runs the message loop: what comes meanwhile waits until the packet is out, and
    // the session may have closed.
    const TNetQueueHold hold;
    void* packet = nullptr;
    int32_t size = 0;
    CompressMessage(Message.data(), int32_t(Message.size()), packet, size, Mode);
    for (const uint32_t to : To)
        if (packet && GameSession) GameSession->SendMessage(to, packet, size);
    FreeMessageBuffer(packet);
}
