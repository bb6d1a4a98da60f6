#pragma once
// Session components for tests: each records its events as lines of text, and the test runs
// the window thread's posted calls until what it waits for has come.

#include "net/NetPlay.h"
#include "platform/rtl/Threads.h"
#include "platform/session/SessionProbe.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace net_test {

inline constexpr char kAppGuid[] = "{00000000-0000-0000-0000-123000000000}";

// Runs posted calls until pred holds; false after ms milliseconds.
inline bool PumpUntil(const std::function<bool()>& pred, int ms = 8000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        CheckSynchronize(5);
    }
    return true;
}

// Runs the posted calls that come within ms milliseconds.
inline void Pump(int ms) {
    PumpUntil([] { return false; }, ms);
}

struct TNetProbe {
    // provider: the index in SessionProviders(); options: ports and time limits.
    TNetProbe(size_t provider, const TSessionOptions& options)
        : Provider(SessionProviders().at(provider).Name),
          NetPlay(std::make_unique<TNetPlay>(nullptr)) {
        NetPlay->SetGUID(kAppGuid);
        NetPlay->MaxPlayers = 20;
        NetPlay->SessionOptions = options;
        NetPlay->TCPIPSetting.Enabled = true;
        NetPlay->TCPIPSetting.HostName = "127.0.0.1";
        NetPlay->OnOpen = [this](TObject*) { Note("open"); };
        NetPlay->OnClose = [this](TObject*) { Note("close"); };
        NetPlay->OnSessionLost = [this](TObject*) { Note("lost"); };
        NetPlay->OnAddPlayer = [this](TObject*, TNetPlayPlayer* p) { Note("add " + p->Name); };
        NetPlay->OnDeletePlayer = [this](TObject*, TNetPlayPlayer* p) {
            // The player is still listed while its departure is told.
            Note("delete " + p->Name + (NetPlay->Players().IndexOf(p->ID) >= 0 ? "" : " unlisted"));
        };
        NetPlay->OnMessage = [this](TObject*, TNetPlayPlayer* from, const void* data, int size) {
            const auto* p = static_cast<const uint8_t*>(data);
            Messages.emplace_back(p, p + size);
            Note("message " + from->Name);
        };
    }

    // The component goes first: closing it still tells the probe.
    ~TNetProbe() { NetPlay.reset(); }

    void Note(const std::string& line) {
        Log.push_back(line);
        if (std::this_thread::get_id() != MainThreadID) OffThread = true;
    }
    void Create(const std::string& player, const std::string& session = "Tavrion") {
        NetPlay->SetProviderName(Provider);
        NetPlay->Open2(true, session, player);
    }
    void Join(const std::string& player, const std::string& session = "Tavrion") {
        NetPlay->SetProviderName(Provider);
        NetPlay->Open2(false, session, player);
    }
    uint32_t Id() const { return NetPlay->LocalPlayer()->ID; }
    size_t Count(const std::string& line) const {
        return size_t(std::count(Log.begin(), Log.end(), line));
    }
    bool WaitFor(const std::string& line, size_t n = 1, int ms = 8000) {
        return PumpUntil([&] { return Count(line) >= n; }, ms);
    }

    std::string Provider;
    std::unique_ptr<TNetPlay> NetPlay;
    std::vector<std::string> Log;
    std::vector<std::vector<uint8_t>> Messages;
    bool OffThread = false; // an event ran off the window thread
};

// A message of the given type and size, its other bytes numbered.
inline std::vector<uint8_t> Block(uint32_t type, size_t size = 8) {
    std::vector<uint8_t> m(size);
    for (size_t i = 0; i < size; ++i)
        m[i] = uint8_t(i < 4 ? type >> (8 * i) : i);
    return m;
}

} // namespace net_test
