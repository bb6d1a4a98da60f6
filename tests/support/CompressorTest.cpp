/*
 * Tests TCompressor on in-memory streams in its two formats. Both start with an 8-byte header of
 * four magic bytes and the original size as a little-endian word. Good mode ("!HZL") follows it
 * with one code stream. Fast mode ("WRZL") follows it with blocks, each prefixed by a 16-bit
 * length, ending with a short final block. Decompress chooses the format from the magic, so
 * CompressMode is set only for compression. The helpers set UseStream, point the compressor at the
 * two streams and compare its returned count with the bytes written. TFaultyStream makes
 * individual stream calls fail so each ECompressorError text can be matched. The fixture counts
 * the calls to the global CompressorProcessMessages hook.
 */
#include "support/aCompressor.h"

#include "common/SampleData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using testing_support::RandomBytes;
using testing_support::RepetitiveBytes;
using testing_support::RussianText;

namespace {

using Bytes = std::vector<uint8_t>;

// Rewinds after writing because the compressor reads from the stream's current position, as
// WorksFromTheStreamsCurrentPositions shows.
void Fill(TMemoryStream& stream, const Bytes& bytes) {
    stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    stream.SetPosition(0);
}

Bytes BytesOf(TMemoryStream& stream) {
    const auto* p = static_cast<const uint8_t*>(stream.Memory());
    return Bytes(p, p + stream.Size());
}

// The count Compress returns must equal the output stream's size, here starting from an empty
// stream; written lets a caller compare it with the coded length.
Bytes Compress(const Bytes& input, TCompressMode mode, int64_t* written = nullptr) {
    TMemoryStream in, out;
    Fill(in, input);
    TCompressor compressor;
    compressor.CompressMode = mode;
    compressor.UseStream = true;
    compressor.InputStream = &in;
    compressor.OutputStream = &out;
    const int64_t n = compressor.Compress();
    EXPECT_EQ(n, out.Size());
    if (written) *written = n;
    return BytesOf(out);
}

Bytes Decompress(const Bytes& stream) {
    TMemoryStream in, out;
    Fill(in, stream);
    TCompressor compressor;
    compressor.UseStream = true;
    compressor.InputStream = &in;
    compressor.OutputStream = &out;
    const int64_t n = compressor.Decompress();
    EXPECT_EQ(n, out.Size());
    return BytesOf(out);
}

// Only ECompressorError is turned into its text; any other exception passes through to the test,
// and success returns "no error".
std::string DecompressError(const Bytes& stream) {
    try {
        Decompress(stream);
    } catch (const ECompressorError& e) {
        return e.Message;
    }
    return "no error";
}

void PutLE32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// Builds the 8-byte header: Header("WRZL", 65536) gives 'W','R','Z','L', 00, 00, 01, 00.
Bytes Header(const char* magic, uint32_t size) {
    Bytes b(magic, magic + 4);
    b.resize(8);
    PutLE32(b, 4, size);
    return b;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const char* const ReadError = "Compressor : Error reading from input stream !";
const char* const FastReadError = "Compressor : Error reading from input stream ! (fast)";
const char* const GoodReadError = "Compressor : Error reading from input stream ! (thorough)";
const char* const FastMismatch =
    "Compressor (fast decompression) : Original and compressed sizes do not match !";

// A memory stream that fails on demand.
class TFaultyStream : public TMemoryStream {
  public:
    // Each Write consumes one from this count; once it is spent, Write writes nothing and reports
    // half the bytes asked, a short write the compressor must detect.
    int64_t WritesLeft = INT64_MAX;
    bool ReadThrows = false;
    bool SizeThrows = false;
    bool SeekThrows = false;

    int64_t Write(const void* buffer, int64_t count) override {
        // Post-decrement: with WritesLeft = 3 the first three writes see 3, 2, 1 and succeed; the
        // fourth sees 0 and fails.
        if (WritesLeft-- <= 0) return count / 2;
        return TMemoryStream::Write(buffer, count);
    }
    int64_t Read(void* buffer, int64_t count) override {
        if (ReadThrows) throw EReadError("Stream read error");
        return TMemoryStream::Read(buffer, count);
    }
    int64_t Size() override {
        if (SizeThrows) throw EStreamError("no size");
        return TMemoryStream::Size();
    }
    int64_t Seek(int64_t offset, uint16_t origin) override {
        if (SeekThrows) throw EStreamError("no seek");
        return TMemoryStream::Seek(offset, origin);
    }
};

class CompressorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Counts every time the compressor yields to the application, for the 32K test.
        CompressorProcessMessages = [this] { ++MessageRuns; };
    }
    void TearDown() override { CompressorProcessMessages = nullptr; }

    int MessageRuns = 0;
};

} // namespace

