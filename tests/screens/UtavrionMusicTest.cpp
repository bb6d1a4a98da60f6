// The title window's playlist driven over the fake MIDI back-end: what it reads from the INI
// file, when it opens nothing, how it skips tracks that fail, and that a playlist of failing
// tracks stops after one round.

#include "screens/UtavrionMusic.h"
#include "common/MidiBytes.h"
#include "common/TempDir.h"
#include "platform/media/FakeMidi.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Threads.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

struct PlaylistFixture : ::testing::Test {
    testing_support::TempDir dir;
    std::string folder;
    TFakeMidiBackend* fake = nullptr;
    TTitleMusic music;

    void SetUp() override {
        folder = IncludeTrailingPathDelimiter(dir.path().string());
        fake =
            &static_cast<TFakeMidiBackend&>(SetMidiBackend(std::make_unique<TFakeMidiBackend>()));
        for (const char* name : {"a.mid", "b.mid", "c.mid"})
            std::ofstream(folder + name, std::ios::binary) << testing_support::OneNoteMidiFile();
        std::ofstream(folder + "damaged.mid", std::ios::binary) << "MThd garbage";
    }
    void TearDown() override {
        StopMusic(music);
        SetMidiBackend(std::make_unique<TFakeMidiBackend>());
    }

    void Load(const std::string& ini) {
        std::ofstream(folder + "music.INI", std::ios::binary) << ini;
        ReadPlaylist(music, TIniFile(folder + "music.INI"), folder);
    }
    // Runs the queued notices; fails when they do not die down.
    void Pump() {
        for (int i = 0; i < 100; ++i)
            if (!CheckSynchronize()) return;
        ADD_FAILURE() << "the notices do not stop";
    }
    // The file names (without folder) the back-end was asked to open.
    std::vector<std::string> Opened() const {
        std::vector<std::string> names;
        for (const std::string& f : fake->Opened())
            names.push_back(ExtractFileName(f));
        return names;
    }
    std::string Playing() const { return ExtractFileName(fake->PlayingFile()); }
    // The playing track ends by itself and the notice is run.
    void End(uint16_t notice = mnSuccessful) {
        ASSERT_TRUE(fake->EndTrack(notice));
        Pump();
    }
};

using Names = std::vector<std::string>;

TEST_F(PlaylistFixture, ReadsTheEntriesThatNameExistingFilesInOrder) {
    struct Case {
        const char* ini;
        Names playlist;
        bool musicOn;
    } cases[] = {
        {"[Music]\nCount=3\n0=a.mid\n1=missing.mid\n2=c.mid\n", {"a.mid", "c.mid"}, true},
        {"[Music]\n2=c.mid\n0=a.mid\nCount=3\n1=b.mid\n", {"a.mid", "b.mid", "c.mid"}, true},
        {"[Preferences]\nMusic=0\n[Music]\nCount=2\n0=b.mid\n1=a.mid\n2=c.mid\n",
         {"b.mid", "a.mid"},
         false},
        {"[Music]\n0=a.mid\n", {}, true}, // no Count
        {"[Music]\nCount=-4\n0=a.mid\n", {}, true},
        {"[Music]\nCount=2147483647\n05=a.mid\n-1=b.mid\nx=c.mid\n1=c.mid\n99999999999=a.mid\n",
         {"c.mid"},
         true},
        {"[Music]\nCount=2\n0=\n1=.\n", {}, true}, // no file name, a folder
        {"", {}, true},
    };
    for (const Case& c : cases) {
        Load(c.ini);
        Names names;
        for (int i = 0; i < music.Playlist.Count(); ++i)
            names.push_back(ExtractFileName(music.Playlist[i]));
        EXPECT_EQ(names, c.playlist) << c.ini;
        EXPECT_EQ(bool(music.MusicOn), c.musicOn) << c.ini;
        EXPECT_EQ(music.TrackIndex, 0);
    }
}

