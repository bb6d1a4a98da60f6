/*
 * Tests the message packer that wraps TCompressor. Each packet has a 16-byte envelope: a
 * little-endian word 1000, the packet's total size, the compressor's magic ("!HZL" in good mode,
 * "WRZL" in fast mode) and the original length. After the envelope comes the code. The fixture
 * collects the texts that would go to message boxes in Boxes, so decompression failures can be
 * checked. A failure shows one box and gives a null buffer. Compression failures instead throw to
 * the caller.
 */
#include "support/aCompress.h"

#include "common/SampleData.h"
#include "support/aCompressor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using testing_support::RussianText;

namespace {

using Bytes = std::vector<uint8_t>;

// Reads a little-endian 32-bit word, so the bytes E8 03 00 00 give 0x03E8 = 1000, which is the
// first word expected in every envelope.
uint32_t GetLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

class CompressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Decompression errors are shown through this global hook; capturing them lets each test
        // assert the exact text and count of boxes.
        CompressMessageBox = [this](const std::string& text) { Boxes.push_back(text); };
    }
    // Both hooks are globals that outlive the fixture, so they are cleared here; otherwise a
    // throwing CompressorProcessMessages would leak into the next test.
    void TearDown() override {
        CompressMessageBox = nullptr;
        CompressorProcessMessages = nullptr;
    }

    // Copies the packet out, then releases it through FreeMessageBuffer, the release call used for
    // every buffer these functions return.
    Bytes Pack(const Bytes& message, TCompressMode mode = TCompressMode::Good) {
        void* packet = nullptr;
        int32_t size = -1;
        CompressMessage(message.data(), int32_t(message.size()), packet, size, mode);
        const auto* p = static_cast<const uint8_t*>(packet);
        Bytes bytes(p, p + size);
        FreeMessageBuffer(packet);
        return bytes;
    }

    // The message, or nothing with ok false.
    Bytes Unpack(const Bytes& packet, bool& ok) {
        // Buffer and size start at non-null and -1, so the checks that follow see the values
        // DecompressMessage itself stores: a null buffer with size 0 on failure.
        void* buffer = reinterpret_cast<void*>(1);
        int32_t size = -1;
        DecompressMessage(packet.data(), int32_t(packet.size()), buffer, size);
        // An empty message also unpacks to a null buffer with size 0; it differs from a failure
        // only in that no box was shown.
        ok = buffer != nullptr || (size == 0 && Boxes.empty());
        const auto* p = static_cast<const uint8_t*>(buffer);
        Bytes bytes(p, p + size);
        FreeMessageBuffer(buffer);
        return bytes;
    }

    std::vector<std::string> Boxes;
};

} // namespace

// Good mode by default; a packet in fast mode unpacks the same way, by its stream's magic.
TEST_F(CompressTest, PacketHasItsEnvelopeAndRoundTrips) {
    for (const TCompressMode mode : {TCompressMode::Good, TCompressMode::Fast}) {
        SCOPED_TRACE(mode == TCompressMode::Good ? "good" : "fast");
        const Bytes message = RussianText(100000);
        const Bytes before = message;
        const Bytes packet = Pack(message, mode);
        ASSERT_GE(packet.size(), 12u);
        // Offset 4 holds the whole packet's size, offset 8 the magic, offset 12 the uncompressed
        // length, and repetitive text must shrink below half.
        EXPECT_EQ(GetLE32(&packet[0]), 1000u);
        EXPECT_EQ(GetLE32(&packet[4]), packet.size());
        EXPECT_EQ(std::memcmp(&packet[8], mode == TCompressMode::Good ? "!HZL" : "WRZL", 4), 0);
        EXPECT_EQ(GetLE32(&packet[12]), 100000u);
        EXPECT_LT(packet.size(), message.size() / 2);
        EXPECT_EQ(message, before);

        bool ok = false;
        EXPECT_EQ(Unpack(packet, ok), message);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(Boxes.empty());
    }
}

TEST_F(CompressTest, EmptyMessage) {
    const Bytes packet = Pack({});
    // The empty packet is the envelope alone: size 16, good-mode magic, length 0, and no code
    // after it.
    EXPECT_EQ(packet, (Bytes{0xE8, 0x03, 0, 0, 16, 0, 0, 0, '!', 'H', 'Z', 'L', 0, 0, 0, 0}));
    bool ok = false;
    EXPECT_TRUE(Unpack(packet, ok).empty());
    EXPECT_TRUE(ok);
}

TEST_F(CompressTest, BrokenPacketsShowTheCompressorsErrorAndGiveNothing) {
    const Bytes packet = Pack(RussianText(3000));
    struct Case {
        const char* name;
        Bytes packet;
        std::string box;
    };
    const Case cases[] = {
        {"shorter than the envelope", Bytes(packet.begin(), packet.begin() + 5),
         "ECompressorError: Compressor : Error reading from input stream !"},
        {"cut inside the code", Bytes(packet.begin(), packet.begin() + 100),
         "ECompressorError: Compressor : Error reading from input stream ! (thorough)"},
        {"no magic", Bytes(16, 0),
         "ECompressorError: Compressor decompression : input stream contains no valid header !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes is cleared per case so each case must show exactly one box of its own.
        Boxes.clear();
        bool ok = true;
        EXPECT_TRUE(Unpack(c.packet, ok).empty());
        EXPECT_FALSE(ok);
        EXPECT_EQ(Boxes, std::vector<std::string>{c.box});
    }
}

TEST_F(CompressTest, OtherFailuresShowTheGeneralText) {
    const Bytes packet = Pack(RussianText(3000));
    // A non-compressor exception raised while decompressing is caught and shown as the fixed
    // general text, not passed on.
    CompressorProcessMessages = [] { throw std::runtime_error("window closed"); };
    bool ok = true;
    EXPECT_TRUE(Unpack(packet, ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(Boxes, std::vector<std::string>{"Error detected!\rCompress DecompressMessgage"});
}

TEST_F(CompressTest, CompressErrorsPassToTheCallerAndLeaveTheBufferAlone) {
    const Bytes message = RussianText(3000);
    CompressorProcessMessages = [] { throw std::runtime_error("window closed"); };
    void* packet = reinterpret_cast<void*>(1);
    int32_t size = -1;
    EXPECT_THROW(CompressMessage(message.data(), int32_t(message.size()), packet, size),
                 std::runtime_error);
    // Even though the error escapes, the out-parameters were already reset to null and 0 before
    // the throw.
    EXPECT_EQ(packet, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(message, RussianText(3000));
}

TEST_F(CompressTest, FreeingNilIsHarmless) {
    FreeMessageBuffer(nullptr);
}
