// A host facing a stranger that speaks the session's frames by hand over TCP.
#include "SessionProbe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

using namespace session_test;
using Kind = TSessionEventKind;

namespace {

// A blocking loopback TCP client that speaks the session protocol directly. Incoming bytes go
// through a TFrameReader, so a frame may arrive split across several reads.
class TRawPeer {
  public:
    // Connection failure is recorded, not asserted, so callers check Connected().
    explicit TRawPeer(uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~TRawPeer() { Close(); }
    // Setting fd_ to -1 makes Close safe to repeat, including from the destructor.
    void Close() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    bool Connected() const { return connected_; }
    int Handle() const { return fd_; }
    // True once the far end has closed the link (or reset it), within the time given.
    bool ClosedByHost(int ms) {
        pollfd p{fd_, POLLIN, 0};
        // No readable data within ms means the link is still open.
        if (poll(&p, 1, ms) <= 0) return false;
        uint8_t buf[4096];
        ssize_t n;
        // Drains whatever is queued. The loop ends on 0 for an orderly close, or on an error,
        // where EAGAIN only means the data ran out while the link stays open.
        while ((n = recv(fd_, buf, sizeof buf, MSG_DONTWAIT)) > 0) {
        }
        return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }
    void Write(const std::vector<uint8_t>& bytes) {
        // MSG_NOSIGNAL makes a write to a link the host has closed fail the assertion instead of
        // raising SIGPIPE. A partial send fails it too.
        ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // The first frame the host sends back, within two seconds.
    bool ReadFrame(TFrame& f) {
        std::vector<uint8_t> body;
        uint8_t buf[4096];
        // Up to 200 polls of 10 ms each, the two seconds; Next yields a body once the reader holds
        // a complete frame.
        for (int i = 0; i < 200 && !reader_.Next(body); ++i) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0) continue;
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            // A close or error before a whole frame has arrived means no frame.
            if (n <= 0) return false;
            reader_.Feed(buf, size_t(n));
        }
        std::string error;
        // An empty body after the loop means time ran out.
        return !body.empty() && DecodeFrame(body.data(), body.size(), f, error);
    }
    // Joins the session and returns the id the host gave.
    uint32_t Join(const TGUID& instance) {
        TFrame join;
        join.Kind = TFrameKind::Join;
        join.Application = kApp;
        join.Instance = instance;
        join.Port = 1;
        join.Name = "Stranger";
        std::vector<uint8_t> out;
        EncodeFrame(join, out);
        Write(out);
        TFrame accept;
        // 0 signals failure, and callers assert against it.
        if (!ReadFrame(accept) || accept.Kind != TFrameKind::Accept) return 0;
        return accept.Id;
    }

