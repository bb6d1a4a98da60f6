#pragma once
// MIDI music: the sequencer device the title window plays its playlist on.
//
// MidiOpen checks a Standard MIDI File (MidiFile.h) and loads it as a new device, numbered
// from 1; 0 reports a failure (no file, a damaged one, no synthesiser), nothing is raised.
// MidiPlay starts the device and asks for a notice when it stops: OnNotify then runs on the
// main (window) thread, from the message loop, with the device and mnSuccessful when the
// track played to its end or mnFailure when it could not play (a failed start is noticed the
// same way, after MidiPlay has returned false). MidiClose stops and forgets the device; a
// closed device sends no notice, not even one that was already on its way.
//
// The work is done by a back-end: by default the fluidsynth one of FluidMidi.h on the sound
// device, made when first needed; tests install the fake of FakeMidi.h. All these functions
// belong to the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Why a device stopped.
enum TMidiNotice : uint16_t { mnSuccessful = 1, mnFailure = 8 };

using TMidiNotifyEvent = std::function<void(uint16_t Device, uint16_t Notice)>;

class TMidiBackend {
  public:
    virtual ~TMidiBackend() = default;
    // Sound output devices the machine has; 0 when it has none.
    virtual int OutputDeviceCount() = 0;
    // Loads the checked bytes of the file as Device; false when it cannot.
    virtual bool Open(uint16_t Device, const std::string& FileName, const std::string& Bytes) = 0;
    // Starts Device from its beginning; false when it cannot. Ended runs once, on any thread,
    // when the track stops by itself, with a TMidiNotice.
    virtual bool Play(uint16_t Device, std::function<void(uint16_t Notice)> Ended) = 0;
    // Stops Device if it plays and releases it.
    virtual void Close(uint16_t Device) = 0;
};

// Sound output devices the machine has (0 when there is none, as on a build server).
int SoundOutputDeviceCount();

uint16_t MidiOpen(const std::string& FileName);
bool MidiPlay(uint16_t Device, TMidiNotifyEvent OnNotify);
void MidiClose(uint16_t Device);

// Closes every open device and installs Value (the default back-end again when empty).
// Returns the back-end now in use.
TMidiBackend& SetMidiBackend(std::unique_ptr<TMidiBackend> Value);
