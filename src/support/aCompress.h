#pragma once
// Network packets: a message buffer compressed in good mode behind an 8-byte envelope.
//
// Packet (little-endian):
//   0  4  marker 1000, the network message type of a compressed message
//   4  4  total packet size, these 8 bytes included
//   8  .. compressed stream in good mode
//
// A sender may pack a message of its own in fast mode: the receiver unpacks whichever mode
// the stream names.

#include "platform/rtl/Streams.h"
#include "support/aCompressor.h"

#include <cstdint>
#include <functional>
#include <string>

inline constexpr int32_t CompressedMessageMarker = 1000;

// A memory stream that can be pointed at a buffer it does not own, and detached from it again
// (SetPointer(nullptr, 0)), without copying.
class TgMemoryStream : public TMemoryStream {
  public:
    using TMemoryStream::SetPointer;
};

// Set by the window layer: shows a message box with the text (Windows-1251) and waits for it
// to be closed. DecompressMessage reports its failures through it.
extern std::function<void(const std::string& Text)> CompressMessageBox;

// Compresses Length bytes of Buffer into a new packet. Packet and PacketSize are nil and 0
// until it succeeds; an error of the compressor passes to the caller.
void CompressMessage(const void* Buffer, int32_t Length, void*& Packet, int32_t& PacketSize,
                     TCompressMode Mode = TCompressMode::Good);

// Unpacks a packet into a new buffer. The envelope's fields are not checked (the receiver
// dispatches on the marker). A failure is shown in a message box and leaves Buffer nil and
// Size 0.
void DecompressMessage(const void* Packet, int32_t PacketSize, void*& Buffer, int32_t& Size);

// Releases a buffer returned by CompressMessage or DecompressMessage; nil is ignored.
void FreeMessageBuffer(void* P);
