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

std::unique_ptr<TMidiBackend> backend;
std::map<uint16_t, OpenDevice> devices;
uint16_t lastDevice = 0;
uint32_t lastStart = 0;

TMidiBackend& Backend() {
    if (!backend) backend = std::make_unique<TFluidMidiBackend>();
    return *backend;
}

uint16_t NewDeviceNumber() {
    do
        ++lastDevice;
    while (lastDevice == 0 || devices.count(lastDevice));
    return lastDevice;
}

void Deliver(uint16_t Device, uint32_t Start, uint16_t Notice) {
    const auto it = devices.find(Device);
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
    if (!ReadFileBytes(FileName, kMaxMidiFileSize, bytes) || !CheckMidiFile(bytes)) return 0;
    const uint16_t device = NewDeviceNumber();
    if (!Backend().Open(device, FileName, bytes)) return 0;
    devices[device] = {};
    return device;
}

bool MidiPlay(uint16_t Device, TMidiNotifyEvent OnNotify) {
    const auto it = devices.find(Device);
    if (it == devices.end()) return false;
    const uint32_t start = it->second.Start = ++lastStart;
    it->second.OnNotify = std::move(OnNotify);
    if (Backend().Play(Device, [=](uint16_t Notice) { PostNotice(Device, start, Notice); }))
        return true;
    PostNotice(Device, start, mnFailure);
    return false;
}

void MidiClose(uint16_t Device) {
    if (!devices.erase(Device)) return;
    Backend().Close(Device);
}

TMidiBackend& SetMidiBackend(std::unique_ptr<TMidiBackend> Value) {
    if (backend)
        for (const auto& [device, open] : devices)
            backend->Close(device);
    devices.clear();
    backend = std::move(Value);
    return Backend();
}
