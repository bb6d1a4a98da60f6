// Decodes arbitrary bytes as one fast-coded block into an output of exactly one block, and
// checks that a block coded from the same bytes decodes back to them.
#include "support/aFastCodec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFF) return 0;
    TFastCodec codec;
    auto out = std::make_unique<uint8_t[]>(TFastCodec::MaxBlockSize);
    try {
        const uint16_t n = codec.DecompressBlock(data, out.get(), static_cast<uint16_t>(size),
                                                 TFastCodec::MaxBlockSize);
        if (n > TFastCodec::MaxBlockSize) std::abort();
    } catch (const EFastCodecError&) {
    }

    if (size > TFastCodec::MaxBlockSize) return 0;
    auto block = std::make_unique<uint8_t[]>(size);
    std::memcpy(block.get(), data, size);
    auto coded = std::make_unique<uint8_t[]>(size + TFastCodec::DestSlack);
    const uint16_t codedSize =
        codec.CompressBlock(block.get(), coded.get(), static_cast<uint16_t>(size));
    if (codedSize > size + 1) std::abort();
    const uint16_t decoded =
        codec.DecompressBlock(coded.get(), out.get(), codedSize, TFastCodec::MaxBlockSize);
    if (decoded != size || std::memcmp(out.get(), data, size) != 0) std::abort();
    return 0;
}
