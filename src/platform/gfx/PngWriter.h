#pragma once
// Writes a bitmap as a PNG picture (8-bit RGB), as the test driver saves a window's image.

#include <cstdint>
#include <string>
#include <vector>

class TBitmap;

std::vector<uint8_t> EncodePng(const TBitmap& bitmap);
// The file name is Windows-1251; raises EFCreateError when the file cannot be written.
void SavePngToFile(const TBitmap& bitmap, const std::string& fileName);
