#include "platform/media/FluidMidi.h"

#include "platform/media/FileBytes.h"

#include <fluidsynth.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

namespace {

// A PulseAudio or PipeWire server for this user.
bool SoundServerRuns() {
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    std::error_code ec;
    const std::filesystem::path dir(runtime);
    return std::filesystem::exists(dir / "pulse" / "native", ec) ||
           std::filesystem::exists(dir / "pipewire-0", ec);
}

// Lines of /proc/asound/pcm that offer playback, one per device of a sound card.
int AlsaPlaybackDevices() {
    std::string list;
    if (!ReadFileBytes("/proc/asound/pcm", 1 << 16, list)) return 0;
    std::istringstream lines(list);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find(": playback ") != std::string::npos) ++count;
    return count;
}

} // namespace

TFluidMidiBackend::TFluidMidiBackend(TOutput Output, std::string SoundFont)
    : output_(Output), soundFont_(std::move(SoundFont)) {
    // The library would print its complaints (no sound server, a device busy) on stderr; a
    // failure reaches the caller as a failed open or start instead.
    for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
}

TFluidMidiBackend::~TFluidMidiBackend() {
    Stop();
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
}

int TFluidMidiBackend::OutputDeviceCount() {
    if (output_ == toMemory) return 1;
    const int devices = AlsaPlaybackDevices();
    return devices > 0 ? devices : SoundServerRuns() ? 1 : 0;
}

bool TFluidMidiBackend::MakeSynth() {
    if (synth_) return true;
    settings_ = new_fluid_settings();
    if (!settings_) return false;
    fluid_settings_setnum(settings_, "synth.sample-rate", kSampleRate);
    synth_ = new_fluid_synth(settings_);
    if (synth_ && fluid_synth_sfload(synth_, soundFont_.c_str(), 1) != FLUID_FAILED) return true;
    if (synth_) delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
    synth_ = nullptr;
    settings_ = nullptr;
    return false;
}

bool TFluidMidiBackend::Open(uint16_t Device, const std::string&, const std::string& Bytes) {
    if (!MakeSynth()) return false;
    tracks_[Device] = Bytes;
    return true;
}

bool TFluidMidiBackend::Play(uint16_t Device, std::function<void(uint16_t Notice)> Ended) {
    const auto track = tracks_.find(Device);
    if (track == tracks_.end()) return false;
    Stop();
    player_ = new_fluid_player(synth_);
    bool started =
        player_ &&
        fluid_player_add_mem(player_, track->second.data(), track->second.size()) == FLUID_OK &&
        fluid_player_play(player_) == FLUID_OK;
    if (started && output_ == toDevice) {
        // A sound server first: a sound card it holds cannot be opened beside it.
        std::vector<const char*> drivers = {"alsa"};
        if (SoundServerRuns()) drivers.insert(drivers.begin(), "pulseaudio");
        for (const char* name : drivers) {
            fluid_settings_setstr(settings_, "audio.driver", name);
            if ((driver_ = new_fluid_audio_driver(settings_, synth_))) break;
        }
        started = driver_ != nullptr;
    }
    if (!started) {
        Stop();
        return false;
    }
    playing_ = Device;
    watcher_ = std::thread(&TFluidMidiBackend::Watch, this, player_, std::move(Ended));
    return true;
}

// The player's status stays "playing" after the last event when the synthesiser drives it,
// so the end is where its clock has passed the track's length (which it knows once it has
// loaded the track, that is after its first tick).
void TFluidMidiBackend::Watch(_fluid_player_t* Player, std::function<void(uint16_t)> Ended) {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(50), [&] { return stopWatching_; })) {
        const int tick = fluid_player_get_current_tick(Player);
        if (fluid_player_get_status(Player) == FLUID_PLAYER_DONE ||
            (tick > 0 && tick >= fluid_player_get_total_ticks(Player))) {
            Ended(mnSuccessful);
            return;
        }
    }
}

void TFluidMidiBackend::Stop() {
    if (watcher_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopWatching_ = true;
        }
        wake_.notify_all();
        watcher_.join();
        stopWatching_ = false;
    }
    if (driver_) delete_fluid_audio_driver(driver_);
    driver_ = nullptr;
    if (player_) {
        fluid_player_stop(player_);
        delete_fluid_player(player_);
        player_ = nullptr;
    }
    if (synth_) fluid_synth_system_reset(synth_);
    playing_ = 0;
}

void TFluidMidiBackend::Close(uint16_t Device) {
    if (playing_ == Device) Stop();
    tracks_.erase(Device);
}

void TFluidMidiBackend::Render(int16_t* Samples, int Frames) {
    if (output_ != toMemory || Frames <= 0) return;
    if (!synth_) {
        std::fill(Samples, Samples + 2 * Frames, int16_t(0));
        return;
    }
    fluid_synth_write_s16(synth_, Frames, Samples, 0, 2, Samples, 1, 2);
}
