/*
 * Plays the title window's background music: MIDI files listed in the Music section of the
 * program's ini file, one after another, wrapping round from the last to the first. Each notice
 * that a track has ended closes the device and starts the next entry. FailedTracks counts the
 * failures in a row, so a playlist with nothing playable stops after one round instead of looping.
 * StopMusic closes whatever device is open, and the destructor calls it.
 */
#include "screens/UtavrionMusic.h"

#include "platform/media/Midi.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"
#include "widgets/VCLUtils.h"

#include <algorithm>
#include <vector>

namespace {

// Opens entries from TrackIndex on until one plays, or until the tracks that failed in a row
// make a whole round of the playlist.
void StartTrack(TTitleMusic& Form) {
    // Nothing plays when music is off or when there is no sound output device.
    if (!Form.MusicOn || SoundOutputDeviceCount() < 1) return;
    while (Form.FailedTracks < Form.Playlist.Count()) {
        if (Form.TrackIndex < 0 || Form.TrackIndex >= Form.Playlist.Count()) Form.TrackIndex = 0;
        const std::string name = Form.Playlist[Form.TrackIndex];
        // The index moves on before the open, so after a failure the next pass of the loop tries
        // the following entry.
        if (++Form.TrackIndex >= Form.Playlist.Count()) Form.TrackIndex = 0;
        if (const uint16_t device = MidiOpen(name)) {
            Form.MusicDevice = device;
            MidiPlay(device, [&Form](uint16_t, uint16_t Notice) { MusicNotify(Form, Notice); });
            return;
        }
        ++Form.FailedTracks;
    }
}

} // namespace

TTitleMusic::~TTitleMusic() {
    StopMusic(*this);
}

void LoadPlaylist(TTitleMusic& Form) {
    ReadPlaylist(Form, TIniFile(ExeDir() + DefaultIniFileName()), ExeDir());
}

void ReadPlaylist(TTitleMusic& Form, const TIniFile& Ini, const std::string& Folder) {
    Form.Playlist.Clear();
    Form.TrackIndex = 0;
    Form.MusicDevice = 0;
    Form.FailedTracks = 0;
    // Music is on unless the ini file turns it off.
    Form.MusicOn = Ini.ReadBool("Preferences", "Music", true);
    // Without a Count key the limit is -1, so no key qualifies and the playlist stays empty.
    const int32_t count = Ini.ReadInteger("Music", "Count", -1);
    // Entries 0 .. Count-1 in order, taken from the keys the section has, so that a huge
    // Count costs nothing.
    std::vector<int32_t> entries;
    for (const std::string& key : Ini.ReadSection("Music")) {
        if (key.empty() || key.size() > 10 ||
            key.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long long i = std::stoll(key);
        // Comparing the number with its own text rejects leading zeros: "07" is skipped, while "7"
        // is taken when 7 is below Count.
        if (i < count && std::to_string(i) == key) entries.push_back(int32_t(i));
    }
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    for (int32_t i : entries) {
        const std::string path = Folder + Ini.ReadString("Music", std::to_string(i), "");
        // Files that do not exist are skipped, so playlist positions need not match the numbers in
        // the ini file.
        if (FileExists(path)) Form.Playlist.Add(path);
    }
}

void PlayNextTrack(TTitleMusic& Form) {
    // A fresh start is allowed a whole new round of failures.
    Form.FailedTracks = 0;
    StartTrack(Form);
}

void StopMusic(TTitleMusic& Form) {
    if (Form.MusicDevice != 0) MidiClose(Form.MusicDevice);
    Form.MusicDevice = 0;
}

void MusicNotify(TTitleMusic& Form, uint16_t Notice) {
    StopMusic(Form);
    // A successful end resets the count of failures; a failed one adds to it, and once the count
    // reaches the playlist size StartTrack gives up.
    Form.FailedTracks = Notice == mnSuccessful ? 0 : Form.FailedTracks + 1;
    StartTrack(Form);
}
