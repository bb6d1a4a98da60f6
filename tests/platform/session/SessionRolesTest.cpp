// Who may remove whom: a player who has joined a session and speaks its frames by hand (a
// stranger, not the game) against players of the transport, over TCP/IP on loopback.
#include "SessionProbe.h"

#include "platform/session/SessionCore.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstring>
#include <thread>

using namespace session_test;
using session_core::Encoded;
using Kind = TSessionEventKind;

namespace {

using Clock = std::chrono::steady_clock;

// A TCP link to the port on loopback; -1 when it does not come up.
int Connect(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// One link of the hand-made player, its frames read as they come.
struct TRawLink {
    int Fd = -1;
    uint32_t Player = 0; // the player at the far end, once known
    TFrameReader Reader;
    std::vector<TFrame> Frames; // everything it has received
};

// A joined player made by hand: it joins through the host, listens for the links of the
// players older than it, opens links to the newcomers (when it chooses to), sends any frame
// on any link, answers the host's questions about links as it is told, and keeps its links
// alive with heartbeats while Pump runs.
class TRawPlayer {
  public:
    // Whom it says it hears when the host asks; null: it does not answer.
    std::function<std::vector<uint32_t>()> Answer;
    // Whether it opens its link to a newcomer the host announces.
    std::function<bool(uint32_t)> LinksTo = [](uint32_t) { return true; };

    explicit TRawPlayer(uint16_t sessionPort) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listener_, 8);
        socklen_t len = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        listenPort_ = ntohs(a.sin_port);
        host_.Fd = Connect(sessionPort);
    }
    ~TRawPlayer() {
        for (TRawLink* l : All())
            if (l->Fd >= 0) close(l->Fd);
        close(listener_);
    }

    uint32_t Join(const TGUID& instance, const std::string& name) {
        instance_ = instance;
        TFrame join;
        join.Kind = TFrameKind::Join;
        join.Application = kApp;
        join.Instance = instance;
        join.Port = listenPort_;
        join.Name = name;
        Write(host_, Encoded(join));
        if (!PumpUntil([&] { return !host_.Frames.empty(); }, 3000)) return 0;
        const TFrame& accept = host_.Frames.front();
        if (accept.Kind != TFrameKind::Accept) return 0;
        host_.Player = accept.HostId;
        id_ = accept.Id;
        return id_;
    }
    uint32_t Id() const { return id_; }

    // Sends a frame on the link to the host, or to the player given.
    void Send(const TFrame& f, uint32_t to = 0) {
        for (TRawLink* l : All())
            if (l->Fd >= 0 && (to == 0 ? l == &host_ : l->Player == to))
                return Write(*l, Encoded(f));
        ADD_FAILURE() << "no link to " << to;
    }
    // Whether a link to that player is up.
    bool Linked(uint32_t player) {
        for (TRawLink* l : All())
            if (l->Fd >= 0 && l->Player == player) return true;
        return false;
    }
    // The frames of one kind the host has sent.
    size_t FromHost(TFrameKind kind) const {
        size_t n = 0;
        for (const TFrame& f : host_.Frames)
            n += f.Kind == kind;
        return n;
    }

