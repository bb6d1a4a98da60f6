#pragma once
// TFluidMidiBackend: MIDI devices played by fluidsynth with a General MIDI sound font (the
// small one scripts/setup.sh installs).
//
// One synthesiser serves every device; it and the sound font are made at the first open, and
// a failure there fails that open. Playing a device stops any other that plays. On the sound
// device (toDevice) each start opens the machine's audio output (a sound server when one
// runs, else the sound card) and its close releases it; a watcher thread notices when the
// track has played to its end. Into memory (toMemory) nothing reaches a sound device: Render
// synthesises the next frames of whatever plays, which also moves the track on, so a test or
// a measurement hears a shipped track without sound hardware.
//
// The sound outputs are looked for without opening any (TSoundPlaces), and the libraries'
// own complaints are silenced: a machine without sound gets one line on standard error, once,
// the first time the back-end finds no output or cannot open the one it found. The sound font
// is loaded on the calling thread alone, not by a team of threads that would stay for the
// program's life.

#include "platform/media/Midi.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;
struct _fluid_audio_driver_t;

// Where sound outputs are looked for: the sound cards' playback devices the kernel lists,
// the device files they need, and a PulseAudio or PipeWire server's sockets.
struct TSoundPlaces {
    std::string PcmList = "/proc/asound/pcm";
    std::string DeviceFolder = "/dev/snd";
    // $XDG_RUNTIME_DIR and $PULSE_SERVER; empty when unset.
    std::string RuntimeFolder;
    std::string PulseServer;

    static TSoundPlaces OfThisMachine();
    // Playback devices listed whose device file this user may open.
    int CardOutputs() const;
    // Whether a sound server accepts connections (one named by PulseServer other than by a
    // socket file is taken on trust).
    bool ServerRuns() const;
};

class TFluidMidiBackend : public TMidiBackend {
  public:
    enum TOutput { toDevice, toMemory };
    static constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    static constexpr int kSampleRate = 44100;

    explicit TFluidMidiBackend(TOutput Output = toDevice, std::string SoundFont = kSoundFont,
                               TSoundPlaces Places = TSoundPlaces::OfThisMachine());
    ~TFluidMidiBackend() override;

    // On the sound device: the sound cards' playback devices, or 1 for a sound server without
    // any; into memory: 1.
    int OutputDeviceCount() override;
    bool Open(uint16_t Device, const std::string& FileName, const std::string& Bytes) override;
    bool Play(uint16_t Device, std::function<void(uint16_t Notice)> Ended) override;
    void Close(uint16_t Device) override;

    // Into memory only: the next Frames stereo frames, 16-bit samples left and right in turn.
    void Render(int16_t* Samples, int Frames);

  private:
    bool MakeSynth();
    void Stop();
    void Watch(_fluid_player_t* Player, std::function<void(uint16_t)> Ended);
    // The one line on standard error about the missing sound, the first time only.
    void SayNoSound(const char* Why);

    const TOutput output_;
    const std::string soundFont_;
    const TSoundPlaces places_;
    bool saidNoSound_ = false;
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    std::map<uint16_t, std::string> tracks_; // the bytes of each open device
    uint16_t playing_ = 0;
    _fluid_player_t* player_ = nullptr;
    _fluid_audio_driver_t* driver_ = nullptr;

    std::thread watcher_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopWatching_ = false;
};