TEST_F(CompressorTest, EmptyInputInFastModeIsElevenBytes) {
    const Bytes coded = Compress({}, TCompressMode::Fast);
    // Eight header bytes with size 0, then a block of length 1 (bytes 01 00) holding only 0x80,
    // the short block that ends every fast stream.
    EXPECT_EQ(coded, (Bytes{'W', 'R', 'Z', 'L', 0, 0, 0, 0, 1, 0, 0x80}));
    EXPECT_TRUE(Decompress(coded).empty());
}

TEST_F(CompressorTest, EmptyInputInGoodModeIsTheHeaderAlone) {
    const Bytes coded = Compress({}, TCompressMode::Good);
    // Good mode writes no code at all for empty input, only the header with size 0.
    EXPECT_EQ(coded, (Bytes{'!', 'H', 'Z', 'L', 0, 0, 0, 0}));
    EXPECT_TRUE(Decompress(coded).empty());
}

TEST_F(CompressorTest, FastModeCutsTheInputIntoBlocksAndEndsWithAShortOne) {
    const Bytes input = RandomBytes(65536);
    int64_t written = 0;
    const Bytes coded = Compress(input, TCompressMode::Fast, &written);
    EXPECT_EQ(Bytes(coded.begin(), coded.begin() + 8), Header("WRZL", 65536));
    // Two stored full blocks, then the empty block.
    std::vector<uint16_t> lengths;
    // Walks the blocks by their 16-bit little-endian lengths. Random bytes do not compress, so
    // each block holds its 32768 input bytes plus one more. Two blocks of 32769 cover 65536, then
    // comes the final block of length 1 whose byte is 0x80.
    for (size_t at = 8; at < coded.size();) {
        const uint16_t length = uint16_t(coded[at] | coded[at + 1] << 8);
        lengths.push_back(length);
        at += 2 + length;
    }
    EXPECT_EQ(lengths, (std::vector<uint16_t>{32769, 32769, 1}));
    EXPECT_EQ(coded.back(), 0x80);
    EXPECT_EQ(written, int64_t(coded.size()));
    EXPECT_EQ(Decompress(coded), input);
}

TEST_F(CompressorTest, BothModesRoundTrip) {
    for (const auto mode : {TCompressMode::Fast, TCompressMode::Good}) {
        // The sizes sit around the 32768-byte block size and reach 1 MiB, so fast mode is tried
        // with partial, exact and multiple blocks.
        for (const size_t size : {1u, 32767u, 32768u, 32769u, 100000u, 1u << 20}) {
            for (const auto& input :
                 {RandomBytes(size, 5), RepetitiveBytes(size, 5), RussianText(size, 5)}) {
                SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " size " << size);
                const Bytes coded = Compress(input, mode);
                EXPECT_EQ(
                    std::memcmp(coded.data(), mode == TCompressMode::Fast ? "WRZL" : "!HZL", 4), 0);
                EXPECT_EQ(Decompress(coded), input);
            }
        }
    }
}

// In: 3 bytes before the code and 2 after. Out: already holds 7, 7 and is positioned at its end.
TEST_F(CompressorTest, WorksFromTheStreamsCurrentPositions) {
    const Bytes input = RussianText(5000);
    const Bytes coded = Compress(input, TCompressMode::Fast);
    // The compressed stream follows other data; the output goes after what it already holds.
    TMemoryStream in, out;
    Fill(in, Bytes{1, 2, 3} + coded + Bytes{9, 9});
    Fill(out, {7, 7});
    in.SetPosition(3);
    out.Seek(0, soFromEnd);
    TCompressor compressor;
    compressor.UseStream = true;
    compressor.InputStream = &in;
    compressor.OutputStream = &out;
    // The result counts only the bytes this call wrote, 5000, not the output stream's total of
    // 5002.
    EXPECT_EQ(compressor.Decompress(), 5000);
    EXPECT_EQ(BytesOf(out), (Bytes{7, 7} + input));
    // The input is left just past the compressed stream, so the trailing 9, 9 stay unread.
    EXPECT_EQ(in.Position(), int64_t(3 + coded.size()));
}

TEST_F(CompressorTest, LetsTheApplicationRunAfterEvery32KBytes) {
    const Bytes input = RussianText(1 << 20);
    for (const auto mode : {TCompressMode::Fast, TCompressMode::Good}) {
        MessageRuns = 0;
        const Bytes coded = Compress(input, mode);
        // A 1 MiB input holds 32 blocks of 32768 bytes; compression must also yield at least once
        // per 32768 output bytes.
        EXPECT_GE(MessageRuns, 32 + int(coded.size() / 32768));
        MessageRuns = 0;
        Decompress(coded);
        EXPECT_GE(MessageRuns, 32);
    }
}