    // Reads, answers and keeps the links alive until pred holds; false after ms.
    bool PumpUntil(const std::function<bool()>& pred, int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!pred()) {
            if (Clock::now() >= end) return false;
            Step();
        }
        return true;
    }
    void Pump(int ms) {
        PumpUntil([] { return false; }, ms);
    }

  private:
    void Write(TRawLink& l, const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(send(l.Fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    std::vector<TRawLink*> All() {
        std::vector<TRawLink*> all = {&host_};
        for (auto& l : links_)
            all.push_back(l.get());
        return all;
    }

    void Step() {
        std::vector<pollfd> fds = {{listener_, POLLIN, 0}};
        std::vector<TRawLink*> links;
        for (TRawLink* l : All())
            if (l->Fd >= 0) {
                fds.push_back({l->Fd, POLLIN, 0});
                links.push_back(l);
            }
        poll(fds.data(), fds.size(), 20);
        if (fds[0].revents & POLLIN) {
            links_.push_back(std::make_unique<TRawLink>());
            links_.back()->Fd = accept(listener_, nullptr, nullptr);
        }
        for (size_t i = 0; i < links.size(); ++i)
            if (fds[i + 1].revents) Read(*links[i]);
        if (Clock::now() - beat_ > std::chrono::milliseconds(200)) {
            beat_ = Clock::now();
            TFrame beat;
            beat.Kind = TFrameKind::Heartbeat;
            if (id_ != 0)
                for (TRawLink* l : All())
                    if (l->Fd >= 0 && l->Player != 0) Write(*l, Encoded(beat));
        }
    }

    void Read(TRawLink& l) {
        uint8_t buf[65536];
        const ssize_t n = recv(l.Fd, buf, sizeof buf, 0);
        if (n <= 0) {
            close(l.Fd);
            l.Fd = -1;
            return;
        }
        l.Reader.Feed(buf, size_t(n));
        std::vector<uint8_t> body;
        while (l.Reader.Next(body)) {
            TFrame f;
            std::string error;
            if (!DecodeFrame(body.data(), body.size(), f, error)) continue;
            l.Frames.push_back(f);
            if (f.Kind == TFrameKind::Hello) l.Player = f.Id;
            if (&l == &host_) FromTheHost(f);
        }
    }

    void FromTheHost(const TFrame& f) {
        if (f.Kind == TFrameKind::PlayerAdded && LinksTo(f.Players[0].Id)) {
            links_.push_back(std::make_unique<TRawLink>());
            TRawLink& l = *links_.back();
            l.Fd = Connect(f.Players[0].Port);
            l.Player = f.Players[0].Id;
            TFrame hello;
            hello.Kind = TFrameKind::Hello;
            hello.Instance = instance_;
            hello.Id = id_;
            hello.Key = f.Players[0].Key;
            if (l.Fd >= 0) Write(l, Encoded(hello));
        }
        if (f.Kind == TFrameKind::LinkQuery && Answer) {
            TFrame report;
            report.Kind = TFrameKind::LinkReport;
            report.Id = f.Id;
            for (const uint32_t id : Answer())
                report.Players.push_back({id, 0, 0, {}});
            Write(host_, Encoded(report));
        }
    }

    int listener_ = -1;
    uint16_t listenPort_ = 0;
    TGUID instance_{};
    uint32_t id_ = 0;
    TRawLink host_;
    std::vector<std::unique_ptr<TRawLink>> links_;
    Clock::time_point beat_{};
};

class SessionRoles : public ::testing::Test {
  protected:
    void SetUp() override {
        options.Port = FreePort();
        options.HeartbeatMs = 200;
        // Long enough that a test process starved by its neighbours loses no link.
        options.TimeoutMs = 5000;
        options.SearchMs = 300;
    }
    TSessionConnection Connection() {
        return TSessionConnection(SessionProviders()[0].Guid, "127.0.0.1", options);
    }
    void Create(TProbe& p, const std::string& name) {
        p.Session = Connection().Create(kApp, "Tavrion", 20, name, p.Callback());
    }
    void Join(TProbe& p, const std::string& name, const TProbe& host) {
        p.Session = Connection().Join(kApp, host.Session->Instance(), name, p.Callback());
    }
    // The events of a player other than messages.
    static std::vector<std::string> Notices(TProbe& p) {
        std::vector<std::string> notices;
        for (const TSessionEvent& e : p.Events())
            if (e.Kind != Kind::Message)
                notices.push_back(std::to_string(int(e.Kind)) + " " + std::to_string(e.Player));
        return notices;
    }

    TSessionOptions options;
};

// A frame of every control kind that travels on a joined link, as a joined player who is not
// the host sends it, to the host and to another player: none removes or adds anyone, ends
// anyone's session or makes anyone host. The host's own removal works afterwards, and no other
// player's does.
TEST_F(SessionRoles, ControlFramesFromAJoinedPlayerWhoIsNotTheHostChangeNothing) {
    TProbe host, guest;
    Create(host, "Host");
    Join(guest, "Guest", host);
    TRawPlayer stranger(options.Port);
    stranger.Answer = [&] {
        return std::vector<uint32_t>{host.Session->LocalId(), guest.Session->LocalId()};
    };
    const uint32_t s = stranger.Join(host.Session->Instance(), "Stranger");
    ASSERT_NE(s, 0u);
    const uint32_t h = host.Session->LocalId(), g = guest.Session->LocalId();
    // The guest, the older one, opens its link to the stranger.
    ASSERT_TRUE(stranger.PumpUntil([&] { return stranger.Linked(g); }, 5000));
    // Every notice of the joins is in before the frames go out.
    ASSERT_TRUE(host.WaitEvent(Kind::AddPlayer, g));
    ASSERT_TRUE(host.WaitEvent(Kind::AddPlayer, s));
    ASSERT_TRUE(guest.WaitEvent(Kind::AddPlayer, s));
    const auto hostBefore = Notices(host), guestBefore = Notices(guest);

    auto frame = [](TFrameKind kind, uint32_t id = 0) {
        TFrame f;
        f.Kind = kind;
        f.Id = id;
        return f;
    };
    TFrame kickUnreachable = frame(TFrameKind::Kick, g);
    kickUnreachable.Kicked = TKickReason::Unreachable;
    TFrame added = frame(TFrameKind::PlayerAdded);
    added.Players = {{s + 7, 0x7F000001, 1, "Ghost", {}}};
    added.NextId = s + 8;
    TFrame report = frame(TFrameKind::LinkReport, 1);
    report.Players = {{h, 0, 0, {}}};
    const struct {
        const char* Label;
        TFrame Frame;
    } cases[] = {
        // To the host a removal of another player, to the guest its own.
        {"removal of the guest", frame(TFrameKind::Kick, g)},
        {"removal of the guest, out of reach", kickUnreachable},
        {"removal of the sender", frame(TFrameKind::Kick, s)},
        {"removal of the host", frame(TFrameKind::Kick, h)},
        {"a newcomer", added},
        {"the other player out of reach", frame(TFrameKind::Unreachable, g)},
        {"the host out of reach", frame(TFrameKind::Unreachable, h)},
        {"the sender out of reach", frame(TFrameKind::Unreachable, s)},
        {"a question about links", frame(TFrameKind::LinkQuery, 1)},
        {"an answer nobody asked for", report},
    };
    uint8_t number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        for (const uint32_t to : {uint32_t(0), g}) {
            stranger.Send(c.Frame, to);
            // A message after it: once it is in, the frame before it has been dealt with.
            TFrame m = frame(TFrameKind::Message);
            m.Data = {++number, 0, 0, 0};
            stranger.Send(m, to);
            TProbe& receiver = to == 0 ? host : guest;
            ASSERT_TRUE(stranger.PumpUntil(
                [&] {
                    const auto got = receiver.MessagesFrom(s);
                    return !got.empty() && got.back()[0] == number;
                },
                3000));
        }
    }
    // Past the host's question about links, answered by all.
    stranger.Pump(options.TimeoutMs + 500);
    EXPECT_EQ(Notices(host), hostBefore);
    EXPECT_EQ(Notices(guest), guestBefore);
    EXPECT_TRUE(host.Session->IsHost());
    EXPECT_FALSE(guest.Session->IsHost());
    const uint8_t m[] = {9, 0, 0, 0};
    ASSERT_TRUE(guest.Session->Send(h, m, sizeof m));
    ASSERT_TRUE(host.Session->Send(g, m, sizeof m));
    EXPECT_TRUE(host.WaitMessages(g, 1));
    EXPECT_TRUE(guest.WaitMessages(h, 1));

    // Only the host removes: the guest may not, the host may.
    EXPECT_FALSE(guest.Session->DestroyPlayer(s));
    EXPECT_FALSE(guest.Session->DestroyPlayer(h));
    ASSERT_TRUE(host.Session->DestroyPlayer(s));
    ASSERT_TRUE(stranger.PumpUntil([&] { return stranger.FromHost(TFrameKind::Kick) > 0; }, 3000));
    ASSERT_TRUE(guest.WaitEvent(Kind::DeletePlayer, s));
    ASSERT_TRUE(host.Session->DestroyPlayer(g));
    ASSERT_TRUE(guest.WaitCount(Kind::SessionLost, 1));
    EXPECT_EQ(guest.Events().back().Reason, "removed from the session");
}

// A player that joined early reports a later one out of reach, although it is linked to it
// as everyone is: the host asks around, the later player hears the reporter, and nobody is
// removed.
TEST_F(SessionRoles, AReportAboutAPlayerEveryoneReachesRemovesNobody) {
    TProbe host, later, last;
    Create(host, "Host");
    TRawPlayer early(options.Port);
    ASSERT_NE(early.Join(host.Session->Instance(), "Early"), 0u);
    Join(later, "Later", host);
    Join(last, "Last", host);
    const uint32_t h = host.Session->LocalId(), l = later.Session->LocalId(),
                   z = last.Session->LocalId();
    // Everyone is linked to everyone; the early player says it hears nobody but the host.
    early.Answer = [&] { return std::vector<uint32_t>{h}; };
    ASSERT_TRUE(early.PumpUntil([&] { return early.Linked(l) && early.Linked(z); }, 5000));
    early.Pump(500); // its links are heard at the far ends
    ASSERT_TRUE(host.WaitCount(Kind::AddPlayer, 3));
    ASSERT_TRUE(later.WaitCount(Kind::AddPlayer, 1));

    TFrame report;
    report.Kind = TFrameKind::Unreachable;
    report.Id = l;
    early.Send(report);
    ASSERT_TRUE(early.PumpUntil([&] { return early.FromHost(TFrameKind::LinkQuery) > 0; }, 3000));
    early.Pump(options.TimeoutMs + 500);
    for (TProbe* p : {&host, &later, &last})
        EXPECT_EQ(p->Count(Kind::DeletePlayer), 0u);
    EXPECT_EQ(early.FromHost(TFrameKind::Kick), 0u);
}

// An early player links to none of the later players and reports each of them out of reach:
// they confirm that they do not hear it, but they hear each other, so the early player is
// the one who goes, and the later players stay.
TEST_F(SessionRoles, AnEarlyPlayerWhoLinksToNoLaterOneIsTheOneWhoGoes) {
    TProbe host, later, last;
    Create(host, "Host");
    TRawPlayer early(options.Port);
    const uint32_t e = early.Join(host.Session->Instance(), "Early");
    ASSERT_NE(e, 0u);
    early.LinksTo = [](uint32_t) { return false; };
    early.Answer = [&] { return std::vector<uint32_t>{host.Session->LocalId()}; };
    Join(later, "Later", host);
    Join(last, "Last", host);
    // The later players hear each other: the older sends to all once it knows of the newer.
    ASSERT_TRUE(later.WaitEvent(Kind::AddPlayer, last.Session->LocalId()));
    const uint8_t hello[] = {1, 0, 0, 0};
    ASSERT_TRUE(later.Session->Send(0, hello, sizeof hello));
    ASSERT_TRUE(last.Session->Send(0, hello, sizeof hello));
    ASSERT_TRUE(later.WaitMessages(last.Session->LocalId(), 1));
    ASSERT_TRUE(last.WaitMessages(later.Session->LocalId(), 1));
    for (const uint32_t id : {later.Session->LocalId(), last.Session->LocalId()}) {
        TFrame report;
        report.Kind = TFrameKind::Unreachable;
        report.Id = id;
        early.Send(report);
    }
    ASSERT_TRUE(early.PumpUntil([&] { return early.FromHost(TFrameKind::Kick) > 0; },
                                3 * options.TimeoutMs));
    for (TProbe* p : {&host, &later, &last}) {
        ASSERT_TRUE(p->WaitEvent(Kind::DeletePlayer, e));
        EXPECT_EQ(p->Count(Kind::DeletePlayer), 1u);
    }
    const uint8_t m[] = {5, 0, 0, 0};
    ASSERT_TRUE(later.Session->Send(0, m, sizeof m));
    EXPECT_TRUE(last.WaitMessages(later.Session->LocalId(), 2));
    EXPECT_TRUE(host.WaitMessages(later.Session->LocalId(), 2));
}

// Nobody but the player the host dealt the key to opens a link in its name.
TEST_F(SessionRoles, ALinkInAnotherPlayersNameIsRefused) {
    TProbe host, guest;
    Create(host, "Host");
    TRawPlayer early(options.Port);
    const uint32_t e = early.Join(host.Session->Instance(), "Early");
    ASSERT_NE(e, 0u);
    early.LinksTo = [](uint32_t) { return false; };
    Join(guest, "Guest", host);
    // A stranger who knows the session and the early player's id, but not the key.
    TFrame hello;
    hello.Kind = TFrameKind::Hello;
    hello.Instance = host.Session->Instance();
    hello.Id = e;
    hello.Key = CreateGUID();
    const int fd = Connect(guest.Session->ListenPort());
    ASSERT_GE(fd, 0);
    TFrame message;
    message.Kind = TFrameKind::Message;
    message.Data = {7, 7, 7, 7};
    std::vector<uint8_t> out = Encoded(hello);
    EncodeFrame(message, out);
    ASSERT_EQ(send(fd, out.data(), out.size(), MSG_NOSIGNAL), ssize_t(out.size()));
    // The guest closes the link and hears nothing in the early player's name.
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 3000), 1);
    uint8_t buf[64];
    EXPECT_LE(recv(fd, buf, sizeof buf, 0), 0);
    close(fd);
    EXPECT_TRUE(guest.MessagesFrom(e).empty());
}

} // namespace
