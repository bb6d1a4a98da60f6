// The compressor's two modes beside LZ4 and zlib on the same inputs: a game state of about
// 91 KB, 1 MB of Russian text, 1 MB of random bytes and the full state that the server of a
// real 20-country game sends at year 50. Rates are of uncompressed bytes; "ratio" is input
// size / compressed size. Each mode's bench also times its peer on the same input and shows
// the rate of the mode over the peer's ("vs_lz4", "vs_zlib6" for packing, "vs_zlib" for
// unpacking), and on random bytes the rate over the same mode's on the game state
// ("vs_state").
#include "StepTime.h"
#include "common/SampleData.h"
#include "game/UstartComputerGame.h"
#include "game/UstartNewGame.h"
#include "net/NetMessages.h"
#include "platform/rtl/Files.h"
#include "support/aCompressor.h"

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

enum TInput : int64_t { StateShape, Text, Random, RealState };

// The message that carries the whole game to a client, after 50 years of a seeded game. The
// game's identifier is drawn at random and the time played is measured by the clock; fixing
// both keeps the input the same from run to run.
Bytes RealGameState() {
    LoadTacticData(ExeDir() + "dim.dat");
    RunComputerGame({.Seed = 3, .MapSize = 100, .GosCount = 20, .Years = 50});
    GameGuid = TGUID{.D1 = 0x7A5B10E5};
    for (int a = 1; a <= MaxGos; ++a)
        mGos[a].TimePlayed = 0;
    return EncodeFullState(1);
}

const Bytes& Input(int64_t which) {
    static const Bytes inputs[] = {testing_support::GameStateShape(91),
                                   testing_support::RussianText(1 << 20, 2),
                                   testing_support::RandomBytes(1 << 20, 2), RealGameState()};
    return inputs[which];
}

void Label(benchmark::State& state) {
    static const char* const names[] = {"game state 91 KB", "Russian text 1 MB", "random 1 MB",
                                        "real game at year 50"};
    state.SetLabel(names[state.range(0)]);
}

void Report(benchmark::State& state, size_t input, size_t compressed) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input));
    state.counters["ratio"] = double(input) / double(compressed);
    Label(state);
}

// One pack or unpack of an input, made ready once and run many times.
struct TJob {
    std::function<void()> Run;
    size_t Packed = 0;
};

TJob CompressorJob(TCompressMode mode, const Bytes& input, bool pack) {
    struct TStreams {
        TMemoryStream In, Out;
    };
    const auto run = [mode](TMemoryStream& in, TMemoryStream& out, bool compress) {
        in.SetPosition(0);
        out.SetSize(0);
        TCompressor compressor;
        compressor.CompressMode = mode;
        compressor.UseStream = true;
        compressor.InputStream = &in;
        compressor.OutputStream = &out;
        return compress ? compressor.Compress() : compressor.Decompress();
    };
    auto streams = std::make_shared<TStreams>();
    streams->In.WriteBuffer(input.data(), int64_t(input.size()));
    const size_t packed = size_t(run(streams->In, streams->Out, true));
    if (pack) return {[=] { run(streams->In, streams->Out, true); }, packed};

    auto unpack = std::make_shared<TStreams>();
    unpack->In.WriteBuffer(streams->Out.Memory(), streams->Out.Size());
    run(unpack->In, unpack->Out, false);
    const auto* p = static_cast<const uint8_t*>(unpack->Out.Memory());
    if (Bytes(p, p + unpack->Out.Size()) != input) throw std::runtime_error("round trip");
    return {[=] { run(unpack->In, unpack->Out, false); }, packed};
}

TJob Lz4Job(const Bytes& input, bool pack) {
    const auto source = reinterpret_cast<const char*>(input.data());
    const int size = int(input.size());
    auto packed = std::make_shared<std::vector<char>>(size_t(LZ4_compressBound(size)));
    packed->resize(size_t(LZ4_compress_default(source, packed->data(), size, int(packed->size()))));
    if (pack) {
        auto out = std::make_shared<std::vector<char>>(size_t(LZ4_compressBound(size)));
        return {[=] {
                    LZ4_compress_default(source, out->data(), size, int(out->size()));
                    benchmark::DoNotOptimize(out->data());
                },
                packed->size()};
    }
    auto out = std::make_shared<Bytes>(input.size());
    const auto run = [=] {
        LZ4_decompress_safe(packed->data(), reinterpret_cast<char*>(out->data()),
                            int(packed->size()), size);
        benchmark::DoNotOptimize(out->data());
    };
    run();
    if (*out != input) throw std::runtime_error("round trip");
    return {run, packed->size()};
}

