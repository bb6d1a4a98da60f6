/*
 * Packs and unpacks a stream in one of two formats behind a common header: four magic bytes naming
 * the mode, then the uncompressed size in 32 bits little-endian. Fast mode cuts the input into
 * blocks of BlockSize and writes each as a 2-byte length followed by its coded bytes. Good mode
 * hands the whole stream to the thorough codec through a reader and a writer that share the same
 * I/O buffers. TIo owns those buffers, checks every transfer and calls the
 * CompressorProcessMessages hook after each one.
 */
#include "support/aCompressor.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

std::function<void()> CompressorProcessMessages;

namespace {

constexpr uint8_t FastMagic[4] = {'W', 'R', 'Z', 'L'};
constexpr uint8_t GoodMagic[4] = {'!', 'H', 'Z', 'L'};
// Each buffer holds a full block plus TFastCodec::DestSlack, so a coded block larger than
// BlockSize still fits; Decompress checks each coded length against this size.
constexpr size_t IoBufferSize = TCompressor::BlockSize + TFastCodec::DestSlack;

constexpr const char* ReadErrorText = "Compressor : Error reading from input stream !";
constexpr const char* FastReadErrorText = "Compressor : Error reading from input stream ! (fast)";
constexpr const char* GoodReadErrorText =
    "Compressor : Error reading from input stream ! (thorough)";

void ProcessMessages() {
    if (CompressorProcessMessages) CompressorProcessMessages();
}

void PutLE32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

// The two I/O buffers of one Compress or Decompress and the checked transfers on the streams.
class TCompressor::TIo {
  public:
    explicit TIo(const TCompressor& compressor) {
        try {
            // Left unfilled: only what is read or coded into them is ever used.
            In = std::make_unique_for_overwrite<uint8_t[]>(IoBufferSize);
            Out = std::make_unique_for_overwrite<uint8_t[]>(IoBufferSize);
        } catch (const std::bad_alloc&) {
            throw ECompressorError(
                "Compressor (de)compression : Failed to get memory for I/O buffers !");
        }
        // A stream counts as usable when asking for its position does not fail; UseStream must
        // also be set.
        if (!compressor.UseStream || !Usable(compressor.InputStream))
            throw ECompressorError(
                "Compressor (de)compression : Failed to initialize input stream !");
        if (!Usable(compressor.OutputStream))
            throw ECompressorError(
                "Compressor (de)compression : Failed to initialize output stream !");
        Input = compressor.InputStream;
        Output = compressor.OutputStream;
    }

    void Write(const uint8_t* buffer, size_t count) {
        int64_t n;
        try {
            n = Output->Write(buffer, int64_t(count));
        } catch (const Exception&) {
            n = -1;
        }
        // A short write and an exception from the stream both end as the same error, and Written
        // counts only bytes that were really written.
        if (n != int64_t(count))
            throw ECompressorError("Compressor : Error writing to output stream !");
        Written += int64_t(count);
        ProcessMessages();
    }

    // A header or a coded block: all of it or an error.
    void ReadExact(uint8_t* buffer, size_t count) {
        if (Read(buffer, count) != int64_t(count)) throw ECompressorError(ReadErrorText);
        ProcessMessages();
    }

    // Up to count bytes of input; fewer only at its end.
    size_t ReadChunk(uint8_t* buffer, size_t count, const char* errorText) {
        const int64_t n = Read(buffer, count);
        // More bytes than were asked for is treated like a failure of the stream.
        if (n < 0 || n > int64_t(count)) throw ECompressorError(errorText);
        ProcessMessages();
        return size_t(n);
    }

    TThoroughGet ChunkedReader(const char* errorText) {
        return [this, errorText](uint8_t* buffer, int count) -> int {
            // The In buffer is refilled a block at a time. A chunk shorter than BlockSize marks
            // the input ended, so no further read is tried. An input that is a multiple of
            // BlockSize ends on a refill that gives 0.
            if (InAt == InEnd) {
                if (InputEnded) return 0;
                InEnd = ReadChunk(In.get(), BlockSize, errorText);
                InAt = 0;
                InputEnded = InEnd < BlockSize;
                if (InEnd == 0) return 0;
            }
            const size_t n = std::min(size_t(count), InEnd - InAt);
            std::memcpy(buffer, In.get() + InAt, n);
            InAt += n;
            return int(n);
        };
    }

    TThoroughPut CollectingWriter() {
        return [this](const uint8_t* buffer, int count) {
            while (count > 0) {
                // Output collects in Out and is written a full block at a time; FlushOut writes
                // what remains once the codec finishes.
                const size_t n = std::min(size_t(count), BlockSize - OutFill);
                std::memcpy(Out.get() + OutFill, buffer, n);
                OutFill += n;
                buffer += n;
                count -= int(n);
                if (OutFill == BlockSize) FlushOut();
            }
        };
    }

