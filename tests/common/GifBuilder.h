#pragma once
// Builds GIF files byte by byte for tests and benchmarks: the header, colour tables,
// extensions and frames whose pixels are LZW-compressed here (a clear code first, codes
// widening as the table fills, a clear code when it is full, the end code last).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

namespace testing_support {

// The LZW codes of the palette indices, packed least-significant bit first (no sub-blocks).
inline std::vector<uint8_t> LzwCodes(const std::vector<uint8_t>& pixels, int codeSize) {
    const int clear = 1 << codeSize, end = clear + 1;
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int bitCount = 0;
    int width = codeSize + 1, next = clear + 2;
    std::unordered_map<uint32_t, int> table;
    auto emit = [&](int code) {
        bits |= uint32_t(code) << bitCount;
        bitCount += width;
        while (bitCount >= 8) {
            out.push_back(uint8_t(bits));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    // The decoder learns each entry one code later than it is made here, so the width grows
    // once the codes emitted so far fill it.
    auto emitAndWiden = [&](int code) {
        emit(code);
        if (next == 1 << width && width < 12) ++width;
    };
    emit(clear);
    if (!pixels.empty()) {
        int prefix = pixels[0];
        for (size_t i = 1; i < pixels.size(); ++i) {
            const uint32_t key = uint32_t(prefix) << 8 | pixels[i];
            if (auto it = table.find(key); it != table.end()) {
                prefix = it->second;
                continue;
            }
            emitAndWiden(prefix);
            if (next == 4096) {
                emit(clear);
                table.clear();
                width = codeSize + 1;
                next = clear + 2;
            } else {
                table[key] = next++;
            }
            prefix = pixels[i];
        }
        emitAndWiden(prefix);
    }
    emit(end);
    if (bitCount > 0) out.push_back(uint8_t(bits));
    return out;
}

// The minimum code size, then the codes in sub-blocks of at most 255 bytes, then the
// zero-length block.
inline std::vector<uint8_t> LzwImageData(const std::vector<uint8_t>& pixels, int codeSize) {
    const std::vector<uint8_t> codes = LzwCodes(pixels, codeSize);
    std::vector<uint8_t> out{uint8_t(codeSize)};
    for (size_t at = 0; at < codes.size(); at += 255) {
        const size_t n = std::min<size_t>(255, codes.size() - at);
        out.push_back(uint8_t(n));
        out.insert(out.end(), codes.begin() + std::ptrdiff_t(at),
                   codes.begin() + std::ptrdiff_t(at + n));
    }
    out.push_back(0);
    return out;
}

struct GifBuilder {
    std::vector<uint8_t> bytes;

    GifBuilder& Raw(std::initializer_list<uint8_t> values) {
        bytes.insert(bytes.end(), values);
        return *this;
    }
    GifBuilder& Raw(const std::vector<uint8_t>& values) {
        bytes.insert(bytes.end(), values.begin(), values.end());
        return *this;
    }
    GifBuilder& Text(const std::string& text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    GifBuilder& Word(int value) { return Raw({uint8_t(value), uint8_t(value >> 8)}); }

    // The signature with its version, and the logical screen descriptor; a non-empty colour
    // list (0x00BBGGRR values, a power of two of them) becomes the global colour table.
    GifBuilder& Header(int width, int height, const std::vector<uint32_t>& colors = {},
                       const std::string& signature = "GIF89a", uint8_t background = 0) {
        Text(signature).Word(width).Word(height);
        Raw({uint8_t(colors.empty() ? 0 : 0x80 | TableBits(colors)), background, 0});
        return ColorTable(colors);
    }

    // A graphic control extension: disposal, delay in hundredths and the transparent index
    // (negative: none).
    GifBuilder& GraphicControl(int transparentIndex, int delay = 0, int disposal = 0) {
        const uint8_t flags = uint8_t(disposal << 2 | (transparentIndex >= 0 ? 1 : 0));
        Raw({'!', 0xF9, 4, flags}).Word(delay);
        return Raw({uint8_t(transparentIndex >= 0 ? transparentIndex : 0), 0});
    }

    GifBuilder& Comment(const std::vector<std::string>& blocks) {
        Raw({'!', 0xFE});
        for (const std::string& b : blocks)
            Raw({uint8_t(b.size())}).Text(b);
        return Raw({0});
    }

    // An image descriptor, its local colour table when colours are given, and the pixels
    // (palette indices, row by row as stored) compressed with the code size given or, when
    // 0, the smallest that holds every index.
    GifBuilder& Frame(int left, int top, int width, int height, const std::vector<uint8_t>& pixels,
                      const std::vector<uint32_t>& localColors = {}, bool interlaced = false,
                      int codeSize = 0) {
        Raw({','}).Word(left).Word(top).Word(width).Word(height);
        uint8_t packed = interlaced ? 0x40 : 0;
        if (!localColors.empty()) packed |= uint8_t(0x80 | TableBits(localColors));
        Raw({packed}).ColorTable(localColors);
        if (codeSize == 0) {
            codeSize = 2;
            for (uint8_t p : pixels)
                while (p >> codeSize)
                    ++codeSize;
        }
        return Raw(LzwImageData(pixels, codeSize));
    }

    GifBuilder& Trailer() { return Raw({';'}); }

  private:
    static int TableBits(const std::vector<uint32_t>& colors) {
        int bits = 0;
        while ((size_t(2) << bits) < colors.size())
            ++bits;
        return bits; // the packed field: entries = 2^(bits + 1)
    }
    GifBuilder& ColorTable(const std::vector<uint32_t>& colors) {
        for (uint32_t c : colors)
            Raw({uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
        return *this;
    }
};

} // namespace testing_support
