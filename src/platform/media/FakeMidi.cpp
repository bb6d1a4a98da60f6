/*
 * Plays nothing: Open records each name and keeps a device's file unless it is listed as failing,
 * Play marks one device as playing and keeps its end callback, and EndTrack or Close clears both.
 */
#include "platform/media/FakeMidi.h"

std::string TFakeMidiBackend::PlayingFile() const {
    const auto it = files_.find(playing_);
    return it == files_.end() ? std::string() : it->second;
}

bool TFakeMidiBackend::EndTrack(uint16_t Notice) {
    if (playing_ == 0) return false;
    playing_ = 0;
    // The callback is moved out before it runs, so a callback that starts a new track keeps its
    // new callback.
    const auto ended = std::move(ended_);
    ended_ = nullptr;
    ended(Notice);
    return true;
}

bool TFakeMidiBackend::Open(uint16_t Device, const std::string& FileName, const std::string&) {
    opened_.push_back(FileName);
    if (FailingFiles.count(FileName)) return false;
    files_[Device] = FileName;
    return true;
}

bool TFakeMidiBackend::Play(uint16_t Device, std::function<void(uint16_t Notice)> Ended) {
    if (FailPlay || !files_.count(Device)) return false;
    playing_ = Device;
    ended_ = std::move(Ended);
    return true;
}

void TFakeMidiBackend::Close(uint16_t Device) {
    if (playing_ == Device) {
        playing_ = 0;
        ended_ = nullptr;
    }
    files_.erase(Device);
}
