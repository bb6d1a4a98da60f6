/*
 * Tests the networked session component on each transport provider, run once for TCP (index 0) and
 * once for in-process (index 1). Each test builds TNetProbe peers on a fresh port, creates or
 * joins a session, and pumps the window thread's posted calls until the expected log lines appear.
 * The tests cover player lists and arrivals, messages to one, to all and to oneself, reopening,
 * departures and removal, host succession, error texts, failing handlers, sliced delivery of
 * floods, and dropping what was handed over for a closed session. A last test, not parameterised,
 * checks port-range parsing and small helpers.
 */
#include "NetProbe.h"

#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using namespace net_test;
using session_test::FreePort;

namespace {

using Lines = std::vector<std::string>;

// Label names the instantiation in test output; Index picks the entry of SessionProviders() that
// the probes and JoinAsTransport use.
struct TProviderCase {
    const char* Label;
    size_t Index;
};

class NetPlayTest : public ::testing::TestWithParam<TProviderCase> {
  protected:
    // Each fixture takes a free port so that successive sessions do not collide; the short
    // heartbeat and session search keep the waits of a test brief.
    NetPlayTest() {
        options.Port = FreePort();
        options.HeartbeatMs = 100;
        options.TimeoutMs = 5000;
        options.SearchMs = 300;
    }
    // Each call builds a new probe that copies the fixture's current options, so probes made after
    // a test changes options.Port use the new port.
    std::unique_ptr<TNetProbe> Probe() {
        return std::make_unique<TNetProbe>(GetParam().Index, options);
    }
    // Alpha creates, Beta joins, and Alpha has heard of Beta.
    void TwoPlayers(TNetProbe& a, TNetProbe& b) {
        a.Create("Alpha");
        b.Join("Beta");
        ASSERT_TRUE(a.WaitFor("add Beta"));
    }

    // Joins Alpha's session as Beta, a player of the transport itself.
    void JoinAsTransport(session_test::TProbe& b, TNetProbe& a) {
        // The peer joins through a bare TSessionConnection of the same provider rather than a
        // TNetPlay, so it can send from its own thread; the enumeration must find exactly the one
        // session Alpha created.
        TSessionConnection conn(SessionProviders().at(GetParam().Index).Guid, "127.0.0.1", options);
        const auto found = conn.EnumSessions(session_test::kApp);
        ASSERT_EQ(found.size(), 1u);
        b.Session = conn.Join(session_test::kApp, found[0].Instance, "Beta", b.Callback());
        ASSERT_TRUE(a.WaitFor("add Beta"));
    }

