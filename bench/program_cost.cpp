// The real program at its title on a virtual X server of its own (no graphics card), as a
// player starts it: the time until the title window shows, then the program's resident memory
// and threads, read from the system once they have settled, against the goal of under 50 MB
// and at most 4 threads, and how often its threads wake while the title waits for the player,
// against the goal of under 10 a second. The program runs from a folder of its own beside a
// copy of the shipped data; it is told to end after each start, and the server stops at the
// end. (On a machine with a sound device the title's music plays, and its synthesiser counts
// too.)
//
// Beside it, the main window of a game in this process on the SDL back-end (a server of its
// own again), for a few seconds of a turn: the turn clock must tick each second on time, and
// the window thread's wake-ups are counted.

#include "MainWindowGame.h"
#include "common/TempDir.h"
#include "common/XWindows.h"
#include "common/Xvfb.h"
#include "net/PeerProcess.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/SdlBackend.h"
#include "platform/ui/Timer.h"
#include "screens/Umain.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kGoalMegabytes = 50;
constexpr double kGoalThreads = 4;
constexpr double kGoalWakeupsPerSecond = 10;
// How long the wake-ups are counted.
constexpr int kQuietSeconds = 5;

struct TCost {
    double Megabytes = 0;
    int Threads = 0;
    bool operator==(const TCost&) const = default;
};

TCost CostOf(pid_t Pid) {
    TCost cost;
    std::ifstream status("/proc/" + std::to_string(Pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) cost.Megabytes = std::stod(line.substr(6)) / 1024;
        if (line.starts_with("Threads:")) cost.Threads = std::stoi(line.substr(8));
    }
    return cost;
}

// The cost once it has stayed the same for a while (a few seconds at most).
TCost SettledCost(pid_t Pid) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    TCost last = CostOf(Pid);
    int steady = 0;
    while (steady < 4 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
        const TCost now = CostOf(Pid);
        steady = now == last ? steady + 1 : 0;
        last = now;
    }
    return last;
}

// The times the threads of the process went to sleep and were woken again, all summed.
long Wakeups(pid_t Pid) {
    long wakeups = 0;
    std::error_code ec;
    const std::string tasks = "/proc/" + std::to_string(Pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("voluntary_ctxt_switches:")) wakeups += std::stol(line.substr(24));
    }
    return wakeups;
}

// The same for one thread of this process.
long ThreadWakeups(pid_t Tid) {
    std::ifstream status("/proc/self/task/" + std::to_string(Tid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(24));
    return 0;
}

// An X server of the benchmark's own, made the windows' display; null (the benchmark told why
// it is skipped) when none starts.
std::unique_ptr<testing_support::TXvfb> StartScreen(benchmark::State& state) {
    if (!testing_support::HaveXvfb()) {
        state.SkipWithError("Xvfb is not installed");
        return nullptr;
    }
    auto xvfb = std::make_unique<testing_support::TXvfb>();
    if (xvfb->Display().empty()) {
        state.SkipWithError("Xvfb did not start");
        return nullptr;
    }
    setenv("DISPLAY", xvfb->Display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    return xvfb;
}

void BM_ProgramAtItsTitle(benchmark::State& state) {
    const auto screen = StartScreen(state);
    if (!screen) return;
    testing_support::TempDir folder;
    std::filesystem::copy(TAVRION_DATA_DIR, folder.path(),
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path program = folder.path() / "tavrion";
    std::filesystem::copy_file(TAVRION_PROGRAM, program);
    testing_support::TXWindows windows(screen->Display());

    TCost most;
    double wakeups = 0;
    for (auto _ : state) {
        net_test::TPeer running({program.string()}, folder.path().string());
        if (!windows.WaitForShown(60)) {
            state.SkipWithError(("no title window: " + running.Output).c_str());
            break;
        }
        const auto shown = std::chrono::steady_clock::now();
        state.PauseTiming();
        const TCost cost = SettledCost(running.Pid());
        most.Megabytes = std::max(most.Megabytes, cost.Megabytes);
        most.Threads = std::max(most.Threads, cost.Threads);
        // Counted from two seconds after the title showed: for its first second a window is
        // looked at often until the window manager tells the size of its frame.
        std::this_thread::sleep_until(shown + std::chrono::seconds(2));
        const long before = Wakeups(running.Pid());
        std::this_thread::sleep_for(std::chrono::seconds(kQuietSeconds));
        wakeups = std::max(wakeups, double(Wakeups(running.Pid()) - before) / kQuietSeconds);
        kill(running.Pid(), SIGTERM);
        running.Finish(std::chrono::steady_clock::now() + std::chrono::seconds(10));
        state.ResumeTiming();
    }
    state.counters["resident_MB"] = most.Megabytes;
    state.counters["threads"] = most.Threads;
    state.counters["resident_vs_goal"] = most.Megabytes / kGoalMegabytes;
    state.counters["threads_vs_goal"] = most.Threads / kGoalThreads;
    state.counters["wakeups_per_s"] = wakeups;
    state.counters["wakeups_vs_goal"] = wakeups / kGoalWakeupsPerSecond;
    const bool met = most.Megabytes < kGoalMegabytes && most.Threads <= kGoalThreads &&
                     wakeups < kGoalWakeupsPerSecond;
    state.SetLabel(std::string(met ? "goal met" : "goal missed") +
                   ": under 50 MB, at most 4 threads, under 10 wake-ups a second");
}
BENCHMARK(BM_ProgramAtItsTitle)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A turn of a 20-country game in the main window, kQuietSeconds and a half long: when each
// tick of the turn clock came, and how often the window thread woke meanwhile (painting the
// clock each second, it waits for the X server now and then).
void BM_TurnClockInTheMainWindow(benchmark::State& state) {
    const auto screen = StartScreen(state);
    if (!screen) return;
    Application->Reset();
    Application->SetBackend(std::make_unique<TSdlBackend>());
    MakeMainWindowGame(Application);
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> ticks;
    const auto tick = Main->Timer1->OnTimer;
    Main->Timer1->OnTimer = [&](TObject* Sender) {
        ticks.push_back(Clock::now());
        tick(Sender);
    };
    const pid_t windowThread = gettid();
    double worstLateMs = 0, wakeups = 0;
    for (auto _ : state) {
        ticks.clear();
        // Half a second more, so that the last second's tick comes before the turn ends.
        std::thread ender([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(kQuietSeconds * 1000 + 500));
            // Pass, as the player ends a turn.
            QueueCall([] { Main->BitBtn3->Click(); });
        });
        const long before = ThreadWakeups(windowThread);
        const auto start = Clock::now();
        Main->PlayTurn();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        wakeups = double(ThreadWakeups(windowThread) - before) / seconds;
        ender.join();
        // The turn's start shows the clock at once; each tick comes a second after the last.
        for (size_t i = 1; i < ticks.size(); ++i)
            worstLateMs = std::max(
                worstLateMs,
                std::abs(
                    std::chrono::duration<double, std::milli>(ticks[i] - ticks[i - 1]).count() -
                    1000.0));
        state.counters["ticks"] = double(ticks.size());
    }
    state.counters["worst_tick_off_ms"] = worstLateMs;
    state.counters["wakeups_per_s"] = wakeups;
    const bool met = ticks.size() >= size_t(kQuietSeconds) && worstLateMs < 50;
    state.SetLabel(std::string(met ? "goal met" : "goal missed") +
                   ": the clock ticks each second, none more than 50 ms off");
    delete Main;
    Main = nullptr;
    Application->Reset();
    Application->SetBackend(nullptr);
}
BENCHMARK(BM_TurnClockInTheMainWindow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
