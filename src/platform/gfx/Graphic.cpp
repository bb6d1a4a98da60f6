/*
 * Shared plumbing of TGraphic. Stream and file loading and saving pass through the kind's
 * LoadFromMemory and SaveToMemory. Assign delegates to the source's AssignTo. ReadWholeFile reads
 * a file up to MaxPictureFileSize.
 */
#include "platform/gfx/Graphic.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"

namespace {

// A position at or past the end gives an empty read.
std::vector<uint8_t> ReadRest(TStream& stream) {
    const int64_t count = stream.Size() - stream.Position();
    std::vector<uint8_t> data(size_t(count > 0 ? count : 0));
    stream.ReadBuffer(data.data(), int64_t(data.size()));
    return data;
}

} // namespace

void TGraphic::SetTransparent(bool value) {
    if (transparent_ == value) return;
    transparent_ = value;
    Changed();
}

void TGraphic::LoadFromStream(TStream& stream) {
    LoadFromMemory(ReadRest(stream));
}

void TGraphic::SaveToStream(TStream& stream) const {
    const std::vector<uint8_t> data = SaveToMemory();
    stream.WriteBuffer(data.data(), int64_t(data.size()));
}

void TGraphic::LoadFromFile(const std::string& fileName) {
    LoadFromMemory(ReadWholeFile(fileName));
}

void TGraphic::SaveToFile(const std::string& fileName) const {
    WriteWholeFile(fileName, SaveToMemory());
}

void TGraphic::Assign(const TGraphic& source) {
    if (&source == this) return;
    // The source converts itself; since the base AssignTo returns false, a kind that does not
    // override it cannot be a source, and the error names both kinds.
    if (!source.AssignTo(*this))
        throw EConvertError(std::string("Cannot assign a ") + source.ClassName() + " to a " +
                            ClassName());
}

bool TGraphic::AssignTo(TGraphic&) const {
    return false;
}

std::vector<uint8_t> ReadWholeFile(const std::string& fileName) {
    std::vector<uint8_t> bytes;
    TFileFault fault;
    // No picture reader takes an empty file; it is told as empty, as other files are.
    if (ReadFileChecked(fileName, MaxPictureFileSize, bytes, fault) && bytes.empty())
        fault = TFileFault::Empty;
    if (fault != TFileFault::None)
        throw EFOpenError("Cannot read picture \"" + fileName + "\": " + FileFaultName(fault),
                          fileName, fault);
    return bytes;
}
