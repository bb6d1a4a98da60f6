#pragma once
// A picture of 256 colours shaped like a drawn landscape: smooth bands with a little noise,
// so that a GIF of it has long codes as a drawn picture has. The picture benchmark decodes
// it and a test pins its pixels.

#include "platform/gfx/Colors.h"

#include <cstdint>
#include <vector>

namespace testing_support {

inline std::vector<uint32_t> LandscapePalette() {
    std::vector<uint32_t> colors(256);
    for (int i = 0; i < 256; ++i)
        colors[size_t(i)] = RGB(uint8_t(i), uint8_t(i * 3 / 4), uint8_t(255 - i));
    return colors;
}

// Palette indices, row by row from the top.
inline std::vector<uint8_t> LandscapeIndices(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height));
    uint32_t state = 7;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 134775813 + 1;
            const int band = (y / 6 + x / 40 + (x * y) / 9000) % 200;
            pixels[size_t(y) * size_t(width) + size_t(x)] = uint8_t(band + (state >> 29));
        }
    return pixels;
}

} // namespace testing_support
