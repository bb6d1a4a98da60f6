#pragma once
// Reads BMP pictures: 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed, bit fields, RLE8
// and RLE4, rows bottom-up or top-down, with the 12-byte and the 40- to 124-byte headers.
// Every size, count and offset is checked; a picture that does not hold together raises
// EInvalidGraphic and leaves the bitmap as it was. Pictures beyond 16384 pixels a side or
// 2^24 pixels in all are refused.

#include <cstdint>
#include <span>

class TBitmap;

// The largest picture the readers accept, so that a few bytes of a damaged file cannot ask for
// a huge bitmap.
constexpr int64_t kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = int64_t(1) << 24;
constexpr bool PictureSizeAllowed(int64_t width, int64_t height) {
    return width >= 0 && height >= 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

// A whole BMP file, starting with "BM".
void ReadBmp(std::span<const uint8_t> data, TBitmap& bitmap);
// A device-independent bitmap without the file header: the information header, the colour
// masks and table, then the pixels.
void ReadDib(std::span<const uint8_t> data, TBitmap& bitmap);
