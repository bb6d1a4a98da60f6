// Arbitrary bytes as messages from a player of a network game, through the receive side:
// unpacking, the queue with its filters, and the dispatch into the running game. The first
// byte picks the filter (bits 0-1), the sender (bit 2 clear: this peer, the session's host and
// the game's server; set: a stranger outside the session, or with bit 4 the other player of
// the session, who owns countries 2 and 4 and is not the server), whether a game runs (bit 3)
// and whether the state of a year is held here already (bit 5); the rest is a run of
// messages, each after a u16 length (0xFFFF: the rest of the input). Every input starts from
// the same game, and whatever is applied must leave it within its bounds: a full state that
// the checks of a loaded game pass, a player's view that those of a viewed game pass, a
// client's country that those of its country pass. What the other player sends changes
// nothing but his own countries, their commanders and the chat.

#include "game/Ustart.h"
#include "game/UstartCheck.h"
#include "game/UstartNewGame.h"
#include "game/UstartSave.h"
#include "game/aTavrionClasses.h"
#include "net/NetMessageQueue.h"
#include "net/NetPlay.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/Threads.h"
#include "support/aCompress.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

struct TGame {
    TSavedState State;
    uint8_t Current = CurrentGos;

    void Restore() const {
        State.Restore();
        CurrentGos = Current;
        GameMode = 2;
        TurnLimit = 0;
        GameClosed = AcceptFullInf = AcceptHalfInf = 0;
    }
};

std::optional<TGame> Start;
uint32_t Self = 0;
uint32_t Other = 0;

uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// The message as the queue holds it: unpacked when it came in the envelope.
std::vector<uint8_t> Unpacked(const uint8_t* data, size_t size) {
    if (NetMessageTypeOf(data, size) != uint32_t(CompressedMessageMarker))
        return {data, data + size};
    void* buffer = nullptr;
    int32_t length = 0;
    DecompressMessage(data, int32_t(size), buffer, length);
    const auto* p = static_cast<const uint8_t*>(buffer);
    std::vector<uint8_t> out(p, p + (buffer ? length : 0));
    FreeMessageBuffer(buffer);
    return out;
}

// Country c's record and commanders, what a client's record replaces.
struct TCountry {
    TGosRec Gos;
    std::array<TTavrionRec, 10> Tavrion;
    explicit TCountry(int c) : Gos(mGos[c]) {
        for (int k = 1; k <= 10; ++k)
            Tavrion[size_t(k - 1)] = mTavrion[TavrionSlot(k, c)];
    }
    bool operator==(const TCountry&) const = default;
};

// The countries Other owns.
std::vector<bool> OthersCountries() {
    std::vector<bool> owned(MaxGos + 1);
    for (int c = 1; c <= std::min<int>(GosCount, MaxGos); ++c)
        owned[size_t(c)] = mGos[c].Owner == Other;
    return owned;
}

// The game and this peer's part in it, leaving out the records and commanders of the
// countries given, which their owner's messages may change.
std::vector<uint8_t> BeyondOther(const std::vector<bool>& skip) {
    std::vector<uint8_t> b(StatArraySize + MapGridSize);
    EncodeStatArray(b.data());
    EncodeMapGrid(b.data() + StatArraySize);
    for (int c = 1; c <= MaxGos; ++c) {
        if (skip[size_t(c)]) continue;
        uint8_t gos[GosRecSize];
        EncodeGosRec(mGos[c], gos);
        b.insert(b.end(), gos, gos + GosRecSize);
        for (int k = 1; k <= 10; ++k) {
            uint8_t t[TavrionRecSize];
            EncodeTavrionRec(mTavrion[TavrionSlot(k, c)], t);
            b.insert(b.end(), t, t + TavrionRecSize);
        }
    }
    b.insert(b.end(), {GameMode, GameClosed, AcceptFullInf, AcceptHalfInf, AcceptWaitInf, StateYear,
                       YearIndex, GosCount, GosInPlay, MapSize, TurnLimit});
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(ServerPlayerId >> (8 * i)));
    b.insert(b.end(), GameLog.begin(), GameLog.end());
    return b;
}

