// The real program at its title on a virtual X server of its own (no graphics card), as a
// player starts it: the time until the title window shows, then the program's resident memory
// and threads, read from the system once they have settled, against the goal of under 50 MB
// and at most 4 threads. The program runs from a folder of its own beside a copy of the
// shipped data; it is told to end after each start, and the server stops at the end.
// (On a machine with a sound device the title's music plays, and its synthesiser counts too.)

#include "common/TempDir.h"
#include "common/XWindows.h"
#include "common/Xvfb.h"
#include "net/PeerProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr double kGoalMegabytes = 50;
constexpr double kGoalThreads = 4;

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

void BM_ProgramAtItsTitle(benchmark::State& state) {
    if (!testing_support::HaveXvfb()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    testing_support::TXvfb xvfb;
    if (xvfb.Display().empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    testing_support::TempDir folder;
    std::filesystem::copy(TAVRION_DATA_DIR, folder.path(),
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path program = folder.path() / "tavrion";
    std::filesystem::copy_file(TAVRION_PROGRAM, program);
    testing_support::TXWindows windows(xvfb.Display());

    TCost most;
    for (auto _ : state) {
        net_test::TPeer running({program.string()}, folder.path().string());
        if (!windows.WaitForShown(60)) {
            state.SkipWithError(("no title window: " + running.Output).c_str());
            break;
        }
        state.PauseTiming();
        const TCost cost = SettledCost(running.Pid());
        most.Megabytes = std::max(most.Megabytes, cost.Megabytes);
        most.Threads = std::max(most.Threads, cost.Threads);
        kill(running.Pid(), SIGTERM);
        running.Finish(std::chrono::steady_clock::now() + std::chrono::seconds(10));
        state.ResumeTiming();
    }
    state.counters["resident_MB"] = most.Megabytes;
    state.counters["threads"] = most.Threads;
    state.counters["resident_vs_goal"] = most.Megabytes / kGoalMegabytes;
    state.counters["threads_vs_goal"] = most.Threads / kGoalThreads;
    const bool met = most.Megabytes < kGoalMegabytes && most.Threads <= kGoalThreads;
    state.SetLabel(std::string(met ? "goal met" : "goal missed") +
                   ": under 50 MB and at most 4 threads");
}
BENCHMARK(BM_ProgramAtItsTitle)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