    void FlushOut() {
        if (OutFill > 0) Write(Out.get(), OutFill);
        OutFill = 0;
    }

    std::unique_ptr<uint8_t[]> In, Out;
    int64_t Written = 0;

  private:
    // The bytes read, or -1 when the stream fails.
    int64_t Read(uint8_t* buffer, size_t count) {
        try {
            return Input->Read(buffer, int64_t(count));
        } catch (const Exception&) {
            return -1;
        }
    }

    static bool Usable(TStream* stream) {
        if (!stream) return false;
        try {
            return stream->Seek(0, soFromCurrent) >= 0;
        } catch (const Exception&) {
            return false;
        }
    }

    TStream* Input = nullptr;
    TStream* Output = nullptr;
    size_t InAt = 0, InEnd = 0, OutFill = 0;
    bool InputEnded = false;
};

int64_t TCompressor::Compress() {
    TIo io(*this);
    int64_t size;
    try {
        size = InputStream->Size();
    } catch (const Exception&) {
        size = -1;
    }
    // The header holds the size in 32 bits.
    if (size < 0 || size > int64_t(UINT32_MAX))
        throw ECompressorError(
            "Compressor compression : Failed to obtain the size of the input stream !");

    io.Write(CompressMode == TCompressMode::Fast ? FastMagic : GoodMagic, 4);
    uint8_t sizeField[4];
    PutLE32(sizeField, uint32_t(size));
    io.Write(sizeField, 4);

    if (CompressMode == TCompressMode::Fast) {
        size_t n;
        // The loop runs while full blocks are read, so an input of exactly k blocks ends with a
        // 0-byte block, coded and written like any other. An empty input writes just that one
        // block. The reader stops on this final short block.
        do {
            n = io.ReadChunk(io.In.get(), BlockSize, FastReadErrorText);
            const uint16_t coded =
                FastCodec.CompressBlock(io.In.get(), io.Out.get(), static_cast<uint16_t>(n));
            const uint8_t length[2] = {static_cast<uint8_t>(coded),
                                       static_cast<uint8_t>(coded >> 8)};
            io.Write(length, 2);
            io.Write(io.Out.get(), coded);
        } while (n == BlockSize);
    } else {
        ThoroughCodec.ThoroughPack(io.CollectingWriter(), io.ChunkedReader(GoodReadErrorText));
        // Writes the last partial block still held in Out.
        io.FlushOut();
    }
    return io.Written;
}

int64_t TCompressor::Decompress() {
    TIo io(*this);
    uint8_t header[4];
    io.ReadExact(header, 4);
    const bool fast = std::memcmp(header, FastMagic, 4) == 0;
    if (!fast && std::memcmp(header, GoodMagic, 4) != 0)
        throw ECompressorError(
            "Compressor decompression : input stream contains no valid header !");
    io.ReadExact(header, 4);
    const uint32_t size = GetLE32(header);
    // The header's size bounds all the output, so a header asking for more than
    // MaxUncompressedSize is refused before anything is unpacked.
    if (size > MaxUncompressedSize) throw ECompressorError(ReadErrorText);

    if (fast) {
        const char* mismatchText =
            "Compressor (fast decompression) : Original and compressed sizes do not match !";
        size_t n;
        do {
            uint8_t length[2];
            io.ReadExact(length, 2);
            const uint16_t coded = static_cast<uint16_t>(length[0] | length[1] << 8);
            // A coded length larger than the In buffer is refused before reading, so the read
            // cannot run past it.
            if (coded > IoBufferSize) throw ECompressorError(ReadErrorText);
            io.ReadExact(io.In.get(), coded);
            try {
                n = FastCodec.DecompressBlock(io.In.get(), io.Out.get(), coded, BlockSize);
            } catch (const EFastCodecError&) {
                throw ECompressorError(FastReadErrorText);
            }
            // Checked before writing, so the output never grows past the size the header gave.
            if (io.Written + int64_t(n) > int64_t(size)) throw ECompressorError(mismatchText);
            io.Write(io.Out.get(), n);
        } while (n == BlockSize);
        // Blocks that ended early leave fewer bytes than the header gave.
        if (io.Written != int64_t(size)) throw ECompressorError(mismatchText);
    } else {
        try {
            ThoroughCodec.ThoroughUnpack(size, io.CollectingWriter(),
                                         io.ChunkedReader(GoodReadErrorText));
        } catch (const EThoroughDataError&) {
            // Data errors of the thorough codec are reported with the same text as a failed read.
            throw ECompressorError(GoodReadErrorText);
        }
        io.FlushOut();
        if (io.Written != int64_t(size))
            throw ECompressorError("Compressor (thorough decompression) : Original and compressed "
                                   "sizes do not match !");
    }
    return io.Written;
}
