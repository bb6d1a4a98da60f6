/*
 * Runs the session layer end to end once per provider: TCP at index 0 and in-process at index 1,
 * chosen by the test parameter. Each test builds TSessionConnection objects from the fixture's
 * options. It creates or joins sessions whose events a TProbe records, then waits on those records
 * for counts, particular events or message contents. Options are read at every Connection() call,
 * so a test may change them between creating and joining to give players different heartbeat,
 * timeout or port settings. Numbered builds payloads that carry a number, so a received message
 * can be traced to the sender or loop index that made it.
 */
#include "SessionProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>

using namespace session_test;
using Kind = TSessionEventKind;

namespace {

// Byte i is byte i%4 of n plus i/4, truncated to eight bits. The first four bytes therefore hold n
// with the low byte first, and each later group of four repeats them raised by one more. For n=7
// and size 8 this gives 7,0,0,0,8,1,1,1. Every size used here is at least 4, so n always survives.
std::vector<uint8_t> Numbered(uint32_t n, size_t size = 8) {
    std::vector<uint8_t> m(size);
    for (size_t i = 0; i < size; ++i)
        m[i] = uint8_t((n >> (8 * (i % 4))) + i / 4);
    return m;
}

// The test parameter. Label names the instantiation, and ProviderIndex picks both the entry of
// SessionProviders() and, in Network(), the matching network.
struct TProviderCase {
    const char* Label;
    size_t ProviderIndex;
};

class SessionTest : public ::testing::TestWithParam<TProviderCase> {
  protected:
    // Every test gets a port found free for it. The 100 ms heartbeat and 300 ms search keep waits
    // short, and the single loopback broadcast address keeps searches on this machine.
    void SetUp() override {
        options.Port = FreePort();
        options.HeartbeatMs = 100;
        // Long enough that a test process starved by its neighbours loses no player.
        options.TimeoutMs = 5000;
        options.SearchMs = 300;
        options.BroadcastAddresses = {"127.255.255.255"};
    }

    // Copies of options are taken here, so a change a test makes to options affects only
    // connections made after it, not sessions already running.
    TSessionConnection Connection(const std::string& host = "127.0.0.1") {
        return TSessionConnection(SessionProviders().at(GetParam().ProviderIndex).Guid, host,
                                  options);
    }
    // Index 0 gets the TCP network broadcasting to the configured addresses; any other index gets
    // the in-process network, matching the provider Connection() selects.
    std::shared_ptr<TSessionNetwork> Network() {
        return GetParam().ProviderIndex == 0 ? TcpSessionNetwork(options.BroadcastAddresses)
                                             : InProcessSessionNetwork();
    }
    // Wraps the parameter's network so a test can set Reachable, ClosedPort or AnswerAt on it
    // before handing it to a connection.
    std::shared_ptr<TFaultyNetwork> Faulty() { return std::make_shared<TFaultyNetwork>(Network()); }
    // The session is always named Tavrion, which later tests read back through Name(),
    // EnumSessions and the found session info.
    void Create(TProbe& p, const std::string& player, uint32_t maxPlayers = 20) {
        p.Session = Connection().Create(kApp, "Tavrion", maxPlayers, player, p.Callback());
    }
    void Join(TProbe& p, const std::string& player, const TGUID& instance) {
        p.Session = Connection().Join(kApp, instance, player, p.Callback());
    }
    // A creator and two more, each having seen all the others arrive.
    void ThreePlayers(TProbe& a, TProbe& b, TProbe& c) {
        Create(a, "Alpha");
        Join(b, "Beta", a.Session->Instance());
        Join(c, "Gamma", a.Session->Instance());
        // Alpha must hear of both joiners, and Beta only of Gamma, since Alpha was present at
        // Beta's entry and brings no notice.
        ASSERT_TRUE(a.WaitCount(Kind::AddPlayer, 2));
        ASSERT_TRUE(b.WaitCount(Kind::AddPlayer, 1));
        // Links between joiners come up asynchronously; a round of messages proves them.
        for (TProbe* p : {&a, &b, &c}) {
            // Each player sends its own id to all. With two peers each, every player then expects
            // exactly two messages, which is why later tests count two messages before their own
            // and drop the first message from a sender.
            const auto m = Numbered(p->Session->LocalId());
            p->Session->Send(0, m.data(), m.size());
        }
        for (TProbe* p : {&a, &b, &c})
            ASSERT_TRUE(p->WaitCount(Kind::Message, 2));
    }

