// Reads arbitrary bytes as a BMP file and as a header-less bitmap: each is either refused
// with EInvalidGraphic or gives a picture that survives being written and read back.
#include "platform/gfx/BmpReader.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/BmpWriter.h"

#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

void Check(const TBitmap& bmp) {
    if (bmp.Width() < 0 || bmp.Height() < 0 || bmp.Width() > 16384 || bmp.Height() > 16384)
        std::abort();
    if (int64_t(bmp.Width()) * bmp.Height() > (1 << 16)) return;
    TBitmap back;
    ReadBmp(WriteBmp(bmp, 24), back);
    if (back.Width() != bmp.Width() || back.Height() != bmp.Height()) std::abort();
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            if (back.ScanLine(y)[x] != bmp.ScanLine(y)[x]) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    TBitmap bmp;
    try {
        ReadBmp(bytes, bmp);
        Check(bmp);
    } catch (const EInvalidGraphic&) {
    }
    if (size > 14) {
        TBitmap dib;
        try {
            ReadDib(bytes.subspan(14), dib);
            Check(dib);
        } catch (const EInvalidGraphic&) {
        }
    }
    return 0;
}