// Runs deliver, which dispatches at most the one message, and checks the state it let in.
template <typename TDeliver>
void DeliverChecked(const std::vector<uint8_t>& message, uint32_t sender, TDeliver deliver) {
    AcceptFullInf = AcceptHalfInf = 0;
    const bool client =
        NetMessageTypeOf(message.data(), message.size()) == uint32_t(dx_Game_SendClientInf) &&
        message.size() > 4 && message[4] >= 1 && message[4] <= MaxGos;
    const uint8_t c = client ? message[4] : 0;
    std::optional<TCountry> before;
    if (c != 0) before.emplace(c);
    // A block under 4 bytes is no message: it is dropped before the queue.
    const std::vector<bool> skip = OthersCountries();
    std::optional<std::vector<uint8_t>> beyond;
    if (sender == Other && message.size() >= 4) beyond = BeyondOther(skip);
    deliver();
    if (beyond && BeyondOther(skip) != *beyond) std::abort();
    if (AcceptFullInf && !UnsoundLoadedState().empty()) std::abort();
    if (AcceptHalfInf && !UnsoundViewedState(CurrentGos).empty()) std::abort();
    if (before && !(*before == TCountry(c)) && !UnsoundCountry(c).empty()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    OfferInProcessProvider(true);
    auto* session = new TNetPlay(nullptr);
    session->SetGUID("{00000000-0000-0000-0000-123000000000}");
    session->SessionOptions.Port = 47650;
    session->SetProviderName(SessionProviders().at(1).Name);
    session->Open2(true, "Fuzz", "Self");
    GameSession = session;
    Self = session->LocalPlayer()->ID;
    auto* other = new TNetPlay(nullptr);
    other->SetGUID(session->GUID());
    other->SessionOptions = session->SessionOptions;
    other->SetProviderName(SessionProviders().at(1).Name);
    other->Open2(false, "Fuzz", "Other");
    Other = other->LocalPlayer()->ID;
    while (session->Players().Count() < 2)
        CheckSynchronize(5);
    CompressMessageBox = [](const std::string&) {};

    RandSeed = 5;
    TroopTypeCount = 3;
    TacticCount = 1;
    TNewGameOptions options;
    options.GosCount = 5;
    options.MapSize = 50;
    NewGame(options);
    TakeSeats(0, [](uint8_t) { return false; });
    for (int c = 1; c <= 5; ++c)
        mGos[c].Owner = c % 2 ? Self : Other;
    CurrentGos = 3;
    YearIndex = 4;
    Start.emplace();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Start->Restore();
    FreeNetMessageQueue();
    const uint8_t how = data[0];
    const TNetMessageSet filters[] = {TNetMessageSet(), FilterAll, FilterAwaitState, FilterOwnTurn};
    SetNetMessageFilter(filters[how & 3]);
    const uint32_t sender = how & 4 ? (how & 16 ? Other : 4242) : Self;
    NetGameRunning = (how & 8) ? 1 : 0;
    StateYear = (how & 32) ? uint8_t(YearIndex - 1) : 0;
    ServerPlayerId = Self;
    size_t pos = 1;
    while (pos < size) {
        size_t n = size - pos;
        if (n >= 2) {
            const uint16_t length = U16(data + pos);
            n = length == 0xFFFF ? n - 2 : std::min<size_t>(length, n - 2);
            pos += 2;
        }
        // The sender is the same throughout: once one message waits outside the filter,
        // all that follow wait behind it, so a message is dispatched now or not at all.
        DeliverChecked(Unpacked(data + pos, n), sender,
                       [&] { ReceiveNetMessage(sender, data + pos, n); });
        pos += n;
    }
    // A whole game or a view from anyone but the server waits for no stage, so that it cannot
    // hold back its sender's own messages.
    if (sender != Self &&
        (PeekNetMessageType() == dx_Game_SendFull || PeekNetMessageType() == dx_Game_SendHalf))
        std::abort();
    // What waits is dispatched one at a time, as the filter that admits everything would.
    while (const auto item = PopNetMessage())
        DeliverChecked(item->Data, item->Sender, [&] { DispatchNetMessage(*item); });
    SetNetMessageFilter(FilterAll);
    if (NetMessageCount() != 0 || GosCount > MaxGos || MapSize > 100 || YearIndex > MaxYears ||
        (Squares && Squares->Width() != MapSize))
        std::abort();
    for (int i = 0; i < MessageQueue.Count(); ++i)
        if (MessageQueue[i].Gos < 1 || MessageQueue[i].Gos > GosCount) std::abort();
    return 0;
}
