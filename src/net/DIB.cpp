/*
 * Reads a device-independent bitmap from memory or a BMP file into TDIB, and TDibPaintBox draws
 * it. LoadFromData checks the header, decodes into a local bitmap and assigns it only after
 * success, so a failed read leaves the old picture. LoadFromFile drops the file header first.
 */
#include "net/DIB.h"

#include "platform/gfx/BmpReader.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Graphic.h"
#include "platform/rtl/Bytes.h"

#include <vector>

namespace {

[[noreturn]] void Invalid() {
    throw EInvalidGraphic("DIB is invalid");
}

constexpr size_t FileHeaderSize = 14;

} // namespace

void TDIB::LoadFromData(std::span<const uint8_t> Data) {
    if (Data.size() < 4) Invalid();
    const uint32_t headerSize = GetU32(Data, 0);
    if (headerSize != 12 && headerSize != 40) Invalid();
    if (Data.size() < headerSize) Invalid();
    // Offset 16 of an information header holds the compression; values above 3 are refused.
    if (headerSize == 40 && GetU32(Data, 16) > 3) Invalid();
    TBitmap decoded;
    try {
        ReadDib(Data, decoded);
    } catch (const EInvalidGraphic&) {
        Invalid();
    }
    bitmap_.Assign(decoded);
}

void TDIB::LoadFromFile(const std::string& FileName) {
    const std::vector<uint8_t> bytes = ReadWholeFile(FileName);
    if (bytes.size() < FileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') Invalid();
    LoadFromData(std::span<const uint8_t>(bytes).subspan(FileHeaderSize));
}

TDibPaintBox::TDibPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 105, 105);
}

void TDibPaintBox::Paint() {
    if (!dib_.Empty()) Canvas()->Draw(0, 0, dib_.Bitmap());
}
