/*
 * Builds and reads the byte layouts of the network game's messages. Every message starts with its
 * u32 type at offset 0, and its fields sit at fixed offsets that static_asserts tie to the record
 * sizes. Encoders read the running game's globals (records, commanders, stats, map grid,
 * MessageQueue, GameLog) into a new zero-filled vector. Decoders check the size, the counts, the
 * map side and the square owners before they fill a struct, and return false on anything that does
 * not fit, so the queue drops that message. Variable tails (chat text, message records, the
 * waiting notice) follow the fixed part, and each length is checked against the received size.
 */
#include "net/NetMessages.h"

#include "game/aTavrionClasses.h"
#include "platform/rtl/Bytes.h"
#include "platform/rtl/Text1251.h"
#include "support/aLanguage.h"

#include <algorithm>
#include <span>

namespace {

// Type 10.
constexpr size_t OffFullStat = 4;
constexpr size_t OffFullTavrion = 57604;
constexpr size_t OffFullGuid = 62629;
constexpr size_t OffFullInLeague = 62645;
constexpr size_t OffFullGos = 62648;
constexpr size_t OffFullGrid = 80248;
constexpr size_t OffFullCostStep = 90652;
constexpr size_t OffFullYear = 90656;
constexpr size_t OffFullCount = 90657;
constexpr size_t OffFullInPlay = 90658;
constexpr size_t OffFullSize = 90659;
constexpr size_t OffFullLog1 = 90660;
constexpr size_t OffFullLog2 = 90916;
constexpr size_t OffFullTurnLimit = 91172;
constexpr size_t OffFullServer = 91176;
constexpr size_t OffFullMesCount = 91180;
constexpr size_t OffFullMessages = 91184;
// Each offset is the previous one plus the size of the array before it, so a changed record size
// fails to compile rather than silently shifting the fields that follow.
static_assert(OffFullTavrion == OffFullStat + StatArraySize);
static_assert(OffFullGuid == OffFullTavrion + TavrionArraySize);
static_assert(OffFullGrid == OffFullGos + GosArraySize);
static_assert(OffFullCostStep == OffFullGrid + MapGridSize);
// The fixed size already counts room for one record past OffFullMessages, so a state carrying k
// records is FullStateFixedSize + k * MesRecSize bytes long.
static_assert(FullStateFixedSize == OffFullMessages + MesRecSize);

// Type 11.
constexpr size_t OffViewStat = 4;
constexpr size_t OffViewTavrion = 484;
constexpr size_t OffViewGrid = 734;
constexpr size_t OffViewPeople = 11140;
// One country's entry: Alive as a u8 at +0, then Peasants, Scientists and Soldiers as i32 at +4,
// +8 and +12.
constexpr size_t PeopleSize = 16;
constexpr size_t OffViewGos = 11464;
constexpr size_t OffViewYear = 12344;
constexpr size_t OffViewLog1 = 12345;
constexpr size_t OffViewLog2 = 12601;
constexpr size_t OffViewMesCount = 12858;
constexpr size_t OffViewMessages = 12860;
static_assert(OffViewTavrion == OffViewStat + StatRecSize * MaxGos);
static_assert(OffViewGrid == OffViewTavrion + TavrionRecSize * 10);
// The people block holds MaxGos entries and is followed by 4 more bytes before the country record
// starts.
static_assert(OffViewPeople + PeopleSize * MaxGos + 4 == OffViewGos);
static_assert(OffViewYear == OffViewGos + GosRecSize);
static_assert(PlayerViewFixedSize == OffViewMessages + MesRecSize + 4);

// Type 12.
constexpr size_t OffClientTavrion = 5;
constexpr size_t OffClientGos = 256;
static_assert(ClientStateSize == OffClientGos + GosRecSize);

// Map message: country count u8 at 4, map side u8 at 5, grid from 6; MapMessageSize leaves 2 bytes
// past the grid.
constexpr size_t OffMapCount = 4;
constexpr size_t OffMapSize = 5;
constexpr size_t OffMapGrid = 6;
static_assert(MapMessageSize == OffMapGrid + MapGridSize + 2);

// The game log travels as two string[255]: its first 199 characters, then at most 255.
constexpr size_t LogFirstPart = 199;
constexpr size_t ShortStringSize = 256;

// The vector is value-initialised, so any field an encoder does not write stays zero.
std::vector<uint8_t> NewMessage(uint32_t type, size_t size) {
    std::vector<uint8_t> m(size);
    PutU32(m, 0, type);
    return m;
}

// Writes a length byte and then the characters, cut to 255: a 300-character text is sent as length
// 255 and its first 255 bytes. The caller must leave 256 bytes at `at`.
void PutShortString(std::span<uint8_t> b, size_t at, const std::string& text) {
    const size_t n = std::min<size_t>(text.size(), 255);
    PutU8(b, at, uint8_t(n));
    std::copy_n(text.begin(), n, b.begin() + ptrdiff_t(at + 1));
}

// Reads the length byte and that many bytes. Each slot lies inside the fixed part that the caller
// has already size-checked.
std::string GetShortString(std::span<const uint8_t> b, size_t at) {
    const size_t n = GetU8(b, at);
    return {b.begin() + ptrdiff_t(at + 1), b.begin() + ptrdiff_t(at + 1 + n)};
}

// A 500-character log is sent as characters 0..198 in the first slot and 199..453 in the second;
// PutShortString's 255 limit drops the last 46.
void PutGameLog(std::span<uint8_t> b, size_t first, size_t second) {
    PutShortString(b, first, GameLog.substr(0, LogFirstPart));
    PutShortString(b, second, GameLog.size() > LogFirstPart ? GameLog.substr(LogFirstPart) : "");
}

// Joining the two slots gives back the log as it was sent.
std::string GetGameLog(std::span<const uint8_t> b, size_t first, size_t second) {
    return GetShortString(b, first) + GetShortString(b, second);
}

// Every square owned by nobody or by a country up to count.
bool GridFits(std::span<const uint8_t> grid, uint8_t count) {
    return std::all_of(grid.begin(), grid.end(), [count](uint8_t b) { return b <= count; });
}

// A game needs at least two countries and at most MaxGos.
bool CountFits(uint8_t count) {
    return count >= 2 && count <= MaxGos;
}

bool SideFits(uint8_t side) {
    return side >= MinNetMapSize && side <= MaxNetMapSize;
}

// The u16 count of message records at countAt and the records from `at` on, each a message
// a game makes for a country 1..count; false when they do not fit the message.
bool GetMessages(std::span<const uint8_t> b, size_t countAt, size_t at, size_t fixedSize,
                 uint8_t count, std::vector<TMesRec>& list) {
    // The size check comes before resize, so a count of up to 65535 can never make the reads below
    // run past the block. On false the list may be partly filled.
    const size_t k = GetU16(b, countAt);
    if (b.size() < fixedSize + k * MesRecSize) return false;
    list.resize(k);
    for (size_t i = 0; i < k; ++i) {
        TMesRec& r = list[i];
        if (!DecodeMesRec(&b[at + i * MesRecSize], r) || !MessageFits(r, count)) return false;
    }
    return true;
}

void PutMessages(std::span<uint8_t> b, size_t countAt, size_t at,
                 const std::vector<const TMesRec*>& list) {
    // QueuedMessages caps the list at 0xFFFF, so this cast cannot wrap.
    PutU16(b, countAt, uint16_t(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
        EncodeMesRec(*list[i], &b[at + i * MesRecSize]);
}

// MessageQueue's records, those of one country when gos is given; at most 65535, as many as
// the wire's count holds.
std::vector<const TMesRec*> QueuedMessages(int gos = 0) {
    std::vector<const TMesRec*> list;
    for (int i = 0; i < MessageQueue.Count() && list.size() < 0xFFFF; ++i)
        if (gos == 0 || MessageQueue[i].Gos == gos) list.push_back(&MessageQueue[i]);
    return list;
}

bool GetCommanders(std::span<const uint8_t> b, size_t at, std::array<TTavrionRec, 10>& out) {
    // All ten slots are decoded even after one fails; the result is false if any of them failed.
    bool valid = true;
    for (size_t k = 0; k < out.size(); ++k)
        valid &= DecodeTavrionRec(&b[at + k * TavrionRecSize], out[k]);
    return valid;
}

void PutCommanders(std::span<uint8_t> b, size_t at, uint8_t c) {
    // Writes country c's ten commanders, k = 1..10 through TavrionSlot, in the order GetCommanders
    // reads them back into slots 0..9.
    for (int k = 1; k <= 10; ++k)
        EncodeTavrionRec(mTavrion[TavrionSlot(k, c)], &b[at + size_t(k - 1) * TavrionRecSize]);
}

} // namespace

bool IsNetMessageType(uint32_t type) {
    // Types from 0 up to dx_Connect_ServerRight, and dx_Game_SendFull through dx_Game_DropPlayer;
    // anything between or after these is not a message type.
    return type <= dx_Connect_ServerRight ||
           (type >= dx_Game_SendFull && type <= dx_Game_DropPlayer);
}

uint32_t NetMessageTypeOf(const uint8_t* data, size_t size) {
    // A block under 4 bytes gets 0xFFFFFFFF as its type instead of a read past its end.
    return size < 4 ? 0xFFFFFFFF : GetU32({data, size}, 0);
}

std::vector<uint8_t> EncodeChatMessage(const std::string& text, uint32_t colour) {
    // Layout: colour u32 at 4, u16 text length at 8, text from 10. The text is cut to MaxChatText,
    // so the u16 holds its length.
    const size_t n = std::min(text.size(), MaxChatText);
    auto m = NewMessage(dx_Connect_Msg, ChatMessageFixedSize + n);
    PutU32(m, 4, colour);
    PutU16(m, 8, uint16_t(n));
    std::copy_n(text.begin(), n, m.begin() + 10);
    return m;
}

bool DecodeChatMessage(const uint8_t* data, size_t size, TChatMessage& m) {
    const std::span<const uint8_t> b(data, size);
    if (size < ChatMessageFixedSize) return false;
    const size_t n = GetU16(b, 8);
    // The second check uses the declared length; bytes past the text are ignored.
    if (size < ChatMessageFixedSize + n) return false;
    m.Color = GetU32(b, 4);
    m.Text.assign(b.begin() + 10, b.begin() + ptrdiff_t(10 + n));
    return true;
}

std::vector<uint8_t> EncodeValueMessage(uint32_t type, uint32_t value) {
    auto m = NewMessage(type, ValueMessageSize);
    PutU32(m, 4, value);
    return m;
}

bool DecodeValueMessage(const uint8_t* data, size_t size, uint32_t& value) {
    // The size must match exactly; a value message with an extra byte is refused.
    if (size != ValueMessageSize) return false;
    value = GetU32({data, size}, 4);
    return true;
}

// New server's id at 4, turnsOfYear at 8.
std::vector<uint8_t> EncodeServerMoved(uint32_t server, uint32_t turnsOfYear) {
    auto m = NewMessage(dx_Game_ServerMoved, ServerMovedSize);
    PutU32(m, 4, server);
    PutU32(m, 8, turnsOfYear);
    return m;
}

bool DecodeServerMoved(const uint8_t* data, size_t size, TServerMoved& m) {
    if (size != ServerMovedSize) return false;
    m.Server = GetU32({data, size}, 4);
    m.TurnsOfYear = GetU32({data, size}, 8);
    return true;
}

// The type is passed in so that one layout serves both the lobby's map and the map sent to waiting
// players; ApplyMap decodes either.
std::vector<uint8_t> EncodeMapMessage(uint32_t type) {
    auto m = NewMessage(type, MapMessageSize);
    PutU8(m, OffMapCount, GosCount);
    PutU8(m, OffMapSize, MapSize);
    EncodeMapGrid(&m[OffMapGrid]);
    return m;
}

bool DecodeMapMessage(const uint8_t* data, size_t size, TMapMessage& m) {
    const std::span<const uint8_t> b(data, size);
    if (size < MapMessageSize) return false;
    m.GosCount = GetU8(b, OffMapCount);
    m.MapSize = GetU8(b, OffMapSize);
    std::copy_n(b.begin() + OffMapGrid, MapGridSize, m.Grid.begin());
    // The grid is copied before the checks, so m holds the decoded values even when false is
    // returned.
    return CountFits(m.GosCount) && SideFits(m.MapSize) && GridFits(m.Grid, m.GosCount);
}

// The type is dx_Game_SendFull or dx_Game_SuccessorCopy, which share this layout. serverId is read
// back as ServerId, and the receiver requires it to be a player of the session.
std::vector<uint8_t> EncodeFullState(uint32_t serverId, uint32_t type) {
    const auto messages = QueuedMessages();
    auto m = NewMessage(type, FullStateFixedSize + messages.size() * MesRecSize);
    EncodeStatArray(&m[OffFullStat]);
    EncodeTavrionArray(&m[OffFullTavrion]);
    const auto guid = GUIDToBytes(GameGuid);
    std::copy(guid.begin(), guid.end(), m.begin() + OffFullGuid);
    PutU8(m, OffFullInLeague, GameInLeague);
    EncodeGosArray(&m[OffFullGos]);
    EncodeMapGrid(&m[OffFullGrid]);
    PutF32(m, OffFullCostStep, ScienceCostStep);
    PutU8(m, OffFullYear, YearIndex);
    PutU8(m, OffFullCount, GosCount);
    PutU8(m, OffFullInPlay, GosInPlay);
    PutU8(m, OffFullSize, MapSize);
    PutGameLog(m, OffFullLog1, OffFullLog2);
    PutU8(m, OffFullTurnLimit, TurnLimit);
    PutU32(m, OffFullServer, serverId);
    PutMessages(m, OffFullMesCount, OffFullMessages, messages);
    return m;
}

bool DecodeFullState(const uint8_t* data, size_t size, TFullState& s) {
    const std::span<const uint8_t> b(data, size);
    if (size < FullStateFixedSize) return false;
    s.Year = GetU8(b, OffFullYear);
    s.Count = GetU8(b, OffFullCount);
    s.InPlay = GetU8(b, OffFullInPlay);
    s.Size = GetU8(b, OffFullSize);
    // The scalars are checked before any array is read. Year must be 1..MaxYears, Count 2..MaxGos,
    // InPlay no more than Count, and the side must lie within the net map limits.
    if (s.Year < 1 || s.Year > MaxYears || !CountFits(s.Count) || s.InPlay > s.Count ||
        !SideFits(s.Size))
        return false;
    std::copy_n(b.begin() + OffFullGrid, MapGridSize, s.Grid.begin());
    if (!GridFits(s.Grid, s.Count)) return false;
    bool valid = true;
    // All MaxGos country slots and all MaxYears stat years are read whatever Count is, so each
    // array is replaced whole. Country 2, year 1 is stat record MaxYears.
    for (int a = 1; a <= MaxGos; ++a) {
        for (int y = 1; y <= MaxYears; ++y)
            DecodeStatRec(&b[OffFullStat + StatRecSize * size_t((a - 1) * MaxYears + y - 1)],
                          s.Stat[a][y]);
        valid &= DecodeGosRec(&b[OffFullGos + GosRecSize * size_t(a - 1)], s.Gos[a]);
    }
    for (int t = 1; t <= TavrionSlots; ++t)
        valid &=
            DecodeTavrionRec(&b[OffFullTavrion + TavrionRecSize * size_t(t - 1)], s.Tavrion[t]);
    if (!valid) return false;
    // These fields are read only once every record has decoded.
    s.Guid = GUIDFromBytes(b.subspan(OffFullGuid, 16));
    s.InLeague = GetU8(b, OffFullInLeague);
    s.CostStep = GetF32(b, OffFullCostStep);
    s.Log = GetGameLog(b, OffFullLog1, OffFullLog2);
    s.TurnLimit = GetU8(b, OffFullTurnLimit);
    s.ServerId = GetU32(b, OffFullServer);
    // Every message record must name a country from 1 to this state's Count.
    return GetMessages(b, OffFullMesCount, OffFullMessages, FullStateFixedSize, s.Count,
                       s.Messages);
}

// Every country's stats and people go in, but only country c's commanders, full record and queued
// messages. The stats are those stored at index YearIndex - 1.
std::vector<uint8_t> EncodePlayerView(uint8_t c) {
    const auto messages = QueuedMessages(c);
    auto m = NewMessage(dx_Game_SendHalf, PlayerViewFixedSize + messages.size() * MesRecSize);
    for (int b = 1; b <= GosCount; ++b) {
        EncodeStatRec(mStat[b][YearIndex - 1], &m[OffViewStat + StatRecSize * size_t(b - 1)]);
        const size_t at = OffViewPeople + PeopleSize * size_t(b - 1);
        PutU8(m, at, mGos[b].Alive);
        PutI32(m, at + 4, mGos[b].Peasants);
        PutI32(m, at + 8, mGos[b].Scientists);
        PutI32(m, at + 12, mGos[b].Soldiers);
    }
    PutCommanders(m, OffViewTavrion, c);
    EncodeMapGrid(&m[OffViewGrid]);
    EncodeGosRec(mGos[c], &m[OffViewGos]);
    PutU8(m, OffViewYear, YearIndex);
    PutGameLog(m, OffViewLog1, OffViewLog2);
    PutMessages(m, OffViewMesCount, OffViewMessages, messages);
    return m;
}

bool DecodePlayerView(const uint8_t* data, size_t size, TPlayerView& v) {
    const std::span<const uint8_t> b(data, size);
    // Decoding depends on this peer's own GosCount and CurrentGos, not on the message: a peer
    // without a valid country count and its own country refuses every view.
    if (size < PlayerViewFixedSize || !CountFits(GosCount) || CurrentGos < 1 ||
        CurrentGos > GosCount)
        return false;
    v.Year = GetU8(b, OffViewYear);
    // Years below 2 are refused, which keeps Year - 1, the index the receiver stores the stats
    // under, at 1 or more.
    if (v.Year < 2 || v.Year > MaxYears) return false;
    std::copy_n(b.begin() + OffViewGrid, MapGridSize, v.Grid.begin());
    if (!GridFits(v.Grid, GosCount)) return false;
    for (int c = 1; c <= GosCount; ++c) {
        DecodeStatRec(&b[OffViewStat + StatRecSize * size_t(c - 1)], v.LastYear[c]);
        const size_t at = OffViewPeople + PeopleSize * size_t(c - 1);
        v.People[c] = {GetU8(b, at), GetI32(b, at + 4), GetI32(b, at + 8), GetI32(b, at + 12)};
    }
    if (!GetCommanders(b, OffViewTavrion, v.Tavrion) || !DecodeGosRec(&b[OffViewGos], v.Gos))
        return false;
    v.Log = GetGameLog(b, OffViewLog1, OffViewLog2);
    return GetMessages(b, OffViewMesCount, OffViewMessages, PlayerViewFixedSize, GosCount,
                       v.Messages);
}

// Returns 0 when the block is too short or of another type; StaleState takes 0 to mean not stale,
// so such a message is never dropped as old.
uint8_t StateYearOf(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> b(data, size);
    switch (NetMessageTypeOf(data, size)) {
    case dx_Game_SendFull:
    case dx_Game_SuccessorCopy:
        return size < FullStateFixedSize ? 0 : GetU8(b, OffFullYear);
    case dx_Game_SendHalf:
        return size < PlayerViewFixedSize ? 0 : GetU8(b, OffViewYear);
    default:
        return 0;
    }
}

std::vector<uint8_t> EncodeClientState(uint8_t c) {
    auto m = NewMessage(dx_Game_SendClientInf, ClientStateSize);
    // Country byte at 4, its ten commanders from 5, its record from 256.
    PutU8(m, 4, c);
    PutCommanders(m, OffClientTavrion, c);
    EncodeGosRec(mGos[c], &m[OffClientGos]);
    return m;
}

bool DecodeClientState(const uint8_t* data, size_t size, TClientState& s) {
    const std::span<const uint8_t> b(data, size);
    if (size < ClientStateSize) return false;
    s.Gos = GetU8(b, 4);
    // The country is checked against this peer's GosCount; ApplyClientState further requires the
    // sender to own it.
    return s.Gos >= 1 && s.Gos <= GosCount && GetCommanders(b, OffClientTavrion, s.Tavrion) &&
           DecodeGosRec(&b[OffClientGos], s.Record);
}

std::vector<uint8_t> EncodeWaitingNotice() {
    // A year line, then, when the log is not empty, a heading line and the log, with CRLF line
    // breaks. LangText gets a fallback text with each id.
    std::string text = LangText(1509, "Год"_cp) + " : " + std::to_string(int(YearIndex)) + "\r\n";
    if (!GameLog.empty()) text += LangText(1508, "Битвы :"_cp) + "\r\n" + GameLog;
    // The extra byte beyond type and text is left zero by NewMessage and ends the text; the
    // decoder needs it.
    auto m = NewMessage(dx_Game_SendInfoForWaiting, 5 + text.size());
    std::copy(text.begin(), text.end(), m.begin() + 4);
    return m;
}

bool DecodeWaitingNotice(const uint8_t* data, size_t size, std::string& text) {
    // At least the type and the terminator are needed.
    if (size < 5) return false;
    const auto* begin = data + 4;
    const auto* end = std::find(begin, data + size, uint8_t(0));
    // Without a zero byte in the block the notice is refused; a text holding a zero byte is cut at
    // it.
    if (end == data + size) return false;
    text.assign(begin, end);
    return true;
}
