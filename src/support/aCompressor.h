#pragma once
// The compressor: turns a stream into a self-describing compressed stream and back.
//
// Compressed stream (little-endian):
//   0  4  magic "WRZL" (fast mode) or "!HZL" (good mode)
//   4  4  uncompressed size
//   8  .. coded data
// Fast mode codes the input in blocks of 32768 bytes, each a 16-bit coded length followed by
// one fast-coded block; the first block shorter than 32768 bytes is the last, so an input
// whose length is a multiple of 32768 ends with an empty block. Good mode is one thorough-codec
// bit stream of the whole input.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "support/aFastCodec.h"
#include "support/aThoroughCodec.h"

#include <cstdint>
#include <functional>

TAV_EXCEPTION_CLASS(ECompressorError, Exception);

enum class TCompressMode : uint8_t { Good = 0, Fast = 1 };

// Set by the window layer: processes the application's pending window messages once. The
// compressor calls it after every read and write of up to 32 KB, so timers, clicks and
// network messages run in the middle of a save, a load or a message (de)compression.
extern std::function<void()> CompressorProcessMessages;

class TCompressor {
  public:
    static constexpr uint32_t BlockSize = 32768;
    // A declared uncompressed size above this is refused as corrupt: it lies far above any
    // game state or network message.
    static constexpr uint32_t MaxUncompressedSize = 64u << 20;

    // Used only when compressing; decompression follows the magic.
    TCompressMode CompressMode = TCompressMode::Good;
    // The component works on the two streams below only while this is set.
    bool UseStream = false;
    // Not owned; reading and writing start at their current positions.
    TStream* InputStream = nullptr;
    TStream* OutputStream = nullptr;

    // Writes the compressed stream of the whole input stream (whose position callers set to
    // its start) and returns the bytes written, header included.
    int64_t Compress();
    // Reads one compressed stream and writes the bytes it holds; returns their count.
    int64_t Decompress();

  private:
    class TIo;

    TThoroughCodec ThoroughCodec;
    TFastCodec FastCodec;
};
