#pragma once
// The title window's background music: the MIDI files listed in the INI file's [Music]
// section, played one after another without end while music is on and the machine has a
// sound device. The title window carries these fields (TTitleForm derives from TTitleMusic);
// the preferences window starts and stops the music through PlayNextTrack and StopMusic.
//
// Every notice of the playing track, a failure as much as its end, starts the next one. A
// track that cannot be opened is skipped at once. Tracks that fail one after another stop the
// music after one full round of the playlist, so a playlist of damaged files never spins; the
// next PlayNextTrack (start-up, music switched on again) tries a new round.

#include "platform/rtl/StringList.h"

#include <cstdint>
#include <string>

class TIniFile;

struct TTitleMusic {
    TTitleMusic() = default;
    // Closes the open track, so that no notice reaches a freed window.
    ~TTitleMusic();
    TTitleMusic(const TTitleMusic&) = delete;
    TTitleMusic& operator=(const TTitleMusic&) = delete;

    // Full paths of the music files that exist.
    TStringList Playlist;
    // The entry the next start plays.
    int32_t TrackIndex = 0;
    // The open track's device, 0 when none.
    uint16_t MusicDevice = 0;
    // Music switched on ([Preferences] Music).
    uint8_t MusicOn = 0;
    // Tracks in a row that failed to open or to play since one last played to its end.
    int32_t FailedTracks = 0;
};

// Reads MusicOn and the playlist from the INI file beside the executable; plays nothing.
void LoadPlaylist(TTitleMusic& Form);
// The same from Ini, with the file names relative to Folder (ending in its delimiter).
void ReadPlaylist(TTitleMusic& Form, const TIniFile& Ini, const std::string& Folder);
// Starts the next track that opens (music on, a sound device present, a playlist not empty).
void PlayNextTrack(TTitleMusic& Form);
void StopMusic(TTitleMusic& Form);
// The playing track stopped by itself (Notice: a TMidiNotice).
void MusicNotify(TTitleMusic& Form, uint16_t Notice);
