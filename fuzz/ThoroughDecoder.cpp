// Decodes arbitrary bytes with the thorough codec: the first two bytes give the size to
// decode, the rest is the code. Then checks that the same bytes pack and unpack unchanged.
#include "support/aThoroughCodec.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

TThoroughGet Reader(const uint8_t* data, size_t size, size_t& at) {
    return [data, size, &at](uint8_t* buffer, int count) {
        int n = 0;
        while (n < count && at < size)
            buffer[n++] = data[at++];
        return n;
    };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint32_t declared = uint32_t(data[0]) | uint32_t(data[1]) << 8;
    TThoroughCodec codec;
    size_t out = 0;
    size_t at = 2;
    try {
        codec.ThoroughUnpack(
            declared, [&](const uint8_t*, int count) { out += size_t(count); },
            Reader(data, size, at));
    } catch (const EThoroughCodecError&) {
    }
    if (out > declared) std::abort();

    std::vector<uint8_t> packed, unpacked;
    at = 0;
    const int64_t read = codec.ThoroughPack(
        [&](const uint8_t* b, int count) { packed.insert(packed.end(), b, b + count); },
        Reader(data, size, at));
    if (read != int64_t(size)) std::abort();
    size_t packedAt = 0;
    codec.ThoroughUnpack(
        static_cast<uint32_t>(size),
        [&](const uint8_t* b, int count) { unpacked.insert(unpacked.end(), b, b + count); },
        Reader(packed.data(), packed.size(), packedAt));
    if (packedAt != packed.size() || unpacked != std::vector<uint8_t>(data, data + size))
        std::abort();
    return 0;
}
