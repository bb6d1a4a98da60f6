// The fluidsynth back-end rendering into memory: a shipped track sounds, a track that has
// played to its end is noticed, and a missing sound font fails the open. On the sound device:
// the outputs are looked for without opening one, and a machine without any hears of it once.

#include "platform/media/FluidMidi.h"
#include "common/MidiBytes.h"
#include "common/TempDir.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Threads.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

struct FluidFixture : ::testing::Test {
    TFluidMidiBackend* fluid = nullptr;

    void SetUp() override {
        fluid = &static_cast<TFluidMidiBackend&>(
            SetMidiBackend(std::make_unique<TFluidMidiBackend>(TFluidMidiBackend::toMemory)));
    }
    void TearDown() override { SetMidiBackend(std::make_unique<TFluidMidiBackend>()); }

    // Root mean square of the next Seconds of sound, both channels.
    double Loudness(double Seconds) {
        std::vector<int16_t> samples(2 * 4410);
        double sum = 0;
        long count = 0;
        for (int block = 0; block < Seconds * 10; ++block) {
            fluid->Render(samples.data(), 4410);
            for (int16_t s : samples)
                sum += double(s) * s;
            count += long(samples.size());
        }
        return std::sqrt(sum / double(count));
    }
};

TEST_F(FluidFixture, AShippedTrackIsNotSilent) {
    const uint16_t device = MidiOpen(ExeDir() + "tavrion1.mid");
    ASSERT_NE(device, 0);
    EXPECT_LT(Loudness(0.5), 2.0); // nothing plays before the start (the rest is dither)
    ASSERT_TRUE(MidiPlay(device, nullptr));
    EXPECT_GT(Loudness(4), 300.0);
    MidiClose(device);
    Loudness(2); // the echo of the last notes
    EXPECT_LT(Loudness(0.5), 2.0);
}

TEST_F(FluidFixture, ATrackThatPlayedToItsEndIsNoticed) {
    testing_support::TempDir dir;
    const std::string file = dir.file("note.mid");
    std::ofstream(file, std::ios::binary) << testing_support::OneNoteMidiFile();
    const uint16_t device = MidiOpen(file);
    ASSERT_NE(device, 0);
    std::vector<uint16_t> notices;
    ASSERT_TRUE(MidiPlay(device, [&](uint16_t, uint16_t n) { notices.push_back(n); }));
    EXPECT_GT(Loudness(0.3), 30.0);
    Loudness(1); // half a second of note at the default tempo, then the end
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (notices.empty() && std::chrono::steady_clock::now() < deadline)
        CheckSynchronize(20);
    EXPECT_EQ(notices, std::vector<uint16_t>{mnSuccessful});
    MidiClose(device);
}

int ThreadCount() {
    std::error_code ec;
    const auto tasks = std::filesystem::directory_iterator("/proc/self/task", ec);
    return int(std::distance(begin(tasks), end(tasks)));
}

// The synthesiser's library would load the sound font with a thread per core, threads that
// then stay for the program's life.
TEST_F(FluidFixture, LoadingTheSoundFontLeavesNoThreadsBehind) {
    const int before = ThreadCount();
    const uint16_t device = MidiOpen(ExeDir() + "tavrion1.mid");
    ASSERT_NE(device, 0);
    EXPECT_EQ(ThreadCount(), before);
    MidiClose(device);
}

TEST(FluidMidi, AMissingSoundFontFailsTheOpen) {
    SetMidiBackend(
        std::make_unique<TFluidMidiBackend>(TFluidMidiBackend::toMemory, "/nonexistent.sf2"));
    EXPECT_EQ(MidiOpen(ExeDir() + "tavrion1.mid"), 0);
    SetMidiBackend(std::make_unique<TFluidMidiBackend>());
}

// A Unix socket that listens at the path while the object lives.
class TListener {
  public:
    explicit TListener(const std::string& Path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, Path.data(),
                    std::min(Path.size(), sizeof address.sun_path - 1));
        listening_ = bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                     listen(fd_, 4) == 0;
    }
    ~TListener() { close(fd_); }
    bool Listening() const { return listening_; }

  private:
    int fd_;
    bool listening_ = false;
};

// What a machine offers, as files: the kernel's list of sound devices, the device files of
// some of them, a sound server's sockets (listening, or left behind by a server that ended).
TEST(SoundPlaces, OutputsAreCountedWithoutOpeningAny) {
    testing_support::TempDir dir;
    const std::filesystem::path devices = dir.path() / "snd", runtime = dir.path() / "run";
    std::filesystem::create_directories(devices);
    std::filesystem::create_directories(runtime / "pulse");
    const std::string list = "00-00: ALC892 Analog : ALC892 Analog : playback 1 : capture 1\n"
                             "00-02: ALC892 Alt Analog : ALC892 Alt Analog : capture 1\n"
                             "01-03: HDMI 0 : HDMI 0 : playback 1\n";
    std::ofstream(dir.file("pcm")) << list;
    TSoundPlaces places{dir.file("pcm"), devices.string(), "", ""};

    // A container sees the host's list but none of its device files.
    EXPECT_EQ(places.CardOutputs(), 0);
    std::ofstream(devices / "pcmC0D0p") << "";
    std::ofstream(devices / "pcmC0D2c") << "";
    EXPECT_EQ(places.CardOutputs(), 1);
    std::ofstream(devices / "pcmC1D3p") << "";
    EXPECT_EQ(places.CardOutputs(), 2);
    EXPECT_EQ((TSoundPlaces{dir.file("none"), devices.string(), "", ""}.CardOutputs()), 0);

    // A socket file that nobody listens on is a server that has ended.
    places.RuntimeFolder = runtime.string();
    EXPECT_FALSE(places.ServerRuns());
    std::ofstream(runtime / "pulse" / "native") << "";
    EXPECT_FALSE(places.ServerRuns());
    {
        TListener pipewire((runtime / "pipewire-0").string());
        ASSERT_TRUE(pipewire.Listening());
        EXPECT_TRUE(places.ServerRuns());
    }
    EXPECT_FALSE(places.ServerRuns());

    // A server named in the environment: its socket is tried; one on the network is trusted.
    const std::string named = (runtime / "named").string();
    places.PulseServer = "unix:" + named;
    EXPECT_FALSE(places.ServerRuns());
    TListener server(named);
    ASSERT_TRUE(server.Listening());
    EXPECT_TRUE(places.ServerRuns());
    places.PulseServer = named;
    EXPECT_TRUE(places.ServerRuns());
    places.PulseServer = "tcp:sound.example:4713";
    EXPECT_TRUE(places.ServerRuns());
}

TEST(SoundPlaces, AMachineWithoutSoundSaysSoOnce) {
    testing_support::TempDir dir;
    TFluidMidiBackend fluid(TFluidMidiBackend::toDevice, TFluidMidiBackend::kSoundFont,
                            TSoundPlaces{dir.file("pcm"), dir.file("snd"), dir.file("run"), ""});
    testing::internal::CaptureStderr();
    EXPECT_EQ(fluid.OutputDeviceCount(), 0);
    EXPECT_EQ(fluid.OutputDeviceCount(), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("no sound device"), std::string::npos) << said;
}

} // namespace