    TSessionOptions options;
};

TEST_P(SessionTest, PlayersJoinAndLeaveWithNoticesInOrder) {
    TProbe a, b, c;
    Create(a, "Alpha");
    // The creator hosts from the start.
    EXPECT_TRUE(a.Session->IsHost());
    Join(b, "Beta", a.Session->Instance());
    Join(c, "\xC3\xE0\xEC\xEC\xE0", a.Session->Instance()); // Windows-1251 text
    EXPECT_FALSE(c.Session->IsHost());
    // A joiner sees the name the creator gave the session.
    EXPECT_EQ(c.Session->Name(), "Tavrion");

    const uint32_t ida = a.Session->LocalId(), idb = b.Session->LocalId(),
                   idc = c.Session->LocalId();
    // Adding 0 to the set checks that no id is 0, the value Send takes as addressing every player.
    EXPECT_EQ(std::set<uint32_t>({ida, idb, idc, 0}).size(), 4u);

    // A joiner's entry list puts itself first, then the players already present in the order they
    // arrived.
    const auto& entry = c.Session->PlayersAtEntry();
    ASSERT_EQ(entry.size(), 3u);
    EXPECT_EQ(entry[0].Id, idc);
    EXPECT_EQ(entry[0].Name, "\xC3\xE0\xEC\xEC\xE0");
    EXPECT_EQ(entry[1].Name, "Alpha");
    EXPECT_EQ(entry[2].Name, "Beta");

    // Alpha hears of the joiners in join order; Beta, present before Gamma, hears only of Gamma.
    ASSERT_TRUE(a.WaitCount(Kind::AddPlayer, 2));
    ASSERT_TRUE(b.WaitEvent(Kind::AddPlayer, idc));
    auto ea = a.Events();
    EXPECT_EQ(ea[0].Player, idb);
    EXPECT_EQ(ea[1].Player, idc);
    EXPECT_EQ(ea[1].Name, "\xC3\xE0\xEC\xEC\xE0");

    // Gamma speaks at once and leaves: every player hears it before the departure.
    const auto hello = Numbered(7);
    c.Session->Send(0, hello.data(), hello.size());
    c.Session->Close();
    for (TProbe* p : {&a, &b}) {
        ASSERT_TRUE(p->WaitEvent(Kind::DeletePlayer, idc));
        const auto ev = p->Events();
        const int added = TProbe::Find(ev, Kind::AddPlayer, idc);
        const int said = TProbe::Find(ev, Kind::Message, idc);
        const int left = TProbe::Find(ev, Kind::DeletePlayer, idc);
        // Positions in the recorded events show delivery order: the message must sit strictly
        // between the arrival and the departure.
        EXPECT_TRUE(added < said && said < left) << added << " " << said << " " << left;
        // An orderly Close is reported with this reason.
        EXPECT_EQ(ev[size_t(left)].Reason, "left the session");
        EXPECT_EQ(p->MessagesFrom(idc), std::vector<std::vector<uint8_t>>{hello});
    }
    EXPECT_TRUE(c.Events().empty()); // no notices for the players present at entry
    // After Close, Send reports failure by returning false rather than throwing.
    EXPECT_FALSE(c.Session->Send(ida, hello.data(), hello.size()));
}

TEST_P(SessionTest, PlayersOnOneMachineShareAnAddress) {
    TProbe a, b;
    Create(a, "Alpha");
    Join(b, "Beta", a.Session->Instance());
    ASSERT_TRUE(a.WaitCount(Kind::AddPlayer, 1));
    const auto mine = b.Session->PlayerAddresses(b.Session->LocalId());
    const auto host = b.Session->PlayerAddresses(a.Session->LocalId());
    const auto guest = a.Session->PlayerAddresses(b.Session->LocalId());
    // An id no player has gives an empty address list.
    EXPECT_TRUE(b.Session->PlayerAddresses(12345).empty());
    // The in-process provider gives no addresses at all, so only emptiness is checked for it.
    if (GetParam().ProviderIndex == 1) {
        EXPECT_TRUE(mine.empty() && host.empty() && guest.empty());
        return;
    }
    EXPECT_EQ(host, std::vector<std::string>{"127.0.0.1"});
    EXPECT_EQ(guest, std::vector<std::string>{"127.0.0.1"});
    // A player's own list may hold several addresses; loopback just has to be among them.
    EXPECT_NE(std::find(mine.begin(), mine.end(), "127.0.0.1"), mine.end());
}

TEST_P(SessionTest, SendingToOneselfDeliversBeforeSendReturns) {
    TProbe a;
    std::atomic<bool> inside{false};
    std::thread::id deliveredOn;
    // The callback records delivery only, so the checks below can see it ran and on which thread.
    a.Session = Connection().Create(kApp, "Solo", 20, "", [&](const TSessionEvent& e) {
        if (e.Kind == Kind::Message) {
            inside = true;
            deliveredOn = std::this_thread::get_id();
        }
    });
    const auto m = Numbered(1);
    // A send to oneself is delivered synchronously, inside Send, on the calling thread.
    EXPECT_TRUE(a.Session->Send(a.Session->LocalId(), m.data(), m.size()));
    EXPECT_TRUE(inside);
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());

    // An id no player holds makes Send return false instead of throwing.
    EXPECT_FALSE(a.Session->Send(a.Session->LocalId() + 50, m.data(), m.size()));
    // A payload one byte over kMaxMessageSize throws, and so does a 3-byte one, which is refused
    // with the message-form error shown below.
    const std::vector<uint8_t> huge(kMaxMessageSize + 1);
    EXPECT_THROW(a.Session->Send(0, huge.data(), huge.size()), ESessionError);
    try {
        a.Session->Send(0, m.data(), 3);
        FAIL() << "a 3-byte message was sent";
    } catch (const ESessionError& e) {
        EXPECT_STREQ(e.what(), "The message form is illegal");
    }
}

