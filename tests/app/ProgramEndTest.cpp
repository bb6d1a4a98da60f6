// The program itself under a virtual X server, and how it ends: told to end with a modal window
// open, it closes in order at once; held where the message loop cannot run, it ends a second
// after the signal; and when its display goes away it ends with one line and a failure code,
// never spinning on the dead connection. Skipped when Xvfb is missing.

#include "common/XWindows.h"
#include "common/Xvfb.h"
#include "net/PeerProcess.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using namespace std::chrono_literals;
using testing_support::TXvfb;
using testing_support::TXWindows;

// The title window's client area and its hall-of-fame button, which opens a modal window.
constexpr int kHallButtonX = 530, kHallButtonY = 336;

// Bounds for a machine busy with other work: the start-up of a sanitizer build, and an end
// that takes a second at most.
constexpr auto kStartBound = 60s;
constexpr auto kEndBound = 10s;

struct ProgramEnd : ::testing::Test {
    std::unique_ptr<TXvfb> xvfb;
    std::unique_ptr<TXWindows> windows;
    std::unique_ptr<net_test::TPeer> program;

    void SetUp() override {
        if (!testing_support::HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
        xvfb = std::make_unique<TXvfb>();
        ASSERT_FALSE(xvfb->Display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", xvfb->Display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        windows = std::make_unique<TXWindows>(xvfb->Display());
        ASSERT_TRUE(windows->Connected());
        // The program runs from the test's folder, beside its copy of the shipped data; the
        // music stays off unless a test wants it, so that it says nothing about sound.
        std::filesystem::copy_file(TAVRION_PROGRAM, "tavrion",
                                   std::filesystem::copy_options::overwrite_existing);
        SetMusic(false);
        // In the sanitizer build the program's leak check at its end looks at its own memory,
        // not at what the session bus library keeps until the process goes.
        std::ofstream("leaks.supp") << "leak:libdbus-1.so\n";
        setenv("LSAN_OPTIONS",
               ("print_suppressions=0:suppressions=" +
                (std::filesystem::current_path() / "leaks.supp").string())
                   .c_str(),
               1);
    }

    static void SetMusic(bool On) {
        TIniFile(ExeDir() + "tavrion.INI").WriteBool("Preferences", "Music", On);
    }

    void Start() {
        program = std::make_unique<net_test::TPeer>(std::vector<std::string>{"./tavrion"});
    }

    // Starts the program and waits for its title window.
    testing_support::TXWindow StartToTitle() {
        Start();
        return windows->WaitForShown(std::chrono::duration<double>(kStartBound).count());
    }

    bool Ended() { return program->Finish(std::chrono::steady_clock::now() + kEndBound); }
};

TEST_F(ProgramEnd, ToldToEndWithAModalWindowOpenItEndsInOrderAtOnce) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        const testing_support::TXWindow title = StartToTitle();
        ASSERT_NE(title, 0u) << program->Output;
        windows->Click(title, kHallButtonX, kHallButtonY);
        // The hall of fame takes the title window's place.
        ASSERT_NE(windows->WaitForShown(10, title), 0u) << "the hall of fame did not open";
        kill(program->Pid(), signal);
        ASSERT_TRUE(Ended()) << "still running " << kEndBound.count() << " s after the signal";
        EXPECT_EQ(program->Status(), 0);
        EXPECT_EQ(program->Output, "");
    }
}

TEST_F(ProgramEnd, ADisplayThatGoesAwayEndsItWithOneLineAndAFailure) {
    ASSERT_NE(StartToTitle(), 0u) << program->Output;
    const std::string display = xvfb->Display();
    windows.reset();
    xvfb->Stop();
    ASSERT_TRUE(Ended()) << "still running " << kEndBound.count() << " s after the display went";
    EXPECT_EQ(program->Status(), 1);
    EXPECT_EQ(program->Output, "tavrion: lost the connection to the display " + display + "\n");
}

// A sound server that takes the connection and never answers holds the program in its start,
// before the message loop runs: the signal ends it all the same, a second later.
TEST_F(ProgramEnd, HeldWhereTheLoopCannotRunItEndsASecondAfterTheSignal) {
    SetMusic(true);
    const std::filesystem::path runtime = std::filesystem::current_path() / "runtime";
    std::filesystem::create_directories(runtime / "pulse");
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (runtime / "pulse" / "native").string();
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.data(), path.size());
    ASSERT_EQ(bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(server, 4), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    unsetenv("PULSE_SERVER");
    Start();
    // The program's connection for its check that the server runs comes first, then the
    // synthesiser's, which waits for an answer.
    int held = -1;
    for (int connection = 0; connection < 2; ++connection) {
        pollfd p{server, POLLIN, 0};
        if (poll(&p, 1, int(std::chrono::milliseconds(kStartBound).count())) <= 0) break;
        if (held >= 0) close(held);
        held = accept(server, nullptr, nullptr);
    }
    if (held < 0 || program->Finish(std::chrono::steady_clock::now())) {
        close(server);
        GTEST_SKIP() << "the synthesiser does not wait for a sound server here";
    }
    kill(program->Pid(), SIGTERM);
    const bool ended = Ended();
    close(held);
    close(server);
    ASSERT_TRUE(ended) << "still running " << kEndBound.count() << " s after the signal";
    EXPECT_EQ(program->Status(), 128 + SIGTERM);
    EXPECT_NE(program->Output.find("still running a second after the signal"), std::string::npos)
        << program->Output;
}

} // namespace
