// Decoding one 640 x 480 picture of 256 colours from a GIF file and from an 8-bit BMP file,
// as a language picture is loaded at start-up (the picture of Landscape.h).
#include "common/GifBuilder.h"
#include "common/Landscape.h"
#include "platform/gfx/Bitmap.h"
#include "widgets/KitGIF.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kWidth = 640, kHeight = 480;

std::vector<uint8_t> GifFile() {
    return testing_support::GifBuilder()
        .Header(kWidth, kHeight, testing_support::LandscapePalette())
        .Frame(0, 0, kWidth, kHeight, testing_support::LandscapeIndices(kWidth, kHeight))
        .Trailer()
        .bytes;
}

// An uncompressed 8-bit BMP of the same picture, rows bottom-up.
std::vector<uint8_t> BmpFile() {
    const std::vector<uint32_t> palette = testing_support::LandscapePalette();
    const std::vector<uint8_t> pixels = testing_support::LandscapeIndices(kWidth, kHeight);
    const uint32_t offset = 14 + 40 + 256 * 4, size = offset + uint32_t(kWidth * kHeight);
    std::vector<uint8_t> out;
    auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(uint8_t(value >> (8 * i)));
    };
    out = {'B', 'M'};
    put(size, 4), put(0, 4), put(offset, 4);
    put(40, 4), put(kWidth, 4), put(kHeight, 4), put(1, 2), put(8, 2), put(0, 4);
    put(uint32_t(kWidth * kHeight), 4), put(0, 4), put(0, 4), put(256, 4), put(0, 4);
    for (uint32_t c : palette)
        put(GetBValue(c) | GetGValue(c) << 8 | GetRValue(c) << 16, 4);
    for (int y = kHeight - 1; y >= 0; --y)
        out.insert(out.end(), pixels.begin() + ptrdiff_t(y) * kWidth,
                   pixels.begin() + ptrdiff_t(y + 1) * kWidth);
    return out;
}

void GifDecode640x480(benchmark::State& state) {
    const std::vector<uint8_t> file = GifFile();
    {
        TGIFImage gif;
        gif.LoadFromMemory(file);
        TBitmap bmp;
        bmp.LoadFromMemory(BmpFile());
        const TBitmap& decoded = *gif.Frames(0).Bitmap();
        if (!std::equal(bmp.Pixels(), bmp.Pixels() + kWidth * kHeight, decoded.Pixels()))
            state.SkipWithError("the GIF and the BMP file give different pictures");
    }
    for (auto _ : state) {
        TGIFImage gif;
        gif.LoadFromMemory(file);
        benchmark::DoNotOptimize(gif.Frames(0).Bitmap()->Pixels());
    }
    state.counters["file_bytes"] = double(file.size());
}
BENCHMARK(GifDecode640x480)->Unit(benchmark::kMillisecond);

void BmpDecode640x480(benchmark::State& state) {
    const std::vector<uint8_t> file = BmpFile();
    for (auto _ : state) {
        TBitmap bmp;
        bmp.LoadFromMemory(file);
        benchmark::DoNotOptimize(bmp.Pixels());
    }
    state.counters["file_bytes"] = double(file.size());
}
BENCHMARK(BmpDecode640x480)->Unit(benchmark::kMillisecond);

} // namespace