TEST_P(SessionTest, MessagesArriveWholeAndInOrderUnderLoad) {
    TProbe a, b, c;
    ThreePlayers(a, b, c);
    const uint32_t ida = a.Session->LocalId(), idb = b.Session->LocalId();

    // Beta mixes sends to everyone and to Alpha alone, with a 200 KB message in the middle.
    constexpr int kCount = 3000;
    std::vector<uint8_t> big(200 * 1024);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 31 + 7);
    std::vector<std::vector<uint8_t>> toA, toC;
    for (int i = 0; i < kCount; ++i) {
        // Message kCount/2 is the 200 KB one. The others carry their index in sizes of 4 to 43
        // bytes, so any reordering, loss or merging changes the sequences compared below.
        const auto m = i == kCount / 2 ? big : Numbered(uint32_t(i), 4 + i % 40);
        // Indexes divisible by 3 go to Alpha alone: of the 3000, 1000 are for Alpha only, so Alpha
        // expects 3000 and Gamma 2000.
        const bool all = i % 3 != 0;
        ASSERT_TRUE(b.Session->Send(all ? 0 : ida, m.data(), m.size()));
        toA.push_back(m);
        if (all) toC.push_back(m);
    }
    const size_t before = 2; // the round of ThreePlayers
    // The long timeout allows for 3000 messages plus the large one.
    ASSERT_TRUE(a.WaitCount(Kind::Message, before + toA.size(), 15000));
    ASSERT_TRUE(c.WaitCount(Kind::Message, before + toC.size(), 15000));
    auto gotA = a.MessagesFrom(idb);
    auto gotC = c.MessagesFrom(idb);
    // The first message from Beta in each record is its ThreePlayers greeting, sent before the
    // loop, so it is dropped before comparing.
    gotA.erase(gotA.begin());
    gotC.erase(gotC.begin());
    EXPECT_TRUE(gotA == toA);
    EXPECT_TRUE(gotC == toC);
}

TEST_P(SessionTest, CreatorLeavesAndTheOldestRemainingPlayerHosts) {
    TProbe a, b, c;
    ThreePlayers(a, b, c);
    const uint32_t ida = a.Session->LocalId(), idb = b.Session->LocalId(),
                   idc = c.Session->LocalId();
    a.Session->Close();
    // Beta joined before Gamma, so it is the oldest remaining player and takes over. HostChanged
    // carries the new host's id.
    ASSERT_TRUE(b.WaitEvent(Kind::HostChanged, idb));
    ASSERT_TRUE(c.WaitEvent(Kind::HostChanged, idb));
    EXPECT_TRUE(b.Session->IsHost());
    EXPECT_FALSE(c.Session->IsHost());

    // The two go on talking.
    for (uint32_t i = 0; i < 50; ++i) {
        const auto m = Numbered(i);
        ASSERT_TRUE(b.Session->Send(idc, m.data(), m.size()));
        ASSERT_TRUE(c.Session->Send(idb, m.data(), m.size()));
    }
    ASSERT_TRUE(b.WaitMessages(idc, 51));
    ASSERT_TRUE(c.WaitMessages(idb, 51));

    // The new host answers searches and admits newcomers, with an id never used before.
    TProbe d;
    auto conn = Connection("");
    std::vector<TSessionInfo> found;
    // Retried up to 20 times because a single search may come back empty.
    for (int i = 0; i < 20 && found.empty(); ++i)
        found = conn.EnumSessions(kApp);
    ASSERT_EQ(found.size(), 1u);
    d.Session = conn.Join(kApp, found[0].Instance, "Delta", d.Callback());
    // Delta's id differs from all three, including Alpha's, which has left.
    EXPECT_TRUE(std::set<uint32_t>({ida, idb, idc}).count(d.Session->LocalId()) == 0);
    ASSERT_TRUE(c.WaitEvent(Kind::AddPlayer, d.Session->LocalId()));
    const auto m = Numbered(99);
    ASSERT_TRUE(d.Session->Send(0, m.data(), m.size()));
    ASSERT_TRUE(c.WaitMessages(d.Session->LocalId(), 1));
    ASSERT_TRUE(b.WaitMessages(d.Session->LocalId(), 1));
}

