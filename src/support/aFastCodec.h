#pragma once
// Byte-oriented LZ77 block coder of the fast compression mode: one hash probe per position,
// 16 items per command word, copies of 3..18 bytes within the last 4095, runs of 16..4095
// equal bytes. A block whose code would not be shorter than the block is stored instead.
//
// Coded block: flag 0x40 (compressed) or 0x80 (stored), then for a compressed block groups of
// a big-endian command word (one bit per item, most significant first: 0 literal, 1 copy or
// run) followed by its items:
//   literal  1 byte: the byte
//   copy     2 bytes: big-endian v, v >> 4 = distance 1..4095, (v & 15) + 3 = length
//   run      4 bytes: 0x00, big-endian count - 16, the byte

#include "platform/rtl/Exceptions.h"

#include <cstdint>
#include <vector>

TAV_EXCEPTION_CLASS(EFastCodecError, Exception);

class TFastCodec {
  public:
    static constexpr uint16_t MaxBlockSize = 32768;
    // Room the coder needs in Dest beyond the block's own length.
    static constexpr uint16_t DestSlack = 16;
    static constexpr uint8_t FlagCompressed = 0x40;
    static constexpr uint8_t FlagStored = 0x80;

    TFastCodec();

    // Codes SourceSize (at most MaxBlockSize) bytes of Source into Dest, which must hold
    // SourceSize + DestSlack bytes; returns the coded length. Reads nothing past the block.
    uint16_t CompressBlock(const uint8_t* Source, uint8_t* Dest, uint16_t SourceSize);

    // Decodes one coded block of SourceSize bytes into Dest, which holds DestSize bytes, and
    // returns the decoded length. A block that is cut short, copies from before the start of
    // its output or would decode to more than DestSize bytes raises EFastCodecError; nothing
    // is written outside Dest.
    uint16_t DecompressBlock(const uint8_t* Source, uint8_t* Dest, uint16_t SourceSize,
                             uint16_t DestSize);

  private:
    // Last input position seen for each of 4096 hash values of three bytes; 0xFFFF for none.
    std::vector<uint16_t> Hash;
};
