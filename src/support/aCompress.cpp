/*
 * Wraps TCompressor for network messages. CompressMessage borrows the caller's buffer as the input
 * stream and writes a zeroed envelope into a fresh memory stream. It lets the compressor append to
 * that stream, then fills in the envelope and hands the stream's block to the caller.
 * DecompressMessage skips the envelope and unpacks the rest the same way. TBorrowedStream and the
 * final detaching of the output stream decide who owns each block.
 */
#include "support/aCompress.h"

#include "platform/rtl/Bytes.h"
#include "support/aCompressor.h"

#include <cstdlib>
#include <span>

std::function<void(const std::string& Text)> CompressMessageBox;

namespace {

constexpr int64_t EnvelopeSize = 8;

// Points a stream at a caller's buffer for the life of the object, and always detaches it
// again, so the stream never frees or keeps what is not its own.
class TBorrowedStream {
  public:
    TBorrowedStream(const void* buffer, int32_t size) {
        Stream.SetPointer(const_cast<void*>(buffer), size);
    }
    ~TBorrowedStream() { Stream.SetPointer(nullptr, 0); }
    TBorrowedStream(const TBorrowedStream&) = delete;
    TBorrowedStream& operator=(const TBorrowedStream&) = delete;

    TgMemoryStream Stream;
};

// From one stream to the other, packing in the mode given.
void Connect(TCompressor& compressor, TStream& input, TStream& output,
             TCompressMode mode = TCompressMode::Good) {
    compressor.InputStream = &input;
    compressor.OutputStream = &output;
    compressor.CompressMode = mode;
    compressor.UseStream = true;
}

void ShowMessageBox(const std::string& text) {
    if (CompressMessageBox) CompressMessageBox(text);
}

} // namespace

void CompressMessage(const void* Buffer, int32_t Length, void*& Packet, int32_t& PacketSize,
                     TCompressMode Mode) {
    Packet = nullptr;
    PacketSize = 0;
    TCompressor compressor;
    TBorrowedStream input(Buffer, Length);
    TgMemoryStream output;
    const uint8_t envelope[EnvelopeSize] = {};
    // The envelope is reserved first so that the compressed stream follows it at offset 8; its two
    // fields are written once the total size is known.
    output.WriteBuffer(envelope, EnvelopeSize);

    Connect(compressor, input.Stream, output, Mode);
    compressor.Compress();

    const int64_t size = output.Size();
    // The size field is 32 bits, so a larger packet is refused before any field is written and
    // Packet stays null.
    if (size > INT32_MAX) throw ECompressorError("Compressor : Error writing to output stream !");
    const std::span<uint8_t> packet(static_cast<uint8_t*>(output.Memory()), size_t(size));
    PutI32(packet, 0, CompressedMessageMarker);
    PutI32(packet, 4, int32_t(size));
    Packet = output.Memory();
    PacketSize = int32_t(size);
    // Detaching without freeing leaves the block with the caller through Packet.
    output.SetPointer(nullptr, 0);
}

void DecompressMessage(const void* Packet, int32_t PacketSize, void*& Buffer, int32_t& Size) {
    Buffer = nullptr;
    Size = 0;
    TCompressor compressor;
    TBorrowedStream input(Packet, PacketSize);
    TgMemoryStream output;
    try {
        uint8_t envelope[EnvelopeSize];
        // A packet shorter than 8 bytes cannot hold the envelope and counts as a read error.
        if (input.Stream.Read(envelope, EnvelopeSize) != EnvelopeSize)
            throw ECompressorError("Compressor : Error reading from input stream !");
        Connect(compressor, input.Stream, output);
        compressor.Decompress();
        // The size is at most the compressor's limit, far below 2 GB.
        Size = int32_t(output.Size());
        Buffer = output.Memory();
        output.SetPointer(nullptr, 0);
    } catch (const ECompressorError& e) {
        ShowMessageBox("ECompressorError: " + e.Message);
    } catch (...) {
        ShowMessageBox("Error detected!\rCompress DecompressMessgage");
    }
}

void FreeMessageBuffer(void* P) {
    std::free(P);
}