// Every player learns who hosts from the session: at entry, and when the host goes, from
// the news that follows its departure, before anything else. Who takes over is known before
// the host goes and stays the answer after, whichever the session has handled.
TEST_P(SessionTest, EveryPlayerHearsWhoHostsAfterTheHostGoes) {
    // Runs the whole scenario twice: once with an orderly Close by the host and once with Abandon,
    // which drops it without a goodbye.
    for (const bool dies : {false, true}) {
        SCOPED_TRACE(dies ? "the host dies" : "the host leaves");
        TProbe a, b, c, d;
        ThreePlayers(a, b, c);
        Join(d, "Delta", a.Session->Instance());
        ASSERT_TRUE(c.WaitEvent(Kind::AddPlayer, d.Session->LocalId()));
        ASSERT_TRUE(b.WaitEvent(Kind::AddPlayer, d.Session->LocalId()));
        const uint32_t ida = a.Session->LocalId(), idb = b.Session->LocalId(),
                       idc = c.Session->LocalId(), idd = d.Session->LocalId();
        EXPECT_EQ(a.Session->HostAtEntry(), ida);
        EXPECT_EQ(d.Session->HostAtEntry(), ida);
        for (TProbe* p : {&a, &b, &c, &d}) {
            // HostAfter(x) answers who would host if x left. While Alpha hosts, Beta is next in
            // line.
            EXPECT_EQ(p->Session->HostAfter(ida), idb);
            EXPECT_EQ(p->Session->HostAfter(idc), ida); // not the host: nothing changes
        }
        // A player who is not the host leaves: nobody hears of a new host.
        d.Session->Close();
        for (TProbe* p : {&a, &b, &c})
            ASSERT_TRUE(p->WaitEvent(Kind::DeletePlayer, idd));
        if (dies)
            a.Session->Abandon();
        else
            a.Session->Close();
        // The dying case relies on the link closing, hence the longer timeout.
        ASSERT_TRUE(b.WaitEvent(Kind::HostChanged, idb, 3000));
        ASSERT_TRUE(c.WaitEvent(Kind::HostChanged, idb, 3000));
        const auto ev = c.Events();
        const int left = TProbe::Find(ev, Kind::DeletePlayer, ida);
        // In Gamma's record the HostChanged notice comes immediately after Alpha's deletion, with
        // nothing between them.
        EXPECT_EQ(TProbe::Find(ev, Kind::HostChanged, idb), left + 1);
        // Exactly one notice each, even though Delta left first.
        EXPECT_EQ(c.Count(Kind::HostChanged), 1u);
        EXPECT_EQ(b.Count(Kind::HostChanged), 1u);
        for (TProbe* p : {&b, &c}) {
            EXPECT_EQ(p->Session->HostAfter(ida), idb);
            EXPECT_EQ(p->Session->HostAfter(idc), idb);
        }
        // After the handover, Gamma is next in line, being the only other player.
        EXPECT_EQ(b.Session->HostAfter(idb), idc);
        EXPECT_EQ(c.Session->HostAfter(idb), idc);
    }
}

TEST_P(SessionTest, APlayerThatDiesWithoutAGoodbyeIsDeleted) {
    TProbe a, b, c;
    ThreePlayers(a, b, c);
    const uint32_t idc = c.Session->LocalId();
    c.Session->Abandon();
    for (TProbe* p : {&a, &b}) {
        ASSERT_TRUE(p->WaitEvent(Kind::DeletePlayer, idc, 3000));
        const auto ev = p->Events();
        // A player that abandons its session is deleted by the others with this reason.
        EXPECT_EQ(ev[size_t(TProbe::Find(ev, Kind::DeletePlayer, idc))].Reason,
                  "closed its link without a goodbye");
    }
}

TEST_P(SessionTest, ACreatorThatDiesHandsTheSessionOn) {
    TProbe a, b, c;
    ThreePlayers(a, b, c);
    const uint32_t idb = b.Session->LocalId();
    a.Session->Abandon();
    ASSERT_TRUE(b.WaitEvent(Kind::HostChanged, idb, 3000));
    ASSERT_TRUE(c.WaitEvent(Kind::HostChanged, idb, 3000));
    auto conn = Connection("");
    std::vector<TSessionInfo> found;
    for (int i = 0; i < 20 && found.empty(); ++i)
        found = conn.EnumSessions(kApp);
    ASSERT_EQ(found.size(), 1u);
    // A fresh connection's peek lists the survivors in join order; Alpha no longer appears.
    EXPECT_EQ(conn.PeekPlayers(kApp, found[0].Instance),
              (std::vector<std::string>{"Beta", "Gamma"}));
}

// The last player leaves a session it came to host, after its creator left or died: the
// session is gone for a searcher at once, and a new one opens on the same ports.
TEST_P(SessionTest, TheLastPlayerLeavingFreesThePortsAtOnce) {
    // The first of two free ports becomes the range joiners listen on.
    const uint16_t players = FreePorts(2);
    options.PlayerPortFirst = players;
    options.PlayerPortCount = 2;
    for (const bool creatorDies : {false, true}) {
        SCOPED_TRACE(creatorDies ? "creator dies" : "creator leaves");
        TProbe a, b;
        Create(a, "Alpha");
        Join(b, "Beta", a.Session->Instance());
        // Beta takes the first port of the range.
        ASSERT_EQ(b.Session->ListenPort(), players);
        ASSERT_TRUE(a.WaitCount(Kind::AddPlayer, 1));
        if (creatorDies)
            a.Session->Abandon();
        else
            a.Session->Close();
        ASSERT_TRUE(b.WaitEvent(Kind::HostChanged, b.Session->LocalId(), 3000));
        ASSERT_EQ(Connection().EnumSessions(kApp).size(), 1u); // Beta answers for it now
        b.Session->Close();

        // Neither search, by loopback address or with an empty host, may still find the ended
        // session.
        for (const std::string host : {"127.0.0.1", ""})
            EXPECT_TRUE(Connection(host).EnumSessions(kApp).empty()) << "host '" << host << "'";
        TProbe c, d;
        // A new session must open on the same session port, and its joiner must get the first
        // player port again, showing that Beta released both.
        ASSERT_NO_THROW(Create(c, "Gamma"));
        ASSERT_NO_THROW(Join(d, "Delta", c.Session->Instance()));
        EXPECT_EQ(d.Session->ListenPort(), players);
        const auto found = Connection("").EnumSessions(kApp);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].Instance, c.Session->Instance());
        // Closing both leaves the ports free for the next pass of the loop.
        c.Session->Close();
        d.Session->Close();
    }
}

