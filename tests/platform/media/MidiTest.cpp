// The MIDI devices over the fake back-end: what opens, and how and when the notices of a
// playing device arrive.

#include "platform/media/Midi.h"
#include "common/MidiBytes.h"
#include "common/TempDir.h"
#include "platform/media/FakeMidi.h"
#include "platform/rtl/Threads.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Each test gets a fresh fake back-end, a sound one-note file, and a damaged copy cut to 20 bytes,
// which ends inside its track chunk.
struct MidiFixture : ::testing::Test {
    testing_support::TempDir dir;
    TFakeMidiBackend* fake = nullptr;
    std::string track, damaged;
    std::vector<std::pair<uint16_t, uint16_t>> notices; // device, notice

    void SetUp() override {
        fake =
            &static_cast<TFakeMidiBackend&>(SetMidiBackend(std::make_unique<TFakeMidiBackend>()));
        track = dir.file("track.mid");
        damaged = dir.file("damaged.mid");
        std::ofstream(track, std::ios::binary) << testing_support::OneNoteMidiFile();
        std::ofstream(damaged, std::ios::binary)
            << testing_support::OneNoteMidiFile().substr(0, 20);
        // Drains notices queued before this test so that none reaches its handlers.
        while (CheckSynchronize()) {
        }
    }
    // Installing a new back-end closes whatever a test left open, as the last test shows.
    void TearDown() override { SetMidiBackend(std::make_unique<TFakeMidiBackend>()); }

    TMidiNotifyEvent Record() {
        return [this](uint16_t device, uint16_t notice) { notices.push_back({device, notice}); };
    }
    // CheckSynchronize delivers the queued notices on the calling thread; the loop runs until none
    // remain.
    void Pump() {
        while (CheckSynchronize()) {
        }
    }
};

TEST_F(MidiFixture, OpensOnlySoundFilesThatTheBackEndTakes) {
    EXPECT_EQ(MidiOpen(dir.file("absent.mid")), 0);
    EXPECT_EQ(MidiOpen(damaged), 0);
    EXPECT_TRUE(fake->Opened().empty()); // refused before the back-end saw them

    // The back-end now sees the file but refuses it, so MidiOpen still returns 0 even though the
    // file reached the back-end.
    fake->FailingFiles.insert(track);
    EXPECT_EQ(MidiOpen(track), 0);
    EXPECT_EQ(fake->Opened(), std::vector<std::string>{track});

    fake->FailingFiles.clear();
    // Two opens of one file give two distinct nonzero ids, each counted as open until it is
    // closed.
    const uint16_t a = MidiOpen(track), b = MidiOpen(track);
    EXPECT_NE(a, 0);
    EXPECT_NE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(fake->OpenCount(), 2);
    MidiClose(a);
    MidiClose(b);
    EXPECT_EQ(fake->OpenCount(), 0);
}

TEST_F(MidiFixture, TheEndOfATrackIsNoticedOnTheMainThreadFromTheMessageLoop) {
    const uint16_t device = MidiOpen(track);
    std::thread::id noticedOn;
    ASSERT_TRUE(MidiPlay(device, [&](uint16_t d, uint16_t n) {
        noticedOn = std::this_thread::get_id();
        notices.push_back({d, n});
    }));
    EXPECT_EQ(fake->Playing(), device);

    // EndTrack on another thread only queues the notice; the handler runs during Pump, on the
    // test's thread.
    std::thread([&] { fake->EndTrack(); }).join();
    EXPECT_TRUE(notices.empty()); // not before the loop runs
    Pump();
    EXPECT_EQ(notices, (std::vector<std::pair<uint16_t, uint16_t>>{{device, mnSuccessful}}));
    EXPECT_EQ(noticedOn, std::this_thread::get_id());
    MidiClose(device);
}

TEST_F(MidiFixture, AFailedStartIsNoticedAsAFailure) {
    // A refused start returns false and still queues mnFailure, which arrives on the next pump.
    fake->FailPlay = true;
    const uint16_t device = MidiOpen(track);
    EXPECT_FALSE(MidiPlay(device, Record()));
    EXPECT_TRUE(notices.empty());
    Pump();
    EXPECT_EQ(notices, (std::vector<std::pair<uint16_t, uint16_t>>{{device, mnFailure}}));
    EXPECT_FALSE(MidiPlay(uint16_t(device + 1), Record())); // no such device
    MidiClose(device);
}

TEST_F(MidiFixture, AClosedOrRestartedDeviceDropsTheNoticesOnTheirWay) {
    const uint16_t device = MidiOpen(track);
    MidiPlay(device, Record());
    // The failure notice is queued, and the restart before the pump drops it. Likewise, the close
    // drops the notice from the second EndTrack.
    fake->EndTrack(mnFailure);
    MidiPlay(device, Record()); // started again before the loop ran
    Pump();
    EXPECT_TRUE(notices.empty());

    fake->EndTrack();
    MidiClose(device);
    Pump();
    EXPECT_TRUE(notices.empty());
}

TEST_F(MidiFixture, AHandlerMayCloseItsDeviceAndOpenAnother) {
    uint16_t device = MidiOpen(track), next = 0;
    // Closing and reopening inside the handler leaves only the new device open, and it is the one
    // playing.
    MidiPlay(device, [&](uint16_t d, uint16_t) {
        MidiClose(d);
        next = MidiOpen(track);
        MidiPlay(next, Record());
    });
    fake->EndTrack();
    Pump();
    EXPECT_NE(next, 0);
    EXPECT_EQ(fake->Playing(), next);
    EXPECT_EQ(fake->OpenCount(), 1);
    MidiClose(next);
}

TEST_F(MidiFixture, InstallingABackEndClosesTheOpenDevices) {
    // Counts each Close that reaches the back-end.
    struct CountingFake : TFakeMidiBackend {
        int* closes;
        explicit CountingFake(int* c) : closes(c) {}
        void Close(uint16_t Device) override {
            ++*closes;
            TFakeMidiBackend::Close(Device);
        }
    };
    int closes = 0;
    SetMidiBackend(std::make_unique<CountingFake>(&closes));
    const uint16_t device = MidiOpen(track);
    MidiPlay(device, Record());
    // A second device that is not playing; both devices are closed when the next back-end is
    // installed.
    MidiOpen(track);
    SetMidiBackend(std::make_unique<TFakeMidiBackend>());
    EXPECT_EQ(closes, 2);
    MidiClose(device); // forgotten already: no back-end hears of it
    EXPECT_EQ(closes, 2);
}

} // namespace
