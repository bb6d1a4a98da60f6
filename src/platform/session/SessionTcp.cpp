/*
 * Implements the session network over POSIX sockets, using TCP for links and UDP for searches.
 * Listen and Connect hand out non-blocking stream descriptors with Nagle's delay turned off; the
 * caller polls them and closes them with CloseLink. AnswerSearches binds a datagram port and
 * passes it to a TUdpAnswerer, whose own thread calls the answer function for each query and sends
 * the result back to the sender. Search runs on the caller's thread and resends the query until
 * the time is up or the reply handler says stop.
 */
#include "platform/session/SessionNetwork.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

// Any negative descriptor is ignored, not only -1.
void CloseLink(int fd) {
    if (fd >= 0) close(fd);
}

namespace {

// Takes host-order values, and the zero fill leaves sin_zero cleared.
sockaddr_in Address(uint32_t ip, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(port);
    return a;
}

// Reads the port the kernel actually bound, which is how a listener on port 0 learns which free
// port it got. If getsockname fails, the zeroed address yields 0.
uint16_t BoundPort(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

// Small session messages go out at once instead of waiting to be merged. A failure here is
// ignored.
void NoDelay(int fd) {
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

class TTcpListener : public TSessionListener {
  public:
    explicit TTcpListener(int fd) : fd_(fd), port_(BoundPort(fd)) {}
    ~TTcpListener() override { CloseLink(fd_); }
    int Handle() const override { return fd_; }
    uint16_t Port() const override { return port_; }
    // accept4 makes the new link non-blocking and close-on-exec in the same call. When no link
    // waits (EAGAIN on the non-blocking listener), or on any other error, it returns -1 and leaves
    // peerIp untouched.
    int Accept(uint32_t& peerIp) override {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        const int fd =
            accept4(fd_, reinterpret_cast<sockaddr*>(&a), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return -1;
        NoDelay(fd);
        peerIp = ntohl(a.sin_addr.s_addr);
        return fd;
    }

  private:
    int fd_;
    uint16_t port_;
};

// A thread that answers search datagrams until the object is destroyed.
class TUdpAnswerer : public TSearchAnswerer {
  public:
    // The thread starts only once the pipe exists, because Run polls both the socket and the
    // pipe's read end from its first turn.
    TUdpAnswerer(int fd, TSearchAnswer answer) : fd_(fd), answer_(std::move(answer)) {
        if (pipe2(stop_, O_CLOEXEC) != 0) throw ESessionError("Cannot create a pipe");
        thread_ = std::thread([this] { Run(); });
    }
    // The byte written to the pipe wakes Run's poll. The descriptors close only after join, so the
    // thread never polls a closed descriptor.
    ~TUdpAnswerer() override {
        const char c = 0;
        (void)!write(stop_[1], &c, 1);
        thread_.join();
        CloseLink(stop_[0]);
        CloseLink(stop_[1]);
        CloseLink(fd_);
    }

  private:
    // Runs on the answerer's own thread, so answer_ is called there and not on the creator's
    // thread. The buffer holds the largest possible UDP datagram. The reply goes back to the
    // address and port the query came from. A poll failure other than an interruption ends the
    // thread.
    void Run() {
        std::vector<uint8_t> buf(65536);
        for (;;) {
            pollfd p[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(p, 2, -1) < 0 && errno != EINTR) return;
            // Any event on the pipe, whether data or hang-up, means stop.
            if (p[1].revents) return;
            if (!(p[0].revents & POLLIN)) continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n =
                recvfrom(fd_, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n <= 0) continue;
            const std::vector<uint8_t> reply = answer_(buf.data(), size_t(n));
            if (!reply.empty())
                sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
        }
    }

    int fd_;
    TSearchAnswer answer_;
    int stop_[2] = {-1, -1};
    std::thread thread_;
};

// Takes the first IPv4 result getaddrinfo returns. A dotted address resolves to itself. Failure
// throws ESessionError naming the host.
uint32_t Resolve(const std::string& hostName) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    if (getaddrinfo(hostName.c_str(), nullptr, &hints, &res) != 0 || !res)
        throw ESessionError("Host '" + hostName + "' not found");
    const uint32_t ip = ntohl(reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(res);
    return ip;
}

class TTcpNetwork : public TSessionNetwork {
  public:
    explicit TTcpNetwork(std::vector<std::string> broadcast) : broadcast_(std::move(broadcast)) {}

    // SO_REUSEADDR lets a port be bound again while an earlier listener's connections linger in
    // TIME_WAIT. Any failure of socket, bind or listen returns null. From here on the listener
    // owns fd and closes it when destroyed.
    std::unique_ptr<TSessionListener> Listen(uint16_t port) override {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return nullptr;
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        const sockaddr_in a = Address(INADDR_ANY, port);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || listen(fd, 64) != 0) {
            CloseLink(fd);
            return nullptr;
        }
        return std::make_unique<TTcpListener>(fd);
    }

    // Nagle is turned off before connecting, so it holds from the first byte. A non-blocking
    // connect normally reports EINPROGRESS, which counts as started; only an immediate failure
    // closes the socket and returns -1.
    int Connect(const TSessionEndpoint& to) override {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        NoDelay(fd);
        const sockaddr_in a = Address(to.Ip, to.Port);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 &&
            errno != EINPROGRESS) {
            CloseLink(fd);
            return -1;
        }
        return fd;
    }

    // On a connected socket, getsockname gives the local address the route chose, which is the one
    // the far end reached. It returns 0 on failure.
    uint32_t LocalIp(int fd) override {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
        return ntohl(a.sin_addr.s_addr);
    }

    // Includes the loopback and every other interface with an IPv4 address, in getifaddrs order.
    // The vector is empty when getifaddrs fails.
    std::vector<uint32_t> LocalAddresses() override {
        std::vector<uint32_t> ips;
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) != 0) return ips;
        for (ifaddrs* i = list; i; i = i->ifa_next)
            if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET)
                ips.push_back(ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr));
        freeifaddrs(list);
        return ips;
    }

    // The datagram socket stays blocking, because the answerer reads it only after poll reports
    // data.
    std::unique_ptr<TSearchAnswerer> AnswerSearches(uint16_t port, TSearchAnswer answer) override {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return nullptr;
        const sockaddr_in a = Address(INADDR_ANY, port);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            CloseLink(fd);
            return nullptr;
        }
        return std::make_unique<TUdpAnswerer>(fd, std::move(answer));
    }

    // Targets are resolved before the socket opens, so a name that cannot be found throws with no
    // descriptor open. Replies are accepted from any sender, not only the targets.
    void Search(const std::string& hostName, uint16_t port, const std::vector<uint8_t>& query,
                int timeoutMs, const TSearchReplyHandler& onReply) override {
        std::vector<uint32_t> targets;
        if (!hostName.empty())
            targets.push_back(Resolve(hostName));
        else if (!broadcast_.empty())
            for (const auto& b : broadcast_)
                targets.push_back(Resolve(b));
        else
            targets = DefaultBroadcast();

        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) throw ESessionError("Cannot open a search socket");
        int one = 1;
        // Without SO_BROADCAST, the kernel refuses sends to broadcast addresses.
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        // Datagrams may be lost: the query goes out four times over the search time.
        const auto resend = std::chrono::milliseconds(std::max(timeoutMs / 4, 50));
        auto nextSend = Clock::now();
        std::vector<uint8_t> buf(65536);
        for (bool done = false; !done;) {
            const auto now = Clock::now();
            if (now >= end) break;
            if (now >= nextSend) {
                for (uint32_t ip : targets) {
                    const sockaddr_in a = Address(ip, port);
                    sendto(fd, query.data(), query.size(), 0, reinterpret_cast<const sockaddr*>(&a),
                           sizeof a);
                }
                nextSend = now + resend;
            }
            // The wait ends at the deadline or at the next resend, whichever comes first.
            const auto wait = std::min(end, nextSend) - now;
            pollfd p{fd, POLLIN, 0};
            // The cast truncates, so a 0.4 ms wait would become 0 and spin. Adding 1 makes poll
            // sleep past that moment.
            const int ms =
                int(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()) + 1;
            // A timeout or a failed poll goes round again, where the clock decides whether to
            // resend or stop.
            if (poll(&p, 1, ms) <= 0) continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n =
                recvfrom(fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
            // A reply ends the search only when onReply returns true. Empty datagrams are skipped.
            if (n > 0) done = onReply(ntohl(from.sin_addr.s_addr), buf.data(), size_t(n));
        }
        CloseLink(fd);
    }

  private:
    // Starts with the limited broadcast and the fixed loopback target, so those two remain even if
    // getifaddrs fails. Each broadcast-capable IPv4 interface adds its own broadcast address.
    static std::vector<uint32_t> DefaultBroadcast() {
        std::vector<uint32_t> targets = {INADDR_BROADCAST, 0x7FFFFFFF};
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) != 0) return targets;
        for (ifaddrs* i = list; i; i = i->ifa_next)
            if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET &&
                (i->ifa_flags & IFF_BROADCAST) && i->ifa_broadaddr)
                targets.push_back(
                    ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr));
        freeifaddrs(list);
        return targets;
    }

    // Names or dotted addresses to broadcast to, resolved again on every Search.
    std::vector<std::string> broadcast_;
};

} // namespace

std::shared_ptr<TSessionNetwork> TcpSessionNetwork(std::vector<std::string> broadcastAddresses) {
    return std::make_shared<TTcpNetwork>(std::move(broadcastAddresses));
}
