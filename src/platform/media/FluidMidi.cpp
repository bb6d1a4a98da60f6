#include "platform/media/FluidMidi.h"

#include "platform/media/FileBytes.h"

#include <alsa/asoundlib.h>
#include <fluidsynth.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Environment(const char* Name) {
    const char* value = std::getenv(Name);
    return value ? value : "";
}

// Whether a program listens on the Unix socket of that path.
bool SocketListens(const std::string& Path) {
    sockaddr_un address{};
    if (Path.empty() || Path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, Path.data(), Path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool listens =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
        errno == EAGAIN;
    close(fd);
    return listens;
}

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The synthesiser's library loads a sound font with a team of its parallel runtime's threads,
// one per core, which then wait for work for the rest of the program's life: the team is
// limited to the calling thread. The runtime, where the library uses one, is loaded with it.
void LoadOnOneThread() {
    using TSetThreads = void (*)(int);
    if (auto set = reinterpret_cast<TSetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads")))
        set(1);
}

} // namespace

TSoundPlaces TSoundPlaces::OfThisMachine() {
    TSoundPlaces places;
    places.RuntimeFolder = Environment("XDG_RUNTIME_DIR");
    places.PulseServer = Environment("PULSE_SERVER");
    return places;
}

// Lines of the list look like "00-03: HDMI 0 : HDMI 0 : playback 1", card and device first.
int TSoundPlaces::CardOutputs() const {
    std::string list;
    if (!ReadFileBytes(PcmList, 1 << 16, list)) return 0;
    std::istringstream lines(list);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        int card = 0, device = 0;
        if (line.find(": playback ") == std::string::npos ||
            std::sscanf(line.c_str(), "%d-%d:", &card, &device) != 2)
            continue;
        const std::string file =
            DeviceFolder + "/pcmC" + std::to_string(card) + "D" + std::to_string(device) + "p";
        if (access(file.c_str(), R_OK | W_OK) == 0) ++count;
    }
    return count;
}

bool TSoundPlaces::ServerRuns() const {
    if (!PulseServer.empty()) {
        if (PulseServer.starts_with("unix:")) return SocketListens(PulseServer.substr(5));
        if (PulseServer.starts_with("/")) return SocketListens(PulseServer);
        return true;
    }
    if (RuntimeFolder.empty()) return false;
    return SocketListens(RuntimeFolder + "/pulse/native") ||
           SocketListens(RuntimeFolder + "/pipewire-0");
}

TFluidMidiBackend::TFluidMidiBackend(TOutput Output, std::string SoundFont, TSoundPlaces Places)
    : output_(Output), soundFont_(std::move(SoundFont)), places_(std::move(Places)) {
    // The libraries would print their complaints (no sound server, no card, a device busy) on
    // stderr; a failure reaches the caller as a failed open or start instead.
    for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
    snd_lib_error_set_handler(QuietAlsa);
}

TFluidMidiBackend::~TFluidMidiBackend() {
    Stop();
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
}

void TFluidMidiBackend::SayNoSound(const char* Why) {
    if (saidNoSound_) return;
    saidNoSound_ = true;
    std::fprintf(stderr, "%s: %s: no music\n", program_invocation_short_name, Why);
}

int TFluidMidiBackend::OutputDeviceCount() {
    if (output_ == toMemory) return 1;
    const int devices = places_.CardOutputs();
    if (devices > 0) return devices;
    if (places_.ServerRuns()) return 1;
    SayNoSound("no sound device");
    return 0;
}

bool TFluidMidiBackend::MakeSynth() {
    if (synth_) return true;
    settings_ = new_fluid_settings();
    if (!settings_) return false;
    fluid_settings_setnum(settings_, "synth.sample-rate", kSampleRate);
    LoadOnOneThread();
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
        if (places_.ServerRuns()) drivers.insert(drivers.begin(), "pulseaudio");
        for (const char* name : drivers) {
            fluid_settings_setstr(settings_, "audio.driver", name);
            if ((driver_ = new_fluid_audio_driver(settings_, synth_))) break;
        }
        started = driver_ != nullptr;
        if (!started) SayNoSound("the sound device cannot be opened");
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