TEST_P(SessionTest, ASilentPlayerIsDroppedByHeartbeatAndLosesTheSession) {
    TProbe a, b, c;
    // Alpha and Beta drop a peer after 1.5 s. Gamma is then given a heartbeat far beyond the test
    // and a long timeout, so only Gamma falls silent and Gamma times no one out.
    options.TimeoutMs = 1500;
    Create(a, "Alpha");
    Join(b, "Beta", a.Session->Instance());
    options.HeartbeatMs = 1000000; // Gamma never sends a heartbeat
    options.TimeoutMs = 100000;
    const auto start = std::chrono::steady_clock::now();
    Join(c, "Gamma", a.Session->Instance());
    const uint32_t idc = c.Session->LocalId();
    // The first to notice drops Gamma, which then closes its other link.
    std::set<std::string> reasons;
    for (TProbe* p : {&a, &b}) {
        ASSERT_TRUE(p->WaitEvent(Kind::DeletePlayer, idc, 5000));
        const auto ev = p->Events();
        reasons.insert(ev[size_t(TProbe::Find(ev, Kind::DeletePlayer, idc))].Reason);
    }
    // At least one of Alpha and Beta dropped Gamma for silence; the other may report the link
    // close that followed.
    EXPECT_TRUE(reasons.count("fell silent"));
    // Not before Alpha and Beta's 1.5 s timeout has run.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    ASSERT_TRUE(c.WaitCount(Kind::SessionLost, 1));
    // The pause lets any duplicate arrive: Gamma must lose the session once, and Alpha must delete
    // exactly one player.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(c.Count(Kind::SessionLost), 1u);
    EXPECT_EQ(a.Count(Kind::DeletePlayer), 1u);
}

TEST_P(SessionTest, APlayerHearingNoOneLosesTheSession) {
    TProbe a, b, c;
    // Alpha and Beta neither heartbeat nor time out within the test. Gamma, joining with a 1 s
    // timeout, alone notices silence and declares itself cut off.
    options.HeartbeatMs = 1000000; // Alpha and Beta stay quiet and patient
    options.TimeoutMs = 100000;
    Create(a, "Alpha");
    Join(b, "Beta", a.Session->Instance());
    options.HeartbeatMs = 100;
    options.TimeoutMs = 1000;
    Join(c, "Gamma", a.Session->Instance());
    // Gamma counts as a full member only once Beta knows of it.
    ASSERT_TRUE(b.WaitEvent(Kind::AddPlayer, c.Session->LocalId()));
    ASSERT_TRUE(c.WaitCount(Kind::SessionLost, 1, 5000));
    const auto ev = c.Events();
    ASSERT_EQ(ev.size(), 1u); // no one deleted first
    EXPECT_EQ(ev[0].Reason, "cut off from the other players");
    // Alpha still deletes Gamma after it has gone.
    ASSERT_TRUE(a.WaitEvent(Kind::DeletePlayer, c.Session->LocalId()));
}

TEST_P(SessionTest, AKickedPlayerLosesTheSessionAndTheOthersDeleteIt) {
    TProbe a, b, c;
    ThreePlayers(a, b, c);
    const uint32_t idc = c.Session->LocalId();
    // The host cannot kick itself.
    EXPECT_FALSE(a.Session->DestroyPlayer(a.Session->LocalId()));
    ASSERT_TRUE(a.Session->DestroyPlayer(idc));
    for (TProbe* p : {&a, &b})
        ASSERT_TRUE(p->WaitEvent(Kind::DeletePlayer, idc));
    ASSERT_TRUE(c.WaitCount(Kind::SessionLost, 1));
    // The pause lets any duplicate arrive. Gamma must lose the session only once and record no
    // deletions of others on the way out, and Beta must delete only Gamma.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(c.Count(Kind::SessionLost), 1u);
    EXPECT_EQ(c.Count(Kind::DeletePlayer), 0u);
    EXPECT_EQ(b.Count(Kind::DeletePlayer), 1u);
    const auto m = Numbered(1);
    // A kicked session refuses to send, and the host refuses to send to the kicked id.
    EXPECT_FALSE(c.Session->Send(0, m.data(), m.size()));
    EXPECT_FALSE(a.Session->Send(idc, m.data(), m.size()));
}

