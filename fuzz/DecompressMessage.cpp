// Unpacks arbitrary bytes as a network packet: a failure gives nil and 0, a success a buffer
// of the size the packet declares.
#include "support/aCompress.h"
#include "support/aCompressor.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    int boxes = 0;
    CompressMessageBox = [&boxes](const std::string&) { ++boxes; };
    void* buffer = nullptr;
    int32_t length = -1;
    DecompressMessage(data, int32_t(size), buffer, length);
    if (boxes > 1 || length < 0 || length > int32_t(TCompressor::MaxUncompressedSize)) std::abort();
    if (boxes == 1 && (buffer != nullptr || length != 0)) std::abort();
    if (boxes == 0 && size >= 16) {
        const uint32_t declared = uint32_t(data[12]) | uint32_t(data[13]) << 8 |
                                  uint32_t(data[14]) << 16 | uint32_t(data[15]) << 24;
        if (uint32_t(length) != declared) std::abort();
    }
    FreeMessageBuffer(buffer);
    CompressMessageBox = nullptr;
    return 0;
}
