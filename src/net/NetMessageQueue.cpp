#include "net/NetMessageQueue.h"

#include "game/UstartCheck.h"
#include "game/UstartSave.h"
#include "game/aTavrionClasses.h"
#include "net/NetChat.h"
#include "net/NetLobby.h"
#include "net/NetPlay.h"
#include "net/NetYear.h"
#include "platform/ui/Application.h"
#include "support/aCompress.h"
#include "support/aLanguage.h"

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <set>
#include <utility>

namespace {

constexpr uint32_t QueueEmpty = 255;

std::deque<std::unique_ptr<TNetQueueItem>> Queue;
TNetLobbyEvents* Lobby = nullptr;
int Holds = 0; // TNetQueueHold objects alive

uint32_t CurrentSession() {
    return GameSession ? GameSession->SessionNumber() : 0;
}

int LastGos() {
    return std::min<int>(GosCount, MaxGos);
}

void RefillMessages(const std::vector<TMesRec>& list) {
    MessageQueue.Clear();
    for (const TMesRec& m : list)
        AddMessage(m.Kind, m.Gos, m.Color, m.Text);
}

void ApplyMap(const uint8_t* data, size_t size, bool waiting) {
    TMapMessage m;
    if (!DecodeMapMessage(data, size, m)) return;
    const bool hadMap = Squares != nullptr;
    if (!DecodeMapGrid(m.Grid.data(), m.MapSize, m.GosCount)) return;
    GosCount = m.GosCount;
    MapSize = m.MapSize;
    if (!waiting) {
        Squares->RememberOwners();
        if (Lobby) Lobby->MapReceived();
        return;
    }
    if (!hadMap) Squares->RememberOwners();
    if (Lobby) Lobby->WaitingMapReceived();
    if (Squares) Squares->RememberOwners();
}

// A state is applied over a copy of what it replaces and kept only when the game it makes is
// sound; otherwise the copy goes back and the message counts as never received.
void ApplyFullState(const uint8_t* data, size_t size) {
    auto s = std::make_unique<TFullState>();
    if (!DecodeFullState(data, size, *s)) return;
    if (GameSession->Players().IndexOf(s->ServerId) < 0 || !ApplyWholeGame(*s)) return;
    // This peer may be handed the server right.
    ServerIs(s->ServerId);
    StateYear = YearIndex;
    AcceptFullInf = 1;
}

void ApplyPlayerView(const uint8_t* data, size_t size) {
    auto v = std::make_unique<TPlayerView>();
    if (!DecodePlayerView(data, size, *v)) return;
    const auto live = std::make_unique<const TSavedState>();
    if (!DecodeMapGrid(v->Grid.data(), MapSize, GosCount)) return;
    YearIndex = v->Year;
    mGos[CurrentGos] = v->Gos;
    for (int b = 1; b <= GosCount; ++b) {
        mStat[b][YearIndex - 1] = v->LastYear[b];
        mGos[b].Alive = v->People[b].Alive;
        mGos[b].Peasants = v->People[b].Peasants;
        mGos[b].Scientists = v->People[b].Scientists;
        mGos[b].Soldiers = v->People[b].Soldiers;
    }
    GameLog = v->Log;
    RefillMessages(v->Messages);
    for (int k = 1; k <= 10; ++k)
        mTavrion[TavrionSlot(k, CurrentGos)] = v->Tavrion[size_t(k - 1)];
    if (!UnsoundViewedState(CurrentGos).empty()) {
        live->Restore();
        return;
    }
    StateYear = YearIndex;
    AcceptHalfInf = 1;
}

// Only the owner of a country sends its record.
void ApplyClientState(const uint8_t* data, size_t size, uint32_t sender) {
    TClientState s;
    if (!DecodeClientState(data, size, s) || mGos[s.Gos].Owner != sender) return;
    // The record and its commanders are all the message replaces: swapped in, and back out
    // when the country they make is unsound.
    const auto exchange = [&] {
        std::swap(mGos[s.Gos], s.Record);
        for (int k = 1; k <= 10; ++k)
            std::swap(mTavrion[TavrionSlot(k, s.Gos)], s.Tavrion[size_t(k - 1)]);
    };
    exchange();
    if (!UnsoundCountry(s.Gos).empty()) exchange();
}

void EndOfTurn(uint32_t sender) {
    for (int c = 1; c <= LastGos(); ++c) {
        if (mGos[c].Owner != sender) continue;
        mGos[c].SquaresWon = TurnEndedMarker;
        return;
    }
}

// Messages only the server may send, from the player who takes the server's part should the
// server vanish now, wait here until it does: they may come before this peer has seen the
// server go. A few are enough for the take-over's news and states.
constexpr size_t MaxHeldForSuccessor = 4;
std::deque<std::unique_ptr<TNetQueueItem>> HeldForSuccessor;

void HoldForSuccessor(const TNetQueueItem& item) {
    if (item.Sender != NamedSuccessor()) return;
    if (HeldForSuccessor.size() == MaxHeldForSuccessor) HeldForSuccessor.pop_front();
    HeldForSuccessor.push_back(std::make_unique<TNetQueueItem>(item));
}

// A player's messages that may wait in the queue at once; what he sends beyond them is dropped.
// A player of the game has a few waiting at the most (a turn ended early, a chat line or two
// typed meanwhile); the bound keeps a flood behind a waiting message from making every run of
// the queue, and the run that lets them through, cost more than a moment.
constexpr size_t MaxWaitingPerSender = 256;

size_t WaitingFrom(uint32_t sender) {
    return size_t(std::count_if(Queue.begin(), Queue.end(),
                                [&](const auto& item) { return item->Sender == sender; }));
}

// A whole game or a player's view (of the given type) of a year this peer holds already.
bool StaleState(const TNetQueueItem& item, uint32_t type) {
    if (StateYear == 0 || type == dx_Game_SuccessorCopy) return false;
    const uint8_t year = StateYearOf(item.Data.data(), item.Data.size());
    return year != 0 && year <= StateYear;
}

// Whether a message is dispatched now, with the filter given, its sender having no earlier
// message waiting (or having one). What its sender may not send waits for no stage:
// dispatched at once, it is consumed or set aside for the successor, and cannot hold back what
// its sender may send, such as his end of turn.
bool DispatchedNow(const TNetQueueItem& item, const TMessageRule& rule, const TNetMessageSet& set,
                   bool senderWaits) {
    if (rule.AtOnce) return true;
    return !senderWaits && (set.test(rule.Type) || !SenderMay(rule, item.Sender));
}

// Type 20 on the session's host: the server disconnects a player, maybe this one.
void DisconnectAsked(uint32_t player) {
    if (player == LocalPlayerId()) {
        if (Lobby) Lobby->DisconnectedByServer();
    } else if (GameSession) {
        GameSession->DestroyPlayer(player);
    }
}

} // namespace