TEST_P(SessionTest, ASessionMayBeEndedFromItsOwnCallback) {
    TProbe a;
    Create(a, "Alpha");
    std::unique_ptr<TSession> b;
    std::mutex lock;
    std::condition_variable done;
    bool ended = false;
    b = Connection().Join(kApp, a.Session->Instance(), "Beta", [&](const TSessionEvent& e) {
        if (e.Kind != Kind::SessionLost) return;
        std::lock_guard g(lock);
        b.reset(); // closes and frees the session on its own delivery thread
        ended = true;
        done.notify_all();
    });
    ASSERT_TRUE(a.WaitCount(Kind::AddPlayer, 1));
    // Holding the lock across the kick keeps the callback from resetting b until wait_for releases
    // the lock, so b->LocalId() is read while b is still alive.
    std::unique_lock l(lock);
    ASSERT_TRUE(a.Session->DestroyPlayer(b->LocalId()));
    ASSERT_TRUE(done.wait_for(l, std::chrono::seconds(5), [&] { return ended; }));
    // b is null, so the session was destroyed from within its own callback and the wait returned.
    EXPECT_EQ(b, nullptr);
}

TEST_P(SessionTest, SearchFindsOpenSessionsAndPeekListsPlayersUnseen) {
    TProbe a, b;
    Create(a, "Alpha");
    Join(b, "Beta", a.Session->Instance());
    ASSERT_TRUE(a.WaitCount(Kind::AddPlayer, 1));

    // Both search forms must find the session, and a peek must list the players by name in join
    // order.
    for (const std::string host : {"127.0.0.1", ""}) {
        auto conn = Connection(host);
        const auto found = conn.EnumSessions(kApp);
        ASSERT_EQ(found.size(), 1u) << "host '" << host << "'";
        EXPECT_EQ(found[0].Name, "Tavrion");
        EXPECT_EQ(found[0].Instance, a.Session->Instance());
        EXPECT_EQ(conn.PeekPlayers(kApp, found[0].Instance),
                  (std::vector<std::string>{"Alpha", "Beta"}));
    }
    // The same identifier with D1 changed names another application, whose search finds nothing.
    TGUID other = kApp;
    other.D1 = 1;
    EXPECT_TRUE(Connection().EnumSessions(other).empty());
    // A short pause lets any notice the peeks might cause arrive before counting.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Alpha's one event is Beta's arrival; the searches and peeks added nothing.
    EXPECT_EQ(a.Events().size(), 1u); // the peeks gave no notice
    EXPECT_EQ(b.Events().size(), 0u);
}

TEST_P(SessionTest, AFullSessionIsNotListedAndRefusesNewcomers) {
    TProbe a, b, c;
    // A limit of 2 means the session is full once Beta is in.
    Create(a, "Alpha", 2);
    auto conn = Connection();
    ASSERT_EQ(conn.EnumSessions(kApp).size(), 1u);
    Join(b, "Beta", a.Session->Instance());
    // A full session is no longer listed in searches.
    EXPECT_TRUE(Connection().EnumSessions(kApp).empty());
    try {
        // conn found the session while it had room, so the refusal here comes from the host at
        // join time.
        c.Session = conn.Join(kApp, a.Session->Instance(), "Gamma", c.Callback());
        FAIL() << "joined a full session";
    } catch (const ESessionError& e) {
        EXPECT_STREQ(e.what(), "The session is full");
    }
    TGUID unknown{};
    EXPECT_THROW(Connection().Join(kApp, unknown, "Gamma", c.Callback()), ESessionError);
}

