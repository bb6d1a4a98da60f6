#pragma once
// Writes a bitmap as a BMP file: bottom-up rows, no compression, 24 or 32 bits per pixel.

#include <cstdint>
#include <vector>

class TBitmap;

std::vector<uint8_t> WriteBmp(const TBitmap& bitmap, int bitsPerPixel);
