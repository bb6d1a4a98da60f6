/*
 * Keeps one process-wide state: the back-end, made as the fluidsynth one when first needed, and
 * the open devices, each with the number of its latest start and its handler. A back-end's end
 * callback carries the device and the start and goes through QueueCall, so Deliver runs on the
 * main thread and drops a notice whose device was closed or started again since.
 */
#include "platform/media/Midi.h"

#include "platform/media/FileBytes.h"
#include "platform/media/FluidMidi.h"
#include "platform/media/MidiFile.h"
#include "platform/rtl/Threads.h"

#include <map>

namespace {

struct OpenDevice {
    // The number of the current start, so that a notice of an earlier one is told apart.
    uint32_t Start = 0;
    TMidiNotifyEvent OnNotify;
};

struct MidiState {
    std::unique_ptr<TMidiBackend> Backend;
    std::map<uint16_t, OpenDevice> Devices;
    uint16_t LastDevice = 0;
    uint32_t LastStart = 0;
};

// Never freed: windows freed when the program ends may still close their devices then.
MidiState& State() {
    static MidiState* const state = new MidiState;
    return *state;
}

TMidiBackend& Backend() {
    MidiState& s = State();
    if (!s.Backend) s.Backend = std::make_unique<TFluidMidiBackend>();
    return *s.Backend;
}

// Skips 0, which reports failure, and numbers still in use; after 65535 the count wraps round to
// 1.
uint16_t NewDeviceNumber() {
    MidiState& s = State();
    do
        ++s.LastDevice;
    while (s.LastDevice == 0 || s.Devices.count(s.LastDevice));
    return s.LastDevice;
}

void Deliver(uint16_t Device, uint32_t Start, uint16_t Notice) {
    const auto& devices = State().Devices;
    const auto it = devices.find(Device);
    // A notice is dropped when its device is closed, when the device was started again (Start no
    // longer matches), or when there is no handler.
    if (it == devices.end() || it->second.Start != Start || !it->second.OnNotify) return;
    // The handler may close the device, which destroys the stored function.
    const TMidiNotifyEvent onNotify = it->second.OnNotify;
    onNotify(Device, Notice);
}

void PostNotice(uint16_t Device, uint32_t Start, uint16_t Notice) {
    QueueCall([=] { Deliver(Device, Start, Notice); });
}

} // namespace

int SoundOutputDeviceCount() {
    return Backend().OutputDeviceCount();
}

uint16_t MidiOpen(const std::string& FileName) {
    std::string bytes;
    // The device is recorded only after the back-end has opened it, so a failed open leaves no
    // entry.
    if (!ReadFileBytes(FileName, kMaxMidiFileSize, bytes) || !CheckMidiFile(bytes)) return 0;
    const uint16_t device = NewDeviceNumber();
    if (!Backend().Open(device, FileName, bytes)) return 0;
    State().Devices[device] = {};
    return device;
}

bool MidiPlay(uint16_t Device, TMidiNotifyEvent OnNotify) {
    MidiState& s = State();
    const auto it = s.Devices.find(Device);
    if (it == s.Devices.end()) return false;
    const uint32_t start = it->second.Start = ++s.LastStart;
    it->second.OnNotify = std::move(OnNotify);
    // Capturing start lets Deliver ignore this start's notice once a later start has replaced it.
    if (Backend().Play(Device, [=](uint16_t Notice) { PostNotice(Device, start, Notice); }))
        return true;
    PostNotice(Device, start, mnFailure);
    return false;
}

void MidiClose(uint16_t Device) {
    if (!State().Devices.erase(Device)) return;
    Backend().Close(Device);
}

TMidiBackend& SetMidiBackend(std::unique_ptr<TMidiBackend> Value) {
    MidiState& s = State();
    // The old back-end releases each device before it is destroyed; the cleared map makes Deliver
    // drop any notice still queued for those devices.
    if (s.Backend)
        for (const auto& [device, open] : s.Devices)
            s.Backend->Close(device);
    s.Devices.clear();
    s.Backend = std::move(Value);
    return Backend();
}
