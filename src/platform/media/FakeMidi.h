#pragma once
// TFakeMidiBackend: MIDI devices for tests, with nothing to hear. A test sets how many sound
// devices there are and which files fail to open, sees which files were opened and which
// device plays, and ends the playing track when it likes:
//
//     auto& fake = static_cast<TFakeMidiBackend&>(
//         SetMidiBackend(std::make_unique<TFakeMidiBackend>()));
//     fake.FailingFiles.insert(path);
//     ... fake.EndTrack(); CheckSynchronize(); // the notice runs on the main thread

#include "platform/media/Midi.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class TFakeMidiBackend : public TMidiBackend {
  public:
    int DeviceCount = 1;
    // Files whose open fails although they are sound Standard MIDI Files.
    std::set<std::string> FailingFiles;
    // When set, every start fails.
    bool FailPlay = false;

    // Every file the back-end was asked to open, failed ones included, in order.
    const std::vector<std::string>& Opened() const { return opened_; }
    // The device that plays (0 when none) and the file it holds.
    uint16_t Playing() const { return playing_; }
    std::string PlayingFile() const;
    // Devices open now.
    int OpenCount() const { return int(files_.size()); }

    // The playing track stops by itself with the notice; false when none plays.
    bool EndTrack(uint16_t Notice = mnSuccessful);

    int OutputDeviceCount() override { return DeviceCount; }
    bool Open(uint16_t Device, const std::string& FileName, const std::string& Bytes) override;
    bool Play(uint16_t Device, std::function<void(uint16_t Notice)> Ended) override;
    void Close(uint16_t Device) override;

  private:
    std::vector<std::string> opened_;
    std::map<uint16_t, std::string> files_;
    uint16_t playing_ = 0;
    std::function<void(uint16_t)> ended_;
};
