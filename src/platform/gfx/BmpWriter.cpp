/*
 * Builds an uncompressed BMP file in memory: a 14-byte file header and a 40-byte information
 * header, followed by the pixel rows, bottom row first, each padded to a multiple of four bytes.
 * Put16 and Put32 write the header fields little-endian into a zero-filled buffer, so fields left
 * unwritten, such as compression and the colour counts, stay 0.
 */
#include "platform/gfx/BmpWriter.h"

#include "platform/gfx/Bitmap.h"

namespace {

void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

} // namespace

std::vector<uint8_t> WriteBmp(const TBitmap& bitmap, int bitsPerPixel) {
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
        throw EInvalidGraphicOperation("Bitmaps are written with 24 or 32 bits per pixel");
    const int width = bitmap.Width(), height = bitmap.Height();
    const size_t bytesPerPixel = size_t(bitsPerPixel / 8);
    // Worked example: width 5 at 3 bytes per pixel needs 15 bytes, which rounds up to 16.
    const size_t stride = (size_t(width) * bytesPerPixel + 3) & ~size_t(3);
    const size_t imageSize = stride * size_t(height);
    constexpr size_t kHeaders = 14 + 40;
    std::vector<uint8_t> out(kHeaders + imageSize, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, uint32_t(out.size()));
    Put32(out, 10, uint32_t(kHeaders));
    Put32(out, 14, 40);
    Put32(out, 18, uint32_t(width));
    Put32(out, 22, uint32_t(height));
    Put16(out, 26, 1);
    Put16(out, 28, uint32_t(bitsPerPixel));
    Put32(out, 34, uint32_t(imageSize));
    Put32(out, 38, 3780); // 96 pixels per inch
    Put32(out, 42, 3780);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = bitmap.ScanLine(y);
        // A positive height in the header means bottom-up, so bitmap row y goes to file row height
        // - 1 - y.
        uint8_t* dst = out.data() + kHeaders + stride * size_t(height - 1 - y);
        for (int x = 0; x < width; ++x, dst += bytesPerPixel) {
            const uint32_t p = row[x];
            // Bytes are written blue, green, red; in 32-bit output the fourth byte stays 0 from
            // the zero-filled buffer.
            dst[0] = GetBValue(p);
            dst[1] = GetGValue(p);
            dst[2] = GetRValue(p);
        }
    }
    return out;
}