TEST_F(CompressorTest, CorruptStreamsRaise) {
    const Bytes text = RussianText(70000);
    const Bytes fast = Compress(text, TCompressMode::Fast);
    const Bytes good = Compress(text, TCompressMode::Good);
    const auto cut = [](const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + n); };
    const auto withSize = [](Bytes b, uint32_t size) {
        PutLE32(b, 4, size);
        return b;
    };
    Bytes flippedFast = fast;
    flippedFast[12] ^= 0xFF; // the first block's first command word
    // A hand-built fast stream claiming 10 bytes, with one 6-byte block whose copy, per the case
    // name, reaches before the start of the output.
    Bytes badDistance = Header("WRZL", 10) + Bytes{6, 0, 0x40, 0x40, 0x00, 'a', 0xFF, 0xF0};

    struct Case {
        const char* name;
        Bytes stream;
        std::string error;
    };
    // A size slightly off is detected only after decoding, as the fast mismatch text. A huge size,
    // or a block length of 0xFFFF, fails earlier with the general read error.
    const Case cases[] = {
        {"no magic", Bytes{'W', 'R', 'Z', 'X', 0, 0, 0, 0},
         "Compressor decompression : input stream contains no valid header !"},
        {"empty stream", {}, ReadError},
        {"size field cut short", cut(fast, 6), ReadError},
        {"fast: block length missing", cut(fast, 8), ReadError},
        {"fast: block cut short", cut(fast, 100), ReadError},
        {"fast: last block missing", cut(fast, fast.size() - 3), ReadError},
        {"fast: size one too large", withSize(fast, 70001), FastMismatch},
        {"fast: size one too small", withSize(fast, 69999), FastMismatch},
        {"fast: size far too large", withSize(fast, 0xFFFFFFFF), ReadError},
        {"fast: block longer than the buffer", Header("WRZL", 1) + Bytes{0xFF, 0xFF}, ReadError},
        {"fast: copy before the start", badDistance, FastReadError},
        {"fast: corrupt command word", flippedFast, FastReadError},
        {"good: code cut short", cut(good, good.size() / 2), GoodReadError},
        {"good: last byte missing", cut(good, good.size() - 1), GoodReadError},
        {"good: size larger than the data", withSize(good, 80000), GoodReadError},
        {"good: size far too large", withSize(good, 0x7FFFFFFF), ReadError},
        {"good: no code at all", Header("!HZL", 5), GoodReadError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecompressError(c.stream), c.error);
    }
}

TEST_F(CompressorTest, StreamFailuresRaiseTheirTexts) {
    const Bytes input = RandomBytes(40000);
    const auto error = [](TCompressor& compressor, bool compress) -> std::string {
        try {
            compress ? compressor.Compress() : compressor.Decompress();
        } catch (const ECompressorError& e) {
            return e.Message;
        }
        return "no error";
    };
    const std::string inputInit =
        "Compressor (de)compression : Failed to initialize input stream !";
    const std::string outputInit =
        "Compressor (de)compression : Failed to initialize output stream !";
    for (const auto mode : {TCompressMode::Fast, TCompressMode::Good}) {
        SCOPED_TRACE(int(mode));
        TFaultyStream in, out;
        Fill(in, input);
        TCompressor compressor;
        compressor.CompressMode = mode;
        compressor.InputStream = &in;
        compressor.OutputStream = &out;
        // The stream checks fail before any work: without UseStream, compression reports the input
        // stream as uninitialised even though both streams are set.
        EXPECT_EQ(error(compressor, true), inputInit); // UseStream not set
        compressor.UseStream = true;

        // A failing Seek on the input reports the input text in both directions; on the output it
        // reports the output text.
        in.SeekThrows = true;
        EXPECT_EQ(error(compressor, true), inputInit);
        EXPECT_EQ(error(compressor, false), inputInit);
        in.SeekThrows = false;
        out.SeekThrows = true;
        EXPECT_EQ(error(compressor, true), outputInit);
        out.SeekThrows = false;

        in.SizeThrows = true;
        EXPECT_EQ(error(compressor, true),
                  "Compressor compression : Failed to obtain the size of the input stream !");
        in.SizeThrows = false;

        // A throwing Read during compression gives the mode's own read text. During decompression
        // the header read fails first and gives the general one.
        in.ReadThrows = true;
        EXPECT_EQ(error(compressor, true),
                  mode == TCompressMode::Fast ? FastReadError : GoodReadError);
        EXPECT_EQ(error(compressor, false), ReadError);
        in.ReadThrows = false;

        // Earlier attempts moved the input, so it is rewound. With three writes allowed, the
        // fourth returns a short count and raises the write error.
        in.SetPosition(0);
        out.WritesLeft = 3;
        EXPECT_EQ(error(compressor, true), "Compressor : Error writing to output stream !");
    }
}

TEST_F(CompressorTest, AnErrorFromTheMessageLoopPassesThrough) {
    // An exception from the message hook is not wrapped in ECompressorError; it reaches the caller
    // unchanged.
    CompressorProcessMessages = [] { throw std::runtime_error("closed"); };
    EXPECT_THROW(Compress(RussianText(100), TCompressMode::Fast), std::runtime_error);
}
