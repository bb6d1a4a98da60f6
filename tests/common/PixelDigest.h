#pragma once
// One number for a whole picture: FNV-1a over a bitmap's size and pixels. Tests pin the
// digests of pictures that must not change by a single pixel.

#include "platform/gfx/Bitmap.h"

#include <cstdint>

namespace testing_support {

class TPixelDigest {
  public:
    void Add(uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            value_ ^= uint8_t(value >> (8 * i));
            value_ *= 0x100000001B3ull;
        }
    }
    void Add(const TBitmap& bitmap) {
        Add(uint32_t(bitmap.Width()));
        Add(uint32_t(bitmap.Height()));
        const uint32_t* pixels = bitmap.Pixels();
        for (int64_t i = 0, n = int64_t(bitmap.Width()) * bitmap.Height(); i < n; ++i)
            Add(pixels[i]);
    }
    uint64_t Value() const { return value_; }

  private:
    uint64_t value_ = 0xCBF29CE484222325ull;
};

inline uint64_t PixelDigest(const TBitmap& bitmap) {
    TPixelDigest digest;
    digest.Add(bitmap);
    return digest.Value();
}

} // namespace testing_support