TEST_P(SessionTest, ANewcomerSomePlayerCannotReachIsRemovedByEveryone) {
    // Players are timed out after 1.5 s in both cases.
    options.TimeoutMs = 1500;
    // A listener that never accepts: a link there comes up and hears nothing.
    const auto deaf = Network()->Listen(0);
    ASSERT_NE(deaf, nullptr);
    const struct {
        const char* Label;
        uint16_t To; // where Beta's links to anyone but the host go
    } cases[] = {{"refused", 1}, {"never answered", deaf->Port()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        TProbe a, b, n;
        Create(a, "Alpha");
        auto faulty = Faulty();
        // Beta's network reaches only the session port, so Beta joins through the host, but its
        // link to anyone else goes to ClosedPort.
        faulty->Reachable = {options.Port};
        faulty->ClosedPort = c.To;
        b.Session = TSessionConnection(faulty, "127.0.0.1", options)
                        .Join(kApp, a.Session->Instance(), "Beta", b.Callback());
        ASSERT_TRUE(a.WaitCount(Kind::AddPlayer, 1));
        Join(n, "Newcomer", a.Session->Instance());
        const uint32_t idn = n.Session->LocalId();
        // Alpha, as host, removes the newcomer with this reason; Beta and the newcomer itself
        // follow.
        ASSERT_TRUE(a.WaitEvent(Kind::DeletePlayer, idn));
        const auto ev = a.Events();
        EXPECT_EQ(ev[size_t(TProbe::Find(ev, Kind::DeletePlayer, idn))].Reason,
                  "cannot be reached by every player");
        ASSERT_TRUE(b.WaitEvent(Kind::DeletePlayer, idn));
        ASSERT_TRUE(n.WaitCount(Kind::SessionLost, 1));
        EXPECT_EQ(n.Events().back().Reason, "cannot be reached by every player");

        // The two left agree on who is in the session and go on talking.
        const auto m = Numbered(5);
        ASSERT_TRUE(b.Session->Send(0, m.data(), m.size()));
        ASSERT_TRUE(a.Session->Send(0, m.data(), m.size()));
        ASSERT_TRUE(a.WaitMessages(b.Session->LocalId(), 1));
        ASSERT_TRUE(b.WaitMessages(a.Session->LocalId(), 1));
        EXPECT_FALSE(a.Session->Send(idn, m.data(), m.size()));
        EXPECT_FALSE(b.Session->Send(idn, m.data(), m.size()));
        // Each deleted only the newcomer; Beta was never removed.
        EXPECT_EQ(a.Count(Kind::DeletePlayer), 1u);
        EXPECT_EQ(b.Count(Kind::DeletePlayer), 1u);
    }
}

TEST_P(SessionTest, ANewcomerHearsEverythingSentToAllOnceItsArrivalIsKnown) {
    // Heartbeats slower than the wait below: nothing but the message itself may wake a link.
    options.HeartbeatMs = 60000;
    options.TimeoutMs = 120000;
    // Alpha and Beta send to all at the moment they hear of a newcomer, naming it.
    auto greeter = [](TProbe& p) {
        // Wraps the probe's recorder. The greeting is the newcomer's id, so the newcomer can check
        // that each greeting names it.
        return [&p, record = p.Callback()](const TSessionEvent& e) {
            record(e);
            if (e.Kind == Kind::AddPlayer) {
                const auto m = Numbered(e.Player);
                p.Session->Send(0, m.data(), m.size());
            }
        };
    };
    TProbe a, b;
    a.Session = Connection().Create(kApp, "Tavrion", 20, "Alpha", greeter(a));
    b.Session = Connection().Join(kApp, a.Session->Instance(), "Beta", greeter(b));
    // Alpha's greeting of Beta has gone out: a newcomer admitted before it would hear it too.
    ASSERT_TRUE(b.WaitMessages(a.Session->LocalId(), 1));
    // Thirty rounds repeat the race between admission and the greetings.
    for (int i = 0; i < 30; ++i) {
        TProbe n;
        Join(n, "Newcomer", a.Session->Instance());
        const uint32_t id = n.Session->LocalId();
        const auto greeting = Numbered(id);
        for (TProbe* p : {&a, &b}) {
            // Each newcomer must receive both greetings, sent to all at the moment its arrival was
            // announced.
            ASSERT_TRUE(n.WaitMessages(p->Session->LocalId(), 1, 15000))
                << "join " << i << " missed " << (p == &a ? "Alpha" : "Beta");
            EXPECT_EQ(n.MessagesFrom(p->Session->LocalId()).at(0), greeting);
        }
        n.Session->Close();
        // Waiting for Beta to see the departure means every round starts with only Alpha and Beta.
        ASSERT_TRUE(b.WaitEvent(Kind::DeletePlayer, id));
    }
}

TEST_P(SessionTest, AnyPlayerAnswersASearchWithWhereTheHostIs) {
    TProbe a, b, c;
    Create(a, "Alpha");
    // On one machine only one player can answer at the session port: Beta answers at one
    // of its own.
    const uint16_t betaPort = FreePort();
    auto faulty = Faulty();
    // Beta's answering at the session port is moved to betaPort.
    faulty->AnswerAt = {{options.Port, betaPort}};
    b.Session = TSessionConnection(faulty, "127.0.0.1", options)
                    .Join(kApp, a.Session->Instance(), "Beta", b.Callback());
    // From here on, searches go to betaPort, where only Beta answers, so any result shows that a
    // player other than the host answered.
    options.Port = betaPort;
    auto conn = Connection();
    // Beta starts answering once its session runs.
    std::vector<TSessionInfo> found;
    // Up to 100 tries with 20 ms pauses, about two seconds, for Beta to start answering.
    for (int i = 0; i < 100 && found.empty(); ++i) {
        found = conn.EnumSessions(kApp);
        if (found.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Instance, a.Session->Instance());
    EXPECT_EQ(conn.PeekPlayers(kApp, found[0].Instance),
              (std::vector<std::string>{"Alpha", "Beta"}));
    // Joining with what Beta reported still reaches Alpha, which stays host.
    c.Session = conn.Join(kApp, found[0].Instance, "Gamma", c.Callback());
    ASSERT_TRUE(a.WaitEvent(Kind::AddPlayer, c.Session->LocalId()));
    EXPECT_TRUE(a.Session->IsHost());
    EXPECT_FALSE(b.Session->IsHost());
}

TEST_P(SessionTest, JoinersListenOnTheFirstFreePortOfTheirRange) {
    TProbe a, b, c, d;
    Create(a, "Alpha");
    const uint16_t first = FreePorts(3);
    options.PlayerPortFirst = first;
    options.PlayerPortCount = 3;
    // Holding the first port of the range makes Beta skip to the next one and Gamma to the last.
    const auto held = Network()->Listen(first);
    ASSERT_NE(held, nullptr);
    Join(b, "Beta", a.Session->Instance());
    Join(c, "Gamma", a.Session->Instance());
    EXPECT_EQ(b.Session->ListenPort(), first + 1);
    EXPECT_EQ(c.Session->ListenPort(), first + 2);
    // With all three ports taken, a fourth join throws an error naming the range.
    try {
        Join(d, "Delta", a.Session->Instance());
        FAIL() << "joined with every port of the range taken";
    } catch (const ESessionError& e) {
        EXPECT_EQ(e.Message, "No port of " + std::to_string(first) + "-" +
                                 std::to_string(first + 2) + " is free for players");
    }
    // The joiners are linked through those ports.
    const auto m = Numbered(3);
    ASSERT_TRUE(a.WaitCount(Kind::AddPlayer, 2));
    ASSERT_TRUE(b.WaitEvent(Kind::AddPlayer, c.Session->LocalId()));
    ASSERT_TRUE(b.Session->Send(c.Session->LocalId(), m.data(), m.size()));
    ASSERT_TRUE(c.WaitMessages(b.Session->LocalId(), 1));
}

TEST_P(SessionTest, TwentyPlayersAgreeAndHearEachOther) {
    constexpr size_t kPlayers = 20;
    std::vector<TProbe> p(kPlayers);
    // A limit of kPlayers means the session is exactly full once all twenty are in.
    Create(p[0], "P0", kPlayers);
    for (size_t i = 1; i < kPlayers; ++i)
        Join(p[i], "P" + std::to_string(i), p[0].Session->Instance());
    std::set<uint32_t> ids;
    for (auto& probe : p)
        ids.insert(probe.Session->LocalId());
    ASSERT_EQ(ids.size(), kPlayers);
    for (size_t i = 0; i < kPlayers; ++i) {
        // Player i joined with i players present, so it hears of the kPlayers-1-i who came after:
        // P0 waits for 19 notices, P19 for none.
        ASSERT_TRUE(p[i].WaitCount(Kind::AddPlayer, kPlayers - 1 - i)) << i;
        // What each one holds: those present at its entry and those who came after.
        std::set<uint32_t> known;
        for (const auto& e : p[i].Session->PlayersAtEntry())
            known.insert(e.Id);
        for (const auto& e : p[i].Events())
            known.insert(e.Player);
        EXPECT_EQ(known, ids) << i;
    }
    for (auto& probe : p) {
        const auto m = Numbered(probe.Session->LocalId());
        ASSERT_TRUE(probe.Session->Send(0, m.data(), m.size()));
    }
    // Each player expects one message from every other, 19 in all.
    for (size_t i = 0; i < kPlayers; ++i)
        ASSERT_TRUE(p[i].WaitCount(Kind::Message, kPlayers - 1, 15000)) << i;
    for (auto& probe : p) {
        for (uint32_t from : ids) {
            if (from == probe.Session->LocalId()) continue;
            EXPECT_EQ(probe.MessagesFrom(from), std::vector<std::vector<uint8_t>>{Numbered(from)});
        }
    }
    TProbe late;
    // A twenty-first player is refused because the session is full.
    EXPECT_THROW(Join(late, "Late", p[0].Session->Instance()), ESessionError);
}

// Names the instances Tcp and InProcess after Label; the indexes follow the order of
// SessionProviders().
INSTANTIATE_TEST_SUITE_P(Providers, SessionTest,
                         ::testing::Values(TProviderCase{"Tcp", 0}, TProviderCase{"InProcess", 1}),
                         [](const auto& info) { return std::string(info.param.Label); });

// Switches the in-process provider off and on. With it off, the list must hold TCP/IP alone and a
// connection by its identifier must throw. Each change is undone before the next check, so the
// test ends with both providers offered.
TEST(SessionProviders, OfferTcpIpAndTheInProcessOneOnlyWhenAsked) {
    // Read while both providers are offered, so index 1 exists.
    const TGUID inProcess = SessionProviders().at(1).Guid;
    OfferInProcessProvider(false);
    const auto players = SessionProviders();
    OfferInProcessProvider(true);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_NE(players[0].Name.find("TCP/IP"), std::string::npos);
    ASSERT_EQ(SessionProviders().size(), 2u);
    EXPECT_NE(players[0].Guid, inProcess);
    OfferInProcessProvider(false);
    EXPECT_THROW(TSessionConnection(inProcess, ""), ESessionError);
    OfferInProcessProvider(true);
    try {
        TSessionConnection(TGUID{}, "");
        FAIL() << "an unknown provider was accepted";
    } catch (const ESessionError& e) {
        EXPECT_STREQ(e.what(), "Provider not found");
    }
}

} // namespace