    TSessionOptions options;
};

TEST_P(NetPlayTest, CreateAndJoinListThePlayersAndTellOfArrivals) {
    auto a = Probe(), b = Probe();
    a->Create("Alpha");
    // Open2 reports the open and the local player's arrival before it returns, so the log is
    // complete without pumping.
    EXPECT_EQ(a->Log, (Lines{"open", "add Alpha"}));
    EXPECT_TRUE(a->NetPlay->Opened());
    EXPECT_TRUE(a->NetPlay->IsHost());
    EXPECT_EQ(a->NetPlay->SessionName(), "Tavrion");
    EXPECT_EQ(a->NetPlay->Players().Count(), 1);
    EXPECT_FALSE(a->NetPlay->LocalPlayer()->RemotePlayer);

    b->Join("Beta");
    EXPECT_EQ(b->Log, (Lines{"open", "add Beta"})); // those present get no arrival
    EXPECT_FALSE(b->NetPlay->IsHost());
    // The joiner lists itself first, then the players already present.
    ASSERT_EQ(b->NetPlay->Players().Count(), 2);
    EXPECT_EQ(b->NetPlay->Players().GetPlayer(0)->Name, "Beta");
    EXPECT_EQ(b->NetPlay->Players().GetPlayer(1)->Name, "Alpha");
    EXPECT_TRUE(b->NetPlay->Players().GetPlayer(1)->RemotePlayer);
    EXPECT_EQ(b->NetPlay->Players().Find(a->Id())->Name, "Alpha");
    // An unknown ID gives -1 here, while Find raises for it, as the failure test shows.
    EXPECT_EQ(b->NetPlay->Players().IndexOf(12345), -1);

    // Alpha hears of Beta only through posted calls, so it must be pumped.
    ASSERT_TRUE(a->WaitFor("add Beta"));
    EXPECT_EQ(a->NetPlay->Players().Find(b->Id())->Name, "Beta");
    EXPECT_FALSE(a->OffThread || b->OffThread);
    // Only the TCP provider reports an address for a remote player; the in-process one reports
    // none.
    EXPECT_EQ(b->NetPlay->PlayerAddresses(a->Id()), GetParam().Index == 0
                                                        ? std::vector<std::string>{"127.0.0.1"}
                                                        : std::vector<std::string>{});
}

TEST_P(NetPlayTest, MessagesGoToOneToAllAndToOneself) {
    auto a = Probe(), b = Probe(), c = Probe();
    TwoPlayers(*a, *b);
    c->Join("Gamma");
    ASSERT_TRUE(b->WaitFor("add Gamma"));
    ASSERT_TRUE(a->WaitFor("add Gamma"));

    // Block puts the type in the first four bytes; all is a 40-byte message of type 2.
    const auto one = Block(1), all = Block(2, 40), self = Block(3);
    a->NetPlay->SendMessage(b->Id(), one.data(), int(one.size()));
    // Player ID 0 sends to every other player: Alpha's own Messages end up holding only self.
    a->NetPlay->SendMessage(0, all.data(), int(all.size()));
    // A send to oneself is handled before SendMessage returns.
    a->NetPlay->SendMessage(a->Id(), self.data(), int(self.size()));
    EXPECT_EQ(a->Messages, std::vector<std::vector<uint8_t>>{self});
    EXPECT_EQ(a->Log.back(), "message Alpha");

    ASSERT_TRUE(b->WaitFor("message Alpha", 2));
    ASSERT_TRUE(c->WaitFor("message Alpha", 1));
    EXPECT_EQ(b->Messages, (std::vector<std::vector<uint8_t>>{one, all}));
    EXPECT_EQ(c->Messages, std::vector<std::vector<uint8_t>>{all});
    EXPECT_EQ(NetPlayMessageType(all.data()), 2u);

    try {
        // Three bytes cannot hold the four-byte type, so the send raises.
        a->NetPlay->SendMessage(0, one.data(), 3);
        FAIL() << "a 3-byte message was sent";
    } catch (const ENetPlayError& e) {
        EXPECT_EQ(e.Message, "The message form is illegal");
    }
    const uint32_t alpha = a->Id();
    a->NetPlay->Close();
    a->NetPlay->SendMessage(alpha, one.data(), 3); // closed: nothing happens, nothing raised
    EXPECT_FALSE(a->OffThread || b->OffThread || c->OffThread);
}

TEST_P(NetPlayTest, Open2OnAnOpenSessionLeavesItForTheNewOne) {
    auto a = Probe();
    a->Create("Alpha");
    // Opening again closes the current session first, hence the close and second open in the log.
    a->NetPlay->Open2(true, "Second", "Alpha");
    EXPECT_EQ(a->Log, (Lines{"open", "add Alpha", "close", "open", "add Alpha"}));
    EXPECT_EQ(a->NetPlay->SessionName(), "Second");
    EXPECT_EQ(a->NetPlay->Players().Count(), 1);
    EXPECT_EQ(a->NetPlay->ProviderName(), a->Provider); // the connection stays
}

TEST_P(NetPlayTest, LeavingPlayersAreToldWhileStillListed) {
    auto a = Probe(), b = Probe();
    TwoPlayers(*a, *b);
    const uint32_t beta = b->Id();
    // Close tells the leaver before it returns; the others hear of it later.
    b->NetPlay->Close();
    EXPECT_EQ(b->Log.back(), "close");
    // The probe's delete handler adds " unlisted" when the player is already gone from the list,
    // so the exact line proves Beta was still listed when told.
    ASSERT_TRUE(a->WaitFor("delete Beta"));
    EXPECT_EQ(a->NetPlay->Players().IndexOf(beta), -1);
    EXPECT_EQ(a->NetPlay->Players().Count(), 1);

    // Closing again changes nothing and tells nothing.
    const size_t told = b->Log.size();
    b->NetPlay->Close();
    EXPECT_EQ(b->Log.size(), told);
    EXPECT_FALSE(b->NetPlay->Opened());
    EXPECT_EQ(b->NetPlay->Players().Count(), 0);
    EXPECT_EQ(b->NetPlay->LocalPlayer(), nullptr);
    EXPECT_EQ(b->NetPlay->ProviderName(), "");
}

TEST_P(NetPlayTest, ARemovedPlayerLosesTheSessionThenCloses) {
    auto a = Probe(), b = Probe();
    TwoPlayers(*a, *b);
    // The local player cannot be destroyed: false, and nothing changes.
    EXPECT_FALSE(a->NetPlay->DestroyPlayer(a->Id()));
    ASSERT_TRUE(a->NetPlay->DestroyPlayer(b->Id()));
    ASSERT_TRUE(b->WaitFor("close"));
    EXPECT_EQ(b->Log, (Lines{"open", "add Beta", "lost", "close"}));
    EXPECT_FALSE(b->NetPlay->Opened());
    ASSERT_TRUE(a->WaitFor("delete Beta"));
}

// Every player knows the host from the session, and who takes over from it; when the creator
// leaves, each hears of the next host after the creator's departure.
TEST_P(NetPlayTest, EveryPlayerKnowsWhoHostsAndHearsOfTheNextWhenTheCreatorLeaves) {
    auto a = Probe(), b = Probe(), c = Probe();
    TwoPlayers(*a, *b);
    c->Join("Gamma");
    ASSERT_TRUE(b->WaitFor("add Gamma"));
    ASSERT_TRUE(a->WaitFor("add Gamma"));
    // Every peer agrees: Alpha hosts, Beta comes after Alpha, and after Gamma, the last to join,
    // comes Alpha again.
    for (TNetProbe* p : {a.get(), b.get(), c.get()}) {
        EXPECT_EQ(p->NetPlay->HostId(), a->Id());
        EXPECT_EQ(p->NetPlay->HostAfter(a->Id()), b->Id());
        EXPECT_EQ(p->NetPlay->HostAfter(c->Id()), a->Id());
    }
    EXPECT_TRUE(a->NetPlay->IsHost());
    const uint32_t alpha = a->Id();
    a->NetPlay->Close();
    // A closed component reports host 0.
    EXPECT_EQ(a->NetPlay->HostId(), 0u);
    for (TNetProbe* p : {b.get(), c.get()}) {
        ASSERT_TRUE(p->WaitFor("delete Alpha"));
        // The new host can become known after the delete event, so the wait goes on until HostId
        // changes.
        ASSERT_TRUE(PumpUntil([&] { return p->NetPlay->HostId() == b->Id(); }));
        EXPECT_EQ(p->NetPlay->HostAfter(alpha), b->Id());
    }
    EXPECT_TRUE(b->NetPlay->IsHost());
    EXPECT_FALSE(c->NetPlay->IsHost());
}

TEST_P(NetPlayTest, FailuresRaiseTheirTextsAndLeaveTheComponentClosed) {
    auto a = Probe(), b = Probe();
    a->Create("Alpha");
    // The action must raise ENetPlayError with exactly this text; if nothing is raised, the
    // failure is recorded and the test goes on.
    const auto expect = [](const std::function<void()>& action, const std::string& text) {
        try {
            action();
            ADD_FAILURE() << "no failure for: " << text;
        } catch (const ENetPlayError& e) {
            EXPECT_EQ(e.Message, text);
        }
    };
    TNetPlay& n = *b->NetPlay;
    // b has no provider yet, so Open2 fails.
    expect([&] { n.Open2(true, "S", "P"); }, "TNetPlay component is not connected now.");
    expect([&] { n.SetProviderName("Carrier pigeon"); }, "Provider 'Carrier pigeon' not found");
    EXPECT_EQ(n.ProviderName(), "");
    // The provider is set again before each Open2 because a failed Open2 closes the component and
    // clears it.
    n.SetProviderName(b->Provider);
    expect([&] { n.Open2(true, "", "P"); }, "Session name is not specified");
    n.SetProviderName(b->Provider);
    expect([&] { n.Open2(true, "S", ""); }, "Player name is not specified");
    n.SetProviderName(b->Provider);
    expect([&] { n.Open2(false, "Nope", "P"); }, "Session 'Nope' not found");
    EXPECT_EQ(n.ProviderName(), ""); // a failed Open2 closes
    n.SetProviderName(b->Provider);
    // Alpha's session already holds the fixture's port, so creating a second one there fails.
    expect([&] { n.Open2(true, "Second", "P"); }, "Session Second cannot be opened"); // port taken
    expect([&] { n.Players().Find(999); }, "The player of specified ID is not found");
    expect([&] { n.SetGUID("{not a guid}"); }, "'{not a guid}' is not a valid GUID value");
    EXPECT_EQ(n.GUID(), kAppGuid);
    n.SetGUID("");
    EXPECT_EQ(n.GUID(), "{00000000-0000-0000-0000-000000000000}");
    EXPECT_EQ(b->Log, Lines{});
    // A provider listed once and withdrawn since.
    n.GetProviders();
    OfferInProcessProvider(false);
    expect([&] { n.SetProviderName("In-process connection"); },
           "In-process connection cannot be initialized");
    // Offered again so later steps and tests can use it.
    OfferInProcessProvider(true);
    // Only TCP resolves a host name; a name under .invalid makes the session list fail.
    if (GetParam().Index == 0) {
        n.SetGUID(kAppGuid);
        n.TCPIPSetting.HostName = "no-such-host.invalid";
        n.SetProviderName(b->Provider);
        expect([&] { n.Open2(false, "Tavrion", "P"); }, "Session list cannot be acquired");
    }
    EXPECT_FALSE(n.Opened());
}

TEST_P(NetPlayTest, CloseInOnOpenEndsTheEntry) {
    auto a = Probe();
    // The handler replaces the probe's own: closing inside it stops Open2 before the local player
    // is added, so no "add Alpha" follows.
    a->NetPlay->OnOpen = [&](TObject*) {
        a->Note("open");
        a->NetPlay->Close();
    };
    a->Create("Alpha");
    EXPECT_EQ(a->Log, (Lines{"open", "close"}));
    EXPECT_FALSE(a->NetPlay->Opened());
    // The port is free again: the session was really left.
    auto b = Probe();
    b->Create("Beta");
    EXPECT_TRUE(b->NetPlay->Opened());
}

TEST_P(NetPlayTest, AFailingHandlerIsReportedAndTheOthersStillCome) {
    auto a = Probe(), b = Probe();
    TwoPlayers(*a, *b);
    std::vector<std::string> reports;
    // Exceptions thrown by event handlers are reported to Application->OnException; it is cleared
    // afterwards so that later tests are unaffected.
    Application->OnException = [&](TObject*, const std::exception& e) {
        reports.push_back(e.what());
    };
    a->NetPlay->OnMessage = [&](TObject*, TNetPlayPlayer*, const void* data, int) {
        const uint32_t type = NetPlayMessageType(data);
        a->Note("message " + std::to_string(type));
        if (type == 2) throw Exception("handler failed");
    };
    // Types 1, 2 and 3 in order; the handler throws on 2, yet 3 must still arrive.
    for (uint32_t t = 1; t <= 3; ++t) {
        const auto m = Block(t);
        b->NetPlay->SendMessage(0, m.data(), int(m.size()));
    }
    EXPECT_TRUE(a->WaitFor("message 3"));
    Application->OnException = nullptr;
    EXPECT_EQ(reports, Lines{"handler failed"});
    EXPECT_EQ(a->Log,
              (Lines{"open", "add Alpha", "add Beta", "message 1", "message 2", "message 3"}));
}

TEST_P(NetPlayTest, AFloodOfMessagesIsTakenInSlicesAndInOrder) {
    // Two hundred messages waiting, each a millisecond's work: one pump takes a slice of them,
    // and the rest come in later pumps, in their order, with the window thread free between.
    auto a = Probe(), b = Probe();
    TwoPlayers(*a, *b);
    constexpr int kMessages = 200;
    std::vector<int> order;
    a->NetPlay->OnMessage = [&](TObject*, TNetPlayPlayer*, const void* data, int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        int n = 0;
        // Bytes 4 to 7 carry the sequence number the sender wrote over Block's numbered bytes.
        std::memcpy(&n, static_cast<const uint8_t*>(data) + 4, sizeof n);
        order.push_back(n);
    };
    for (int i = 0; i < kMessages; ++i) {
        auto m = Block(1);
        std::memcpy(m.data() + 4, &i, sizeof i);
        b->NetPlay->SendMessage(0, m.data(), int(m.size()));
    }
    // Lets all 200 messages be posted before any pump.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    size_t most = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (order.size() < size_t(kMessages) && std::chrono::steady_clock::now() < deadline) {
        const size_t before = order.size();
        // Each pump lasts up to 5 ms; most keeps the largest count handled by a single pump.
        CheckSynchronize(5);
        most = std::max(most, order.size() - before);
    }
    ASSERT_EQ(order.size(), size_t(kMessages));
    // Each handler takes at least 1 ms, so a slice of N ms can take at most N + 1 messages: the
    // last one may start just before the slice ends.
    EXPECT_LE(most, size_t(CallSliceMs) + 1);
    for (int i = 0; i < kMessages; ++i)
        EXPECT_EQ(order[size_t(i)], i);
}