uint8_t GameClosed = 0;
uint8_t AcceptFullInf = 0;
uint8_t AcceptHalfInf = 0;
uint8_t AcceptWaitInf = 0;
uint8_t NetGameRunning = 0;
uint8_t StateYear = 0;
TNetMessageSet NetMessageFilter;

void SetNetLobby(TNetLobbyEvents* L) {
    Lobby = L;
}

bool ApplyWholeGame(const TFullState& s) {
    const auto live = std::make_unique<const TSavedState>();
    if (!DecodeMapGrid(s.Grid.data(), s.Size, s.Count)) return false;
    mStat = s.Stat;
    ScienceCostStep = s.CostStep;
    YearIndex = s.Year;
    GameGuid = s.Guid;
    GameInLeague = s.InLeague;
    GosCount = s.Count;
    GosInPlay = s.InPlay;
    MapSize = s.Size;
    mTavrion = s.Tavrion;
    mGos = s.Gos;
    Squares->RememberOwners();
    GameLog = s.Log;
    RefillMessages(s.Messages);
    if (!UnsoundLoadedState().empty()) {
        live->Restore();
        return false;
    }
    TurnLimit = s.TurnLimit;
    return true;
}

void ReplayHeldForSuccessor(uint32_t Sender) {
    for (auto it = HeldForSuccessor.rbegin(); it != HeldForSuccessor.rend(); ++it)
        if ((*it)->Sender == Sender) Queue.push_front(std::move(*it));
    HeldForSuccessor.clear();
    ProcessNetMessages(NetMessageFilter);
}

