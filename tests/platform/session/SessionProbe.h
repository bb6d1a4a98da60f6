#pragma once
// A session player for tests: records every event its callback gets and waits for them.

#include "common/TestPorts.h"
#include "platform/session/Session.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace session_test {

inline const TGUID kApp = StringToGUID("{00000000-0000-0000-0000-123000000000}");

// The suites play every test over the in-process provider too.
inline const bool kInProcessOffered = (OfferInProcessProvider(true), true);

using testing_support::FreePort;
using testing_support::FreePorts;

// The network of a provider with faults of the tests' choosing: links to some ports do not
// come up, and searches are answered at another port than asked.
class TFaultyNetwork : public TSessionNetwork {
  public:
    explicit TFaultyNetwork(std::shared_ptr<TSessionNetwork> inner) : inner_(std::move(inner)) {}

    // Only links to these ports come up (empty: all).
    std::set<uint16_t> Reachable;
    // Links to other ports go here instead, where nobody listens.
    uint16_t ClosedPort = 1;
    // Searches to the first port are answered at the second.
    std::map<uint16_t, uint16_t> AnswerAt;

    std::unique_ptr<TSessionListener> Listen(uint16_t port) override {
        return inner_->Listen(port);
    }
    int Connect(const TSessionEndpoint& to) override {
        if (Reachable.empty() || Reachable.count(to.Port)) return inner_->Connect(to);
        return inner_->Connect({to.Ip, ClosedPort});
    }
    uint32_t LocalIp(int fd) override { return inner_->LocalIp(fd); }
    std::vector<uint32_t> LocalAddresses() override { return inner_->LocalAddresses(); }
    std::unique_ptr<TSearchAnswerer> AnswerSearches(uint16_t port, TSearchAnswer answer) override {
        const auto it = AnswerAt.find(port);
        return inner_->AnswerSearches(it == AnswerAt.end() ? port : it->second, std::move(answer));
    }
    void Search(const std::string& hostName, uint16_t port, const std::vector<uint8_t>& query,
                int timeoutMs, const TSearchReplyHandler& onReply) override {
        inner_->Search(hostName, port, query, timeoutMs, onReply);
    }

  private:
    std::shared_ptr<TSessionNetwork> inner_;
};

class TProbe {
  public:
    // The session goes first: its delivery thread calls into the probe.
    ~TProbe() { Session.reset(); }

    TSessionCallback Callback() {
        return [this](const TSessionEvent& e) {
            std::lock_guard g(lock_);
            events_.push_back(e);
            changed_.notify_all();
        };
    }

    // Waits until pred holds over the events so far; false after the time limit.
    bool WaitFor(const std::function<bool(const std::vector<TSessionEvent>&)>& pred,
                 int ms = 8000) {
        std::unique_lock l(lock_);
        return changed_.wait_for(l, std::chrono::milliseconds(ms), [&] { return pred(events_); });
    }
    bool WaitCount(TSessionEventKind kind, size_t n, int ms = 8000) {
        return WaitFor([&](const auto&) { return Count(kind) >= n; }, ms);
    }
    bool WaitEvent(TSessionEventKind kind, uint32_t player, int ms = 8000) {
        return WaitFor([&](const auto& ev) { return Find(ev, kind, player) >= 0; }, ms);
    }

    std::vector<TSessionEvent> Events() {
        std::lock_guard g(lock_);
        return events_;
    }
    size_t Count(TSessionEventKind kind) const {
        size_t n = 0;
        for (const auto& e : events_)
            n += e.Kind == kind;
        return n;
    }
    static int Find(const std::vector<TSessionEvent>& ev, TSessionEventKind kind, uint32_t player) {
        for (size_t i = 0; i < ev.size(); ++i)
            if (ev[i].Kind == kind && ev[i].Player == player) return int(i);
        return -1;
    }
    static size_t CountFrom(const std::vector<TSessionEvent>& ev, uint32_t player) {
        size_t n = 0;
        for (const auto& e : ev)
            n += e.Kind == TSessionEventKind::Message && e.Player == player;
        return n;
    }
    bool WaitMessages(uint32_t from, size_t n, int ms = 8000) {
        return WaitFor([&](const auto& ev) { return CountFrom(ev, from) >= n; }, ms);
    }
    // The messages received from one player, as their bytes.
    std::vector<std::vector<uint8_t>> MessagesFrom(uint32_t player) {
        std::lock_guard g(lock_);
        std::vector<std::vector<uint8_t>> out;
        for (const auto& e : events_)
            if (e.Kind == TSessionEventKind::Message && e.Player == player) out.push_back(e.Data);
        return out;
    }

    std::unique_ptr<TSession> Session;

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<TSessionEvent> events_;
};

} // namespace session_test