TEST_P(NetPlayTest, NothingOfAClosedSessionArrivesEvenWhenAlreadyHandedOver) {
    auto a = Probe();
    a->Create("Alpha");
    // A busy peer: a player of the transport itself, sending from a thread of its own.
    session_test::TProbe b;
    JoinAsTransport(b, *a);
    const uint32_t alpha = a->Id();
    std::atomic<bool> stop{false};
    // Up to 20000 messages of 64 bytes, type 7, go straight to Alpha's ID until stop is set.
    std::thread flood([&] {
        const auto m = Block(7, 64);
        for (int i = 0; i < 20000 && !stop; ++i)
            b.Session->Send(alpha, m.data(), m.size());
    });
    // Alpha closes in a handler while messages keep coming in and wait to be handled.
    int seen = 0;
    a->NetPlay->OnMessage = [&](TObject*, TNetPlayPlayer*, const void*, int) {
        // The first nine return at once; the tenth sleeps so that more pile up, then closes from
        // inside the handler.
        if (++seen < 10) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        a->NetPlay->Close();
    };
    EXPECT_TRUE(PumpUntil([&] { return seen >= 10; }));
    // And a new session at once (Beta now hosts the old one at its port), where Gamma gets
    // the id Beta had: what was handed over for the old one is dropped, not taken as Gamma's.
    a->Log.clear();
    // The new session needs a port of its own because Beta now hosts the old one at the previous
    // port.
    options.Port = FreePort();
    a->NetPlay->SessionOptions = options;
    auto c = Probe();
    try {
        a->Create("Alpha");
        c->Join("Gamma");
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_TRUE(a->WaitFor("add Gamma"));
    Pump(200);
    stop = true;
    flood.join();
    // Exactly 10: nothing queued for the old session reached the handler after the close.
    EXPECT_EQ(seen, 10);
    EXPECT_EQ(a->Log, (Lines{"open", "add Alpha", "add Gamma"}));
}

TEST_P(NetPlayTest, EventsOfAnOldSessionAreNotTakenForANewOne) {
    auto a = Probe();
    a->Create("Alpha");
    session_test::TProbe b;
    JoinAsTransport(b, *a);
    // Kept to check that Gamma gets this same ID in the new session.
    const uint32_t beta = b.Session->LocalId();
    // Beta speaks and leaves; the news is handed over, and Alpha closes before taking it.
    const auto m = Block(9);
    b.Session->Send(0, m.data(), m.size());
    b.Session->Close();
    // Gives the message and the departure time to be posted to Alpha, which does not pump before
    // closing.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    a->NetPlay->Close();

    // Alpha joins another session where Gamma has the id Beta had.
    options.Port = FreePort();
    auto h = Probe(), c = Probe();
    h->Create("Host");
    c->Join("Gamma");
    // The test only means something when the ID is reused.
    ASSERT_EQ(c->Id(), beta);
    ASSERT_TRUE(h->WaitFor("add Gamma"));
    a->Log.clear();
    a->NetPlay->SessionOptions = options;
    a->Join("Alpha");
    Pump(200);
    // Neither Beta's departure nor its message was taken as Gamma's.
    EXPECT_EQ(a->Log, (Lines{"open", "add Alpha"}));
    EXPECT_TRUE(a->Messages.empty());
}

// Each test runs twice, named by Label, with Index 0 for TCP and 1 for in-process, as the address
// and host-name checks assume.
INSTANTIATE_TEST_SUITE_P(Providers, NetPlayTest,
                         ::testing::Values(TProviderCase{"Tcp", 0}, TProviderCase{"InProcess", 1}),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST(NetPlayHelpers, GamePortsAndSmallFunctions) {
    // Text is the range; Port, First and Count are the expected results. A valid "A-B" gives Port
    // A, first player port A+1 and count B-A, as "47650-47670" gives 47650, 47651 and 20; any
    // other text keeps the values 1, 2 and 3.
    const struct {
        const char* Text;
        uint16_t Port, First, Count;
    } cases[] = {
        {"47650-47670", 47650, 47651, 20},
        {" 5000 - 5002 ", 5000, 5001, 2},
        {"5000-5000", 1, 2, 3}, // one port only: kept as they were
        {"5000", 1, 2, 3},
        {"5000-70000", 1, 2, 3},
        {"0-10", 1, 2, 3},
        {"5000-5010x", 1, 2, 3},
        {"abc", 1, 2, 3},
    };
    for (const auto& c : cases) {
        TSessionOptions o;
        // Values no case expects, so a change made by a rejected text shows.
        o.Port = 1, o.PlayerPortFirst = 2, o.PlayerPortCount = 3;
        ApplyGamePorts(c.Text, o);
        EXPECT_EQ(o.Port, c.Port) << c.Text;
        EXPECT_EQ(o.PlayerPortFirst, c.First) << c.Text;
        EXPECT_EQ(o.PlayerPortCount, c.Count) << c.Text;
    }
    EXPECT_EQ(TNetPlay(nullptr).SessionOptions.Port, 47650); // no INI: the defaults

    EXPECT_EQ(MaxOfTwo(-3, -7), -3);
    EXPECT_EQ(MaxOfTwo(5, 9), 9);
    // Both corners count as inside: (30,40) is inside, while (31,40) and (10,19) fall just
    // outside.
    const TRect r{10, 20, 30, 40};
    EXPECT_TRUE(IsPointInRect({10, 20}, r));
    EXPECT_TRUE(IsPointInRect({30, 40}, r));
    EXPECT_FALSE(IsPointInRect({31, 40}, r));
    EXPECT_FALSE(IsPointInRect({10, 19}, r));
}

} // namespace
