// Arbitrary bytes as messages from a player of a network game, through the receive side:
// unpacking, the queue with its filters, and the dispatch into the running game. The first
// byte picks the filter, the sender (a player of the session or a stranger) and whether a
// game runs; the rest is a run of messages, each after a u16 length (0xFFFF: the rest of the
// input). Every input starts from the same game, and whatever is applied must leave it
// within its bounds.

#include "game/Ustart.h"
#include "game/UstartNewGame.h"
#include "game/aTavrionClasses.h"
#include "net/NetMessageQueue.h"
#include "net/NetPlay.h"
#include "platform/rtl/Random.h"
#include "support/aCompress.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

struct TGame {
    TIndexArray<TGosRec, 1, MaxGos> Gos = mGos;
    TIndexArray<TTavrionRec, 1, TavrionSlots> Tavrion = mTavrion;
    TIndexArray<TIndexArray<TStatRec, 1, MaxYears>, 1, MaxGos> Stat = mStat;
    TSquares Map = *Squares;
    uint8_t Count = GosCount, Size = MapSize, Year = YearIndex, Current = CurrentGos;
    std::string Log = GameLog;

    void Restore() const {
        mGos = Gos;
        mTavrion = Tavrion;
        mStat = Stat;
        Squares = std::make_unique<TSquares>(Map);
        GosCount = Count;
        MapSize = Size;
        YearIndex = Year;
        CurrentGos = Current;
        GameLog = Log;
        MessageQueue.Clear();
        GameMode = 2;
        TurnLimit = 0;
        GameClosed = AcceptFullInf = AcceptHalfInf = 0;
        ServerPlayerId = 0;
    }
};

std::optional<TGame> Start;
uint32_t Self = 0;

uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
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
        mGos[c].Owner = c % 2 ? Self : 4242;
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
    const uint32_t sender = how & 4 ? 4242 : Self;
    NetGameRunning = (how & 8) ? 1 : 0;
    size_t pos = 1;
    while (pos < size) {
        size_t n = size - pos;
        if (n >= 2) {
            const uint16_t length = U16(data + pos);
            n = length == 0xFFFF ? n - 2 : std::min<size_t>(length, n - 2);
            pos += 2;
        }
        ReceiveNetMessage(sender, data + pos, n);
        pos += n;
    }
    SetNetMessageFilter(FilterAll);
    if (NetMessageCount() != 0 || GosCount > MaxGos || MapSize > 100 || YearIndex > MaxYears ||
        (Squares && Squares->Width() != MapSize))
        std::abort();
    for (int i = 0; i < MessageQueue.Count(); ++i)
        if (MessageQueue[i].Gos < 1 || MessageQueue[i].Gos > GosCount) std::abort();
    return 0;
}