  private:
    int fd_ = -1;
    bool connected_ = false;
    TFrameReader reader_;
};

// Prefixes the body with its length as a raw 4-byte value in host byte order. On a little-endian
// machine, body 99,1,2,3 becomes 4,0,0,0,99,1,2,3.
std::vector<uint8_t> Frame(std::vector<uint8_t> body) {
    std::vector<uint8_t> out(4 + body.size());
    const uint32_t n = uint32_t(body.size());
    std::memcpy(out.data(), &n, 4);
    if (!body.empty()) std::memcpy(out.data() + 4, body.data(), body.size());
    return out;
}

// Wire tests use only the TCP provider, index 0, on loopback.
TSessionConnection Connection(uint16_t port) {
    TSessionOptions options;
    options.Port = port;
    options.SearchMs = 300;
    return TSessionConnection(SessionProviders()[0].Guid, "127.0.0.1", options);
}

TEST(SessionWire, APlayerSendingMalformedFramesIsCutOffWithTheReason) {
    const uint16_t port = FreePort();
    TProbe host;
    host.Session = Connection(port).Create(kApp, "Tavrion", 20, "Host", host.Callback());

    // A PlayerAdded body whose name field announces the length named in the expected reason,
    // followed by 2004 filler bytes.
    std::vector<uint8_t> longName = {
        uint8_t(TFrameKind::PlayerAdded), 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xD0, 0x07};
    longName.resize(longName.size() + 2000 + 4, 'x');
    // A whole Message frame with its last three bytes cut off, so the link closes partway through
    // a frame.
    std::vector<uint8_t> truncated = Frame({uint8_t(TFrameKind::Message), 1, 0, 0, 0, 9, 9});
    truncated.resize(truncated.size() - 3);
    const struct {
        const char* Label;
        std::vector<uint8_t> Bytes;
        std::string Reason;
    } cases[] = {
        {"huge length", {0xFF, 0xFF, 0xFF, 0xFF, 1}, "sent a frame length of 4294967295"},
        {"zero length", {0, 0, 0, 0}, "sent a frame length of 0"},
        {"unknown kind", Frame({99, 1, 2, 3}), "sent an unknown frame kind 99"},
        {"long name", Frame(longName), "sent a name of 2000 bytes"},
        {"short message", Frame({uint8_t(TFrameKind::Message), 1, 2}), "sent a message of 2 bytes"},
        {"refusal from a player", Frame({uint8_t(TFrameKind::Refuse), 1}),
         "sent an unexpected frame of kind 4"},
        {"kick without id", Frame({uint8_t(TFrameKind::Kick), 0, 0, 0, 0}),
         "sent a player id of 0"},
        {"truncated", truncated, "closed its link in the middle of a frame"},
    };
    // Each case uses a fresh peer that joins properly first, so the host has a player to delete
    // and attaches the reason to that deletion.
    for (const auto& c : cases) {
        TRawPeer raw(port);
        ASSERT_TRUE(raw.Connected());
        const uint32_t id = raw.Join(host.Session->Instance());
        ASSERT_NE(id, 0u) << c.Label;
        ASSERT_TRUE(host.WaitEvent(Kind::AddPlayer, id)) << c.Label;
        raw.Write(c.Bytes);
        // Only the truncated case needs the close, which shows the frame will never be completed.
        if (std::string(c.Label) == "truncated") raw.Close();
        ASSERT_TRUE(host.WaitEvent(Kind::DeletePlayer, id)) << c.Label;
        const auto ev = host.Events();
        EXPECT_EQ(ev[size_t(TProbe::Find(ev, Kind::DeletePlayer, id))].Reason, c.Reason) << c.Label;
    }

    // Strangers that never join: a wrong first frame, garbage, and garbage datagrams.
    for (const auto& bytes :
         {Frame({uint8_t(TFrameKind::Message), 1, 2, 3, 4}),
          std::vector<uint8_t>{'G', 'E', 'T', ' ', '/', '\r', '\n', '\r', '\n'}}) {
        // Peers that never join: one sends a Message frame first, the other unframed text. The
        // host answers neither.
        TRawPeer raw(port);
        raw.Write(bytes);
        TFrame f;
        EXPECT_FALSE(raw.ReadFrame(f)); // the host just closes the link
    }
    // UDP datagrams to the session port, junk and a bare Search frame. The results are ignored;
    // the checks below only show the host carries on.
    const int udp = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    for (const auto& bytes : {std::vector<uint8_t>{1, 2, 3}, Frame({uint8_t(TFrameKind::Search)})})
        sendto(udp, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    close(udp);

    // The host carries on: it is found, admits a real player and hears it.
    auto conn = Connection(port);
    ASSERT_EQ(conn.EnumSessions(kApp).size(), 1u);
    TProbe guest;
    guest.Session = conn.Join(kApp, host.Session->Instance(), "Guest", guest.Callback());
    const uint8_t m[] = {1, 0, 0, 0};
    ASSERT_TRUE(guest.Session->Send(0, m, sizeof m));
    ASSERT_TRUE(host.WaitMessages(guest.Session->LocalId(), 1));
    // Exactly one deletion per case; the strangers that never joined and the datagrams caused
    // none.
    EXPECT_EQ(host.Count(Kind::DeletePlayer), std::size(cases));
}

// The resident memory of this process, in bytes.
size_t ResidentBytes() {
    // Reads the VmRSS line of the Linux process status file, given in kB, and returns 0 if the
    // line is missing.
    std::ifstream status("/proc/self/status");
    std::string key;
    size_t kb = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> kb;
            return kb * 1024;
        }
        // Skips the rest of the line, up to 4096 characters.
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// Links that announce frames as large as a message or never say who they are: the host
// holds little for them and few of them, and goes on answering searches and admitting
// players meanwhile.
TEST(SessionWire, LinksThatHaveNotJoinedHoldLittleMemory) {
    const uint16_t port = FreePort();
    TSessionOptions options;
    options.Port = port;
    options.SearchMs = 300;
    options.TimeoutMs = 10000; // the handshake limit: nothing below waits that long
    TProbe host;
    host.Session = TSessionConnection(SessionProviders()[0].Guid, "127.0.0.1", options)
                       .Create(kApp, "Tavrion", 20, "Host", host.Callback());
    const size_t before = ResidentBytes();

    // Each announces a message of the largest size, or a join far longer than any, and
    // streams up to 8 MB of it.
    constexpr size_t kStreams = 24, kStreamBytes = 8u << 20;
    std::vector<std::unique_ptr<TRawPeer>> streams;
    for (size_t i = 0; i < kStreams; ++i) {
        streams.push_back(std::make_unique<TRawPeer>(port));
        ASSERT_TRUE(streams.back()->Connected());
        // Odd-numbered peers announce a Message of kMaxFrameBody, and even-numbered ones a Join of
        // 64 KB.
        const uint32_t length = i % 2 ? uint32_t(kMaxFrameBody) : 64u << 10;
        const uint8_t kind = uint8_t(i % 2 ? TFrameKind::Message : TFrameKind::Join);
        // The length overwrites the first four bytes, leaving the kind as the fifth.
        std::vector<uint8_t> header(5, kind);
        std::memcpy(header.data(), &length, 4);
        streams.back()->Write(header);
        // Non-blocking, so the streamer can move on when one peer's send buffer is full.
        fcntl(streams.back()->Handle(), F_SETFL, O_NONBLOCK);
    }
    // Sends 64 KB chunks to each peer in turn for at most four seconds. A peer stops at 8 MB, or
    // at once on any error other than a full buffer, such as the host closing it.
    std::thread streamer([&] {
        const std::vector<uint8_t> junk(64 << 10, 0x5A);
        std::vector<size_t> sent(kStreams);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        for (bool busy = true; busy && std::chrono::steady_clock::now() < end;) {
            busy = false;
            for (size_t i = 0; i < kStreams; ++i) {
                if (sent[i] >= kStreamBytes) continue;
                const ssize_t n =
                    send(streams[i]->Handle(), junk.data(), junk.size(), MSG_NOSIGNAL);
                if (n > 0) sent[i] += size_t(n);
                if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) sent[i] = kStreamBytes;
                busy = busy || sent[i] < kStreamBytes;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // The host must answer a search while the streams run.
    EXPECT_EQ(TSessionConnection(SessionProviders()[0].Guid, "127.0.0.1", options)
                  .EnumSessions(kApp)
                  .size(),
              1u);
    streamer.join();
    const size_t streamed = ResidentBytes();
    for (auto& s : streams)
        EXPECT_TRUE(s->ClosedByHost(3000));

    // Strangers that say nothing, or only the start of a join: past the limit the oldest go.
    constexpr size_t kExtra = 8;
    std::vector<std::unique_ptr<TRawPeer>> silent;
    // Opens eight more links than kMaxUnjoinedLinks; odd-numbered ones send the start of a Join
    // frame and stop.
    for (size_t i = 0; i < kMaxUnjoinedLinks + kExtra; ++i) {
        silent.push_back(std::make_unique<TRawPeer>(port));
        ASSERT_TRUE(silent.back()->Connected());
        if (i % 2) silent.back()->Write({40, 0, 0, 0, uint8_t(TFrameKind::Join), 0x53});
    }
    // The eight oldest are closed to make room.
    for (size_t i = 0; i < kExtra; ++i)
        EXPECT_TRUE(silent[i]->ClosedByHost(3000)) << i;
    // The rest stay open; a 0 ms poll only checks that nothing is pending on them.
    for (size_t i = kExtra; i < silent.size(); ++i)
        EXPECT_FALSE(silent[i]->ClosedByHost(0)) << i;

    auto conn = TSessionConnection(SessionProviders()[0].Guid, "127.0.0.1", options);
    ASSERT_EQ(conn.EnumSessions(kApp).size(), 1u);
    TProbe guest;
    guest.Session = conn.Join(kApp, host.Session->Instance(), "Guest", guest.Callback());
    // Once joined, a player's frames may be as large as any message, both ways.
    const std::vector<uint8_t> big(1u << 20, 7);
    ASSERT_TRUE(guest.Session->Send(0, big.data(), big.size()));
    ASSERT_TRUE(host.Session->Send(guest.Session->LocalId(), big.data(), big.size()));
    ASSERT_TRUE(host.WaitMessages(guest.Session->LocalId(), 1));
    ASSERT_TRUE(guest.WaitMessages(host.Session->LocalId(), 1));

    // 48 MB lies well below the 192 MB, 24 streams times 8 MB, that buffering every stream would
    // take.
    constexpr size_t kBound = 48u << 20;
    EXPECT_LT(streamed, before + kBound) << "after the streams: " << streamed << " from " << before;
    EXPECT_LT(ResidentBytes(), before + kBound);
}

} // namespace