void DropHeldForSuccessor() {
    HeldForSuccessor.clear();
}

uint32_t QueuedHandOver(uint32_t Sender) {
    for (const auto& item : Queue) {
        TServerMoved m;
        if (item->Sender == Sender && DecodeServerMoved(item->Data.data(), item->Data.size(), m) &&
            m.Server != Sender)
            return m.Server;
    }
    return 0;
}

std::unique_ptr<TNetQueueItem> TakeQueued(uint32_t Sender, uint32_t Type) {
    for (auto it = Queue.begin(); it != Queue.end(); ++it) {
        if ((*it)->Sender != Sender ||
            NetMessageTypeOf((*it)->Data.data(), (*it)->Data.size()) != Type)
            continue;
        auto item = std::move(*it);
        Queue.erase(it);
        return item;
    }
    return nullptr;
}

void ReceiveNetMessage(uint32_t Sender, const void* Data, size_t Size) {
    if (WaitingFrom(Sender) >= MaxWaitingPerSender) return;
    if (NetMessageTypeOf(static_cast<const uint8_t*>(Data), Size) !=
        uint32_t(CompressedMessageMarker)) {
        PushNetMessage(Data, Size, Sender);
    } else {
        void* buffer = nullptr;
        int32_t length = 0;
        DecompressMessage(Data, int32_t(std::min<size_t>(Size, INT32_MAX)), buffer, length);
        if (buffer) PushNetMessage(buffer, size_t(length), Sender);
        FreeMessageBuffer(buffer);
    }
    ProcessNetMessages(NetMessageFilter);
}

void PushNetMessage(const void* Data, size_t Size, uint32_t Sender) {
    if (Size < 4) return;
    auto item = std::make_unique<TNetQueueItem>();
    item->Sender = Sender;
    item->Session = CurrentSession();
    const auto* p = static_cast<const uint8_t*>(Data);
    item->Data.assign(p, p + Size);
    Queue.push_back(std::move(item));
}

uint32_t PeekNetMessageType() {
    if (Queue.empty()) return QueueEmpty;
    return NetMessageTypeOf(Queue.front()->Data.data(), Queue.front()->Data.size());
}

std::unique_ptr<TNetQueueItem> PopNetMessage() {
    if (Queue.empty()) return nullptr;
    auto item = std::move(Queue.front());
    Queue.pop_front();
    return item;
}

size_t NetMessageCount() {
    return Queue.size();
}

uint32_t ProcessNetMessages(const TNetMessageSet& Set) {
    if (Holds > 0) return PeekNetMessageType();
    for (;;) {
        // Senders whose first message waits: what follows from them waits behind it.
        std::set<uint32_t> held;
        uint32_t stopped = QueueEmpty;
        auto it = Queue.begin();
        while (it != Queue.end()) {
            TNetQueueItem& item = **it;
            const uint32_t t = NetMessageTypeOf(item.Data.data(), item.Data.size());
            // Nothing of an old session is applied to a later one, and what nobody handles
            // must not stall the queue.
            const TMessageRule* rule = MessageRule(t);
            if (item.Session != CurrentSession() || !rule || StaleState(item, t)) {
                it = Queue.erase(it);
                continue;
            }
            if (DispatchedNow(item, *rule, Set, held.count(item.Sender) != 0)) break;
            held.insert(item.Sender);
            if (stopped == QueueEmpty) stopped = t;
            ++it;
        }
        if (it == Queue.end()) return stopped;
        // Dispatching may run the queue again (a message to oneself): start over afterwards.
        const std::unique_ptr<TNetQueueItem> item = std::move(*it);
        Queue.erase(it);
        DispatchNetMessage(*item);
    }
}

