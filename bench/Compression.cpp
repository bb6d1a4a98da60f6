// The compressor's two modes beside LZ4 and zlib on the same inputs: a game state of about
// 91 KB, 1 MB of Russian text and 1 MB of random bytes. Rates are of uncompressed bytes;
// "ratio" is input size / compressed size.
#include "common/SampleData.h"
#include "support/aCompressor.h"

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Shaped like a saved game: 20 country records of small counters and a Russian name, a
// 100 x 100 map of 8-byte cells (owner, terrain, troops, flags) and a list of messages.
Bytes GameState() {
    std::mt19937 gen(91);
    Bytes state;
    const auto put16 = [&](unsigned v) {
        state.push_back(uint8_t(v));
        state.push_back(uint8_t(v >> 8));
    };
    const Bytes names = testing_support::RussianText(20 * 14, 4);
    for (int country = 0; country < 20; ++country) {
        state.insert(state.end(), names.begin() + country * 14, names.begin() + country * 14 + 14);
        for (int field = 0; field < 200; ++field)
            put16(gen() % 4 == 0 ? gen() % 50000 : gen() % 8);
        state.resize(state.size() + 100, 0);
    }
    for (int cell = 0; cell < 100 * 100; ++cell) {
        const unsigned owner = (cell / 100 / 25) * 4 + (cell % 100) / 25;
        state.push_back(uint8_t(owner));
        state.push_back(uint8_t(gen() % 16 == 0 ? gen() % 6 : 0));
        put16(gen() % 3 == 0 ? gen() % 300 : 0);
        put16(0);
        state.push_back(uint8_t(gen() % 8 == 0));
        state.push_back(0);
    }
    const Bytes messages = testing_support::RussianText(91 * 1024 - state.size(), 9);
    state.insert(state.end(), messages.begin(), messages.end());
    return state;
}

const Bytes& Input(int64_t which) {
    static const Bytes inputs[] = {GameState(), testing_support::RussianText(1 << 20, 2),
                                   testing_support::RandomBytes(1 << 20, 2)};
    return inputs[which];
}

void Label(benchmark::State& state) {
    static const char* const names[] = {"game state 91 KB", "Russian text 1 MB", "random 1 MB"};
    state.SetLabel(names[state.range(0)]);
}

void Report(benchmark::State& state, size_t input, size_t compressed) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input));
    state.counters["ratio"] = double(input) / double(compressed);
    Label(state);
}

int64_t Run(TCompressMode mode, TMemoryStream& in, TMemoryStream& out, bool compress) {
    in.SetPosition(0);
    TCompressor compressor;
    compressor.CompressMode = mode;
    compressor.UseStream = true;
    compressor.InputStream = &in;
    compressor.OutputStream = &out;
    return compress ? compressor.Compress() : compressor.Decompress();
}

void Fill(TMemoryStream& stream, const Bytes& bytes) {
    stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

Bytes Contents(TMemoryStream& stream) {
    const auto* p = static_cast<const uint8_t*>(stream.Memory());
    return Bytes(p, p + stream.Size());
}

void CompressorPack(benchmark::State& state, TCompressMode mode) {
    const Bytes& input = Input(state.range(0));
    TMemoryStream in;
    Fill(in, input);
    int64_t packed = 0;
    for (auto _ : state) {
        TMemoryStream out;
        packed = Run(mode, in, out, true);
    }
    Report(state, input.size(), size_t(packed));
}

void CompressorUnpack(benchmark::State& state, TCompressMode mode) {
    const Bytes& input = Input(state.range(0));
    TMemoryStream in, packed, check;
    Fill(in, input);
    Run(mode, in, packed, true);
    Run(mode, packed, check, false);
    if (Contents(check) != input) throw std::runtime_error("round trip");
    for (auto _ : state) {
        TMemoryStream out;
        Run(mode, packed, out, false);
    }
    Report(state, input.size(), size_t(packed.Size()));
}

void FastPack(benchmark::State& state) {
    CompressorPack(state, TCompressMode::Fast);
}
void FastUnpack(benchmark::State& state) {
    CompressorUnpack(state, TCompressMode::Fast);
}
void GoodPack(benchmark::State& state) {
    CompressorPack(state, TCompressMode::Good);
}
void GoodUnpack(benchmark::State& state) {
    CompressorUnpack(state, TCompressMode::Good);
}

void Lz4Pack(benchmark::State& state) {
    const Bytes& input = Input(state.range(0));
    Bytes out(size_t(LZ4_compressBound(int(input.size()))));
    int packed = 0;
    for (auto _ : state) {
        packed = LZ4_compress_default(reinterpret_cast<const char*>(input.data()),
                                      reinterpret_cast<char*>(out.data()), int(input.size()),
                                      int(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, input.size(), size_t(packed));
}

void Lz4Unpack(benchmark::State& state) {
    const Bytes& input = Input(state.range(0));
    Bytes packed(size_t(LZ4_compressBound(int(input.size())))), out(input.size());
    packed.resize(size_t(LZ4_compress_default(reinterpret_cast<const char*>(input.data()),
                                              reinterpret_cast<char*>(packed.data()),
                                              int(input.size()), int(packed.size()))));
    for (auto _ : state) {
        LZ4_decompress_safe(reinterpret_cast<const char*>(packed.data()),
                            reinterpret_cast<char*>(out.data()), int(packed.size()),
                            int(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    if (out != input) throw std::runtime_error("round trip");
    Report(state, input.size(), packed.size());
}

Bytes ZlibPack(const Bytes& input, int level) {
    uLongf size = compressBound(uLong(input.size()));
    Bytes out(size);
    compress2(out.data(), &size, input.data(), uLong(input.size()), level);
    out.resize(size);
    return out;
}

void ZlibPackBench(benchmark::State& state) {
    const Bytes& input = Input(state.range(0));
    size_t packed = 0;
    for (auto _ : state)
        packed = ZlibPack(input, int(state.range(1))).size();
    Report(state, input.size(), packed);
}

void ZlibUnpackBench(benchmark::State& state) {
    const Bytes& input = Input(state.range(0));
    const Bytes packed = ZlibPack(input, int(state.range(1)));
    Bytes out(input.size());
    for (auto _ : state) {
        uLongf size = uLongf(out.size());
        uncompress(out.data(), &size, packed.data(), uLong(packed.size()));
        benchmark::DoNotOptimize(out.data());
    }
    if (out != input) throw std::runtime_error("round trip");
    Report(state, input.size(), packed.size());
}

} // namespace

BENCHMARK(FastPack)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(FastUnpack)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(GoodPack)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(GoodUnpack)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(Lz4Pack)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(Lz4Unpack)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZlibPackBench)->ArgsProduct({{0, 1, 2}, {1, 6}})->Unit(benchmark::kMicrosecond);
BENCHMARK(ZlibUnpackBench)->ArgsProduct({{0, 1, 2}, {1, 6}})->Unit(benchmark::kMicrosecond);
