#pragma once
// Pixel pictures for the graphics tests: a bitmap drawn as one character per pixel, rows
// separated by '|', so an expected picture can be written as a string.

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <memory>
#include <string>

namespace gfx_test {

// '.' white, '#' black, 'r' red, 'g' lime, 'b' blue, 'y' yellow, '?' anything else.
inline char Code(uint32_t p) {
    switch (p & 0xFFFFFF) {
    case 0xFFFFFF:
        return '.';
    case 0x000000:
        return '#';
    case 0x0000FF:
        return 'r';
    case 0x00FF00:
        return 'g';
    case 0xFF0000:
        return 'b';
    case 0x00FFFF:
        return 'y';
    default:
        return '?';
    }
}

inline TColor FromCode(char c) {
    switch (c) {
    case '.':
        return clWhite;
    case '#':
        return clBlack;
    case 'r':
        return clRed;
    case 'g':
        return clLime;
    case 'b':
        return clBlue;
    case 'y':
        return clYellow;
    default:
        return 0x123456;
    }
}

inline std::string Art(const TBitmap& bitmap) {
    std::string s;
    for (int y = 0; y < bitmap.Height(); ++y) {
        if (y) s += '|';
        for (int x = 0; x < bitmap.Width(); ++x)
            s += Code(bitmap.ScanLine(y)[x]);
    }
    return s;
}

// The bounding box of every pixel that differs from the background.
inline TRect Ink(const TBitmap& bmp, uint32_t background = 0xFFFFFF) {
    TRect r{bmp.Width(), bmp.Height(), 0, 0};
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            if (bmp.ScanLine(y)[x] != background) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r;
}

// A white bitmap of the given size.
inline std::unique_ptr<TBitmap> White(int width, int height) {
    auto bitmap = std::make_unique<TBitmap>(width, height);
    return bitmap;
}

// A bitmap made from a picture string in the same notation.
inline std::unique_ptr<TBitmap> FromArt(const std::string& art) {
    int width = int(art.find('|'));
    if (width < 0) width = int(art.size());
    const int height = int((art.size() + 1) / size_t(width + 1));
    auto bitmap = std::make_unique<TBitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->ScanLine(y)[x] = ColorToRGB(FromCode(art[size_t(y * (width + 1) + x)]));
    return bitmap;
}

} // namespace gfx_test
