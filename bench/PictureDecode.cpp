// Decoding one 640 x 480 picture of 256 colours from a GIF file and from an 8-bit BMP file,
// as a language picture is loaded at start-up (the picture of Landscape.h). The GIF reader
// should be faster than giflib on the same file. And a file of a few dozen bytes that declares
// the largest frame (4096 x 4096) but holds a few codes, as the fuzz target meets them: its
// cost is the one pass that fills the frame, not a pass over every value it could hold.
#include "StepTime.h"
#include "common/GifBuilder.h"
#include "common/Landscape.h"
#include "platform/gfx/Bitmap.h"
#include "widgets/KitGIF.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>

#include <gif_lib.h>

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

// The peer: the same file read by giflib into the same 32-bit pixels through its colour
// table, from memory as the game's loader reads it.
struct TMemoryFile {
    const std::vector<uint8_t>& bytes;
    size_t position = 0;
};

int ReadMemory(GifFileType* gif, GifByteType* buffer, int count) {
    auto& file = *static_cast<TMemoryFile*>(gif->UserData);
    const size_t n = std::min(size_t(std::max(count, 0)), file.bytes.size() - file.position);
    std::memcpy(buffer, file.bytes.data() + file.position, n);
    file.position += n;
    return int(n);
}

// The first frame's pixels; empty when giflib refuses the file.
std::vector<uint32_t> GiflibDecode(const std::vector<uint8_t>& bytes) {
    TMemoryFile file{bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&file, ReadMemory, &error);
    if (!gif) return {};
    std::vector<uint32_t> pixels;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& image = gif->SavedImages[0];
        const ColorMapObject* map =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        std::array<uint32_t, 256> palette{};
        for (int i = 0; map && i < map->ColorCount && i < 256; ++i)
            palette[size_t(i)] = RGB(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
        pixels.resize(size_t(image.ImageDesc.Width) * size_t(image.ImageDesc.Height));
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = palette[image.RasterBits[i]];
    }
    DGifCloseFile(gif, &error);
    return pixels;
}

// The game's reader and giflib take turns on the same file in one loop; the table shows the
// game's time and x_giflib giflib's time over it (above 1: the game's reader is faster).
void GifDecode640x480(benchmark::State& state) {
    const std::vector<uint8_t> file = GifFile();
    {
        TGIFImage gif;
        gif.LoadFromMemory(file);
        TBitmap bmp;
        bmp.LoadFromMemory(BmpFile());
        const TBitmap& decoded = *gif.Frames(0).Bitmap();
        const std::vector<uint32_t> peer = GiflibDecode(file);
        if (!std::equal(bmp.Pixels(), bmp.Pixels() + kWidth * kHeight, decoded.Pixels()))
            state.SkipWithError("the GIF and the BMP file give different pictures");
        if (peer.size() != size_t(kWidth * kHeight) ||
            !std::equal(peer.begin(), peer.end(), decoded.Pixels()))
            state.SkipWithError("giflib gives another picture");
    }
    double own = 0, peer = 0;
    for (auto _ : state) {
        TimeIteration(state, own, [&] {
            TGIFImage gif;
            gif.LoadFromMemory(file);
            benchmark::DoNotOptimize(gif.Frames(0).Bitmap()->Pixels());
        });
        peer += StepTime([&] { benchmark::DoNotOptimize(GiflibDecode(file).data()); });
    }
    state.counters["file_bytes"] = double(file.size());
    state.counters["giflib_ms"] = peer / double(state.iterations()) * 1e3;
    state.counters["x_giflib"] = peer / own;
}
BENCHMARK(GifDecode640x480)->UseManualTime()->Unit(benchmark::kMillisecond);

void GifDecodeFrameLargerThanItsData(benchmark::State& state) {
    std::vector<uint8_t> file = testing_support::GifBuilder()
                                    .Header(4096, 4096, {0x000000, 0xFFFFFF})
                                    .Raw({',', 0, 0, 0, 0, 0, 16, 0, 16, 0})
                                    .bytes;
    // Code size 2: clear, then 1 and 0 by turns, a short block, the end of the file.
    file.insert(file.end(), {2, 4, 0x4C, 0x04, 0x11, 0x01, 0});
    file.push_back(';');
    for (auto _ : state) {
        TGIFImage gif;
        gif.LoadFromMemory(file);
        benchmark::DoNotOptimize(gif.Frames(0).Bitmap()->Pixels());
    }
    state.counters["file_bytes"] = double(file.size());
}
BENCHMARK(GifDecodeFrameLargerThanItsData)->Unit(benchmark::kMillisecond);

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