Bytes ZlibPack(const Bytes& input, int level) {
    uLongf size = compressBound(uLong(input.size()));
    Bytes out(size);
    compress2(out.data(), &size, input.data(), uLong(input.size()), level);
    out.resize(size);
    return out;
}

TJob ZlibJob(const Bytes& input, int level, bool pack) {
    auto packed = std::make_shared<Bytes>(ZlibPack(input, level));
    if (pack)
        return {[&input, level] { benchmark::DoNotOptimize(ZlibPack(input, level)); },
                packed->size()};
    auto out = std::make_shared<Bytes>(input.size());
    const auto run = [=] {
        uLongf size = uLongf(out->size());
        uncompress(out->data(), &size, packed->data(), uLong(packed->size()));
        benchmark::DoNotOptimize(out->data());
    };
    run();
    if (*out != input) throw std::runtime_error("round trip");
    return {run, packed->size()};
}

using Clock = std::chrono::steady_clock;

// How many times faster job a runs than job b, once per process and key: the two take turns,
// at least five each and for at least a fifth of a second, and the fastest run of each
// counts, so that a load on the machine weighs on both alike.
double SpeedOver(const std::string& key, const TJob& a, const TJob& b) {
    static std::map<std::string, double> known;
    if (const auto it = known.find(key); it != known.end()) return it->second;
    double fastestA = 1e9, fastestB = 1e9;
    const Clock::time_point start = Clock::now();
    for (int turns = 0; turns < 5 || Clock::now() - start < std::chrono::milliseconds(200);
         ++turns) {
        fastestA = std::min(fastestA, StepTime(a.Run));
        fastestB = std::min(fastestB, StepTime(b.Run));
    }
    return known[key] = fastestB / fastestA;
}

void Measure(benchmark::State& state, const TJob& job, size_t input) {
    for (auto _ : state)
        job.Run();
    Report(state, input, job.Packed);
}

// The compressor's mode beside its peer on the same input: LZ4 for the fast mode, zlib
// (level 6) for the good one.
void Compressor(benchmark::State& state, TCompressMode mode, bool pack) {
    const int64_t which = state.range(0);
    const Bytes& input = Input(which);
    const TJob job = CompressorJob(mode, input, pack);
    Measure(state, job, input.size());
    const bool fast = mode == TCompressMode::Fast;
    const std::string key =
        std::to_string(which) + (fast ? " fast" : " good") + (pack ? " pack" : " unpack");
    state.counters[fast   ? "vs_lz4"
                   : pack ? "vs_zlib6"
                          : "vs_zlib"] =
        SpeedOver(key, job, fast ? Lz4Job(input, pack) : ZlibJob(input, 6, pack));
    if (which == Random) {
        // Rates, not times: the two inputs differ in size.
        const Bytes& shape = Input(StateShape);
        state.counters["vs_state"] =
            SpeedOver(key + " state", job, CompressorJob(mode, shape, pack)) *
            double(input.size()) / double(shape.size());
    }
}

void FastPack(benchmark::State& state) {
    Compressor(state, TCompressMode::Fast, true);
}
void FastUnpack(benchmark::State& state) {
    Compressor(state, TCompressMode::Fast, false);
}
void GoodPack(benchmark::State& state) {
    Compressor(state, TCompressMode::Good, true);
}
void GoodUnpack(benchmark::State& state) {
    Compressor(state, TCompressMode::Good, false);
}

void Lz4Pack(benchmark::State& state) {
    const Bytes& input = Input(state.range(0));
    Measure(state, Lz4Job(input, true), input.size());
}
void Lz4Unpack(benchmark::State& state) {
    const Bytes& input = Input(state.range(0));
    Measure(state, Lz4Job(input, false), input.size());
}
void ZlibPackBench(benchmark::State& state) {
    const Bytes& input = Input(state.range(0));
    Measure(state, ZlibJob(input, int(state.range(1)), true), input.size());
}
void ZlibUnpackBench(benchmark::State& state) {
    const Bytes& input = Input(state.range(0));
    Measure(state, ZlibJob(input, int(state.range(1)), false), input.size());
}

} // namespace

BENCHMARK(FastPack)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(FastUnpack)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(GoodPack)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(GoodUnpack)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(Lz4Pack)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(Lz4Unpack)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZlibPackBench)->ArgsProduct({{0, 1, 2, 3}, {1, 6}})->Unit(benchmark::kMicrosecond);
BENCHMARK(ZlibUnpackBench)->ArgsProduct({{0, 1, 2, 3}, {1, 6}})->Unit(benchmark::kMicrosecond);