TEST_F(PlaylistFixture, PlaysInTurnAndStartsAgainAfterTheLast) {
    Load("[Music]\nCount=3\n0=a.mid\n1=missing.mid\n2=c.mid\n");
    PlayNextTrack(music);
    EXPECT_EQ(Playing(), "a.mid");
    EXPECT_EQ(music.MusicDevice, fake->Playing());
    for (const char* next : {"c.mid", "a.mid", "c.mid"}) {
        End();
        EXPECT_EQ(Playing(), next);
    }
    EXPECT_EQ(fake->OpenCount(), 1); // each track closed before the next opens
}

TEST_F(PlaylistFixture, OpensNothingWithoutMusicADeviceOrAPlaylist) {
    Load("[Preferences]\nMusic=0\n[Music]\nCount=1\n0=a.mid\n");
    PlayNextTrack(music);
    EXPECT_TRUE(fake->Opened().empty());

    Load("[Music]\nCount=1\n0=a.mid\n");
    fake->DeviceCount = 0;
    PlayNextTrack(music);
    EXPECT_TRUE(fake->Opened().empty());

    fake->DeviceCount = 1;
    Load("[Music]\nCount=1\n0=missing.mid\n");
    PlayNextTrack(music);
    EXPECT_TRUE(fake->Opened().empty());
    EXPECT_EQ(music.MusicDevice, 0);
}

TEST_F(PlaylistFixture, ATrackThatFailsToOpenIsSkippedAtOnce) {
    Load("[Music]\nCount=3\n0=a.mid\n1=damaged.mid\n2=c.mid\n");
    fake->FailingFiles.insert(folder + "a.mid");
    PlayNextTrack(music);
    EXPECT_EQ(Playing(), "c.mid");
    End();
    EXPECT_EQ(Playing(), "c.mid"); // a.mid failed again, damaged.mid never reached the device
    EXPECT_EQ(Opened(), (Names{"a.mid", "c.mid", "a.mid", "c.mid"}));
}

TEST_F(PlaylistFixture, TracksThatAllFailStopAfterOneRound) {
    Load("[Music]\nCount=3\n0=a.mid\n1=b.mid\n2=damaged.mid\n");
    fake->FailingFiles = {folder + "a.mid", folder + "b.mid"};
    PlayNextTrack(music);
    Pump();
    EXPECT_EQ(Opened(), (Names{"a.mid", "b.mid"}));
    EXPECT_EQ(music.MusicDevice, 0);

    // Switched on again: one more round, from where the last one stopped.
    PlayNextTrack(music);
    EXPECT_EQ(Opened(), (Names{"a.mid", "b.mid", "a.mid", "b.mid"}));
}

TEST_F(PlaylistFixture, TracksThatFailToPlayStopAfterOneRound) {
    Load("[Music]\nCount=3\n0=a.mid\n1=b.mid\n2=c.mid\n");
    fake->FailPlay = true;
    PlayNextTrack(music);
    Pump();
    EXPECT_EQ(Opened(), (Names{"a.mid", "b.mid", "c.mid"}));
    EXPECT_EQ(fake->OpenCount(), 0);

    // A failure notice counts like a failed start; a track that ends well starts a new count.
    fake->FailPlay = false;
    PlayNextTrack(music);
    EXPECT_EQ(Playing(), "a.mid");
    End(mnFailure);
    End(mnFailure);
    EXPECT_EQ(Playing(), "c.mid");
    End();
    End(mnFailure);
    End(mnFailure);
    EXPECT_EQ(Playing(), "c.mid");
    End(mnFailure);
    EXPECT_EQ(fake->Playing(), 0);
    EXPECT_EQ(Opened().size(), 9u);
}

TEST_F(PlaylistFixture, StoppingClosesTheTrackAndTheNextStartTakesTheNextEntry) {
    Load("[Music]\nCount=2\n0=a.mid\n1=b.mid\n");
    PlayNextTrack(music);
    fake->EndTrack(); // its notice is on the way when the music is switched off
    music.MusicOn = 0;
    StopMusic(music);
    Pump();
    EXPECT_EQ(fake->OpenCount(), 0);
    EXPECT_EQ(music.MusicDevice, 0);
    PlayNextTrack(music);
    EXPECT_EQ(fake->OpenCount(), 0);

    music.MusicOn = 1;
    PlayNextTrack(music);
    EXPECT_EQ(Playing(), "b.mid");
}

} // namespace
