#pragma once
// LZSS coder with an adaptive Huffman code for the thorough compression mode: a 4096-byte
// ring, matches of 3..60 bytes found in binary trees keyed by the next 60 bytes, literals and
// match lengths coded as one adaptive Huffman alphabet of 314 symbols, match positions as a
// fixed prefix code of their upper 6 bits plus their lower 6 bits. The coder writes no length:
// the caller stores the uncompressed size and hands it to the decoder.
//
// Input and output go through two callbacks, in chunks of up to 4 KB, so the codec never
// touches a stream itself.

#include "platform/rtl/Exceptions.h"

#include <cstdint>
#include <functional>

TAV_EXCEPTION_CLASS(EThoroughCodecError, Exception);
// Coded input that cannot be decoded.
TAV_EXCEPTION_CLASS(EThoroughDataError, EThoroughCodecError);

// Fills Buffer with up to Count bytes and returns how many it gave; 0 at the end of input.
using TThoroughGet = std::function<int(uint8_t* Buffer, int Count)>;
// Takes Count bytes from Buffer.
using TThoroughPut = std::function<void(const uint8_t* Buffer, int Count)>;

class TThoroughCodec {
  public:
    // Codes everything Get delivers and flushes the last bits; returns the number of input
    // bytes. An empty input codes to nothing.
    int64_t ThoroughPack(const TThoroughPut& Put, const TThoroughGet& Get);

    // Decodes exactly UncompressedSize bytes and reads no further. Input that ends before
    // them, or a match reaching past them, raises EThoroughDataError; nothing is put past
    // UncompressedSize bytes.
    void ThoroughUnpack(uint32_t UncompressedSize, const TThoroughPut& Put,
                        const TThoroughGet& Get);
};