void SetNetMessageFilter(const TNetMessageSet& Set) {
    NetMessageFilter = Set;
    ProcessNetMessages(NetMessageFilter);
}

TNetQueueHold::TNetQueueHold() {
    ++Holds;
}

// What the messages that waited raise is reported as an event handler's would be: nothing
// may leave a destructor.
TNetQueueHold::~TNetQueueHold() {
    if (--Holds != 0) return;
    try {
        ProcessNetMessages(NetMessageFilter);
    } catch (...) {
        Application->HandleException(nullptr);
    }
}

void FreeNetMessageQueue() {
    Queue.clear();
}

void DispatchNetMessage(const TNetQueueItem& Item) {
    if (!GameSession) return;
    const uint32_t from = Item.Sender;
    const int index = GameSession->Players().IndexOf(from);
    if (index < 0) return;
    const std::string name = GameSession->Players().GetPlayer(index)->Name;
    const uint8_t* data = Item.Data.data();
    const size_t size = Item.Data.size();
    const uint32_t type = NetMessageTypeOf(data, size);
    const TMessageRule* rule = MessageRule(type);
    if (!rule) return;
    if (!MayApply(*rule, from)) {
        if (rule->KeptForSuccessor) HoldForSuccessor(Item);
        return;
    }
    uint32_t value = 0;
    switch (type) {
    case dx_Connect_Msg: {
        TChatMessage m;
        if (DecodeChatMessage(data, size, m)) AddChatLine(name, m.Text, m.Color);
        return;
    }
    case dx_Connect_Flag:
        if (DecodeValueMessage(data, size, value) && Lobby) Lobby->ReadyMark(name, value != 0);
        return;
    case dx_Connect_TurnDelay:
        if (!DecodeValueMessage(data, size, value) || value > 0xFF) return;
        TurnLimit = uint8_t(value);
        if (Lobby) Lobby->TurnLength(TurnLimit);
        return;
    case dx_Connect_SendMap:
        ApplyMap(data, size, false);
        return;
    case dx_Connect_LoadGame:
        if (DecodeValueMessage(data, size, value) && Lobby) Lobby->AllPlayersReady();
        return;
    case dx_Connect_ServerRight:
        if (!DecodeValueMessage(data, size, value)) return;
        ServeLobby();
        if (Lobby) Lobby->ServerRightReceived();
        return;
    case dx_Game_SendFull:
        ApplyFullState(data, size);
        return;
    case dx_Game_SuccessorCopy:
        KeepSuccessorCopy(data, size);
        return;
    case dx_Game_SendHalf:
        ApplyPlayerView(data, size);
        return;
    case dx_Game_SendClientInf:
        ApplyClientState(data, size, from);
        return;
    case dx_Game_EndOfTurn:
        if (DecodeValueMessage(data, size, value)) EndOfTurn(from);
        return;
    case dx_Game_Exit:
        if (DecodeValueMessage(data, size, value)) PlayerLeft(from, TDeparture::Exit);
        return;
    case dx_Game_CloseAll:
        if (!DecodeValueMessage(data, size, value)) return;
        GameClosed = 1;
        AddChatLine(name, LangText(3131), ChatRed);
        return;
    case dx_Game_SendMapForWaiting:
        ApplyMap(data, size, true);
        return;
    case dx_Game_SendInfoForWaiting: {
        std::string text;
        if (!DecodeWaitingNotice(data, size, text)) return;
        AcceptWaitInf = 1;
        if (Lobby) Lobby->WaitingNotice(text);
        return;
    }
    case dx_Game_ServerMoved: {
        TServerMoved m;
        if (DecodeServerMoved(data, size, m)) ServerMoved(from, m);
        return;
    }
    case dx_Game_DropPlayer:
        if (DecodeValueMessage(data, size, value)) DisconnectAsked(value);
        return;
    default:
        return;
    }
}
