// The fluidsynth back-end rendering into memory: a shipped track sounds, a track that has
// played to its end is noticed, and a missing sound font fails the open.

#include "platform/media/FluidMidi.h"
#include "common/MidiBytes.h"
#include "common/TempDir.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Threads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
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

TEST(FluidMidi, AMissingSoundFontFailsTheOpen) {
    SetMidiBackend(
        std::make_unique<TFluidMidiBackend>(TFluidMidiBackend::toMemory, "/nonexistent.sf2"));
    EXPECT_EQ(MidiOpen(ExeDir() + "tavrion1.mid"), 0);
    SetMidiBackend(std::make_unique<TFluidMidiBackend>());
}

} // namespace
