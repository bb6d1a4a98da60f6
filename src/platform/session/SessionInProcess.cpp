/*
 * Carries sessions inside one process: listeners and search answers are entered by port in one
 * process-wide registry under a single mutex. Connect makes a Unix socket pair, queues one end
 * with the listener on that port and signals the listener's eventfd, and Accept hands the queued
 * ends out. Searches call the registered answer directly, and every address is reported as 0.
 */
#include "platform/session/SessionNetwork.h"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <deque>
#include <map>
#include <mutex>

namespace {

class TInProcessListener;

// The process-wide table of listeners and search answerers, keyed by port.
struct TRegistry {
    std::mutex Lock;
    std::map<uint16_t, TInProcessListener*> Listeners;
    std::map<uint16_t, std::shared_ptr<TSearchAnswer>> Answerers;
    uint16_t NextFree = 40000;
};

// A function-local static, built on first use.
TRegistry& Registry() {
    static TRegistry r;
    return r;
}

class TInProcessListener : public TSessionListener {
  public:
    explicit TInProcessListener(uint16_t port) : port_(port) {
        event_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (event_ < 0) throw ESessionError("Cannot create an event");
    }
    // Leaving the registry first stops new Offer calls; the ends still queued are then passed to
    // CloseLink along with the event.
    ~TInProcessListener() override {
        {
            std::lock_guard g(Registry().Lock);
            Registry().Listeners.erase(port_);
        }
        for (int fd : waiting_)
            CloseLink(fd);
        CloseLink(event_);
    }
    int Handle() const override { return event_; }
    uint16_t Port() const override { return port_; }
    int Accept(uint32_t& peerIp) override {
        std::lock_guard g(Registry().Lock);
        peerIp = 0;
        // The eventfd is read only when the queue is empty, which clears its counter; while ends
        // are waiting it stays readable, so a poll on Handle keeps waking until Accept has taken
        // them all.
        if (waiting_.empty()) {
            uint64_t count = 0;
            (void)!read(event_, &count, sizeof count);
            return -1;
        }
        const int fd = waiting_.front();
        waiting_.pop_front();
        return fd;
    }
    // Called with the registry locked.
    void Offer(int fd) {
        waiting_.push_back(fd);
        const uint64_t one = 1;
        (void)!write(event_, &one, sizeof one);
    }

  private:
    uint16_t port_;
    int event_ = -1;
    std::deque<int> waiting_;
};

class TInProcessAnswerer : public TSearchAnswerer {
  public:
    explicit TInProcessAnswerer(uint16_t port) : port_(port) {}
    ~TInProcessAnswerer() override {
        std::lock_guard g(Registry().Lock);
        Registry().Answerers.erase(port_);
    }

  private:
    uint16_t port_;
};

class TInProcessNetwork : public TSessionNetwork {
  public:
    std::unique_ptr<TSessionListener> Listen(uint16_t port) override {
        TRegistry& r = Registry();
        std::lock_guard g(r.Lock);
        // For port 0 the scan starts at NextFree and skips 0 and taken ports, and NextFree wraps
        // from 65535 to 0; if every port is taken, the loop stops after 65536 tries on a taken
        // port and the check below returns null.
        if (port == 0) {
            for (int tries = 0; tries < 65536 && (r.NextFree == 0 || r.Listeners.count(r.NextFree));
                 ++tries)
                ++r.NextFree;
            port = r.NextFree++;
        }
        if (port == 0 || r.Listeners.count(port)) return nullptr;
        auto listener = std::make_unique<TInProcessListener>(port);
        r.Listeners[port] = listener.get();
        return listener;
    }

    int Connect(const TSessionEndpoint& to) override {
        TRegistry& r = Registry();
        std::lock_guard g(r.Lock);
        const auto it = r.Listeners.find(to.Port);
        if (it == r.Listeners.end()) return -1;
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0)
            return -1;
        // The far end is queued while the registry lock is held, as Offer requires; a connect to a
        // port with no listener returns -1 without making a pair.
        it->second->Offer(pair[1]);
        return pair[0];
    }

    uint32_t LocalIp(int) override { return 0; }
    std::vector<uint32_t> LocalAddresses() override { return {}; }

    std::unique_ptr<TSearchAnswerer> AnswerSearches(uint16_t port, TSearchAnswer answer) override {
        TRegistry& r = Registry();
        std::lock_guard g(r.Lock);
        // A port takes only one answer; a second is refused with null.
        if (r.Answerers.count(port)) return nullptr;
        r.Answerers[port] = std::make_shared<TSearchAnswer>(std::move(answer));
        return std::make_unique<TInProcessAnswerer>(port);
    }

    // The answerer is asked at once, so the search needs no waiting.
    void Search(const std::string&, uint16_t port, const std::vector<uint8_t>& query, int,
                const TSearchReplyHandler& onReply) override {
        // Holding the shared_ptr keeps the answer alive if its answerer unregisters while the
        // answer runs.
        std::shared_ptr<TSearchAnswer> answer;
        {
            TRegistry& r = Registry();
            std::lock_guard g(r.Lock);
            const auto it = r.Answerers.find(port);
            if (it == r.Answerers.end()) return;
            answer = it->second;
        }
        // Asked outside the lock: the answer takes the session's own lock.
        const std::vector<uint8_t> reply = (*answer)(query.data(), query.size());
        // An empty reply means no reply is reported; a reply is reported as coming from address 0.
        if (!reply.empty()) onReply(0, reply.data(), reply.size());
    }
};

} // namespace

std::shared_ptr<TSessionNetwork> InProcessSessionNetwork() {
    return std::make_shared<TInProcessNetwork>();
}
