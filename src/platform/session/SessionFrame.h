#pragma once
// The bytes that travel between the peers of a session. A link carries frames: a u32
// little-endian body length, then the body, whose first byte is the frame kind. A search
// datagram is exactly one frame. Everything read from a peer goes through TFrameReader and
// DecodeFrame, which refuse any length, count, name or kind out of bounds.

#include "platform/rtl/Guid.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class TFrameKind : uint8_t {
    Join = 1,    // a newcomer asks the host for a place
    Peek,        // a look at the player names, without joining
    Accept,      // the host admits a newcomer: session, ids, players present
    Refuse,      // the host turns a newcomer away
    PeekReply,   // the player names
    Hello,       // an existing player opens its link to a newcomer
    PlayerAdded, // the host announces a newcomer to the others
    Message,     // application bytes
    Heartbeat,   // nothing to say, still alive
    Goodbye,     // the sender leaves the session
    Kick,        // the named player is removed from the session
    Search,      // who hosts a session of this application?
    SearchReply, // a session open to newcomers, and where its host is
    Unreachable, // to the host: the sender cannot link to the named player
    LinkQuery,   // from the host: which players does the receiver hear on links of its own?
    LinkReport,  // to the host: the answer, the players the sender hears
};
constexpr uint8_t kFrameKindLast = static_cast<uint8_t>(TFrameKind::LinkReport);

enum class TRefuseReason : uint8_t { NoSuchSession = 1, Full, NotHost };
constexpr uint8_t kRefuseReasonLast = static_cast<uint8_t>(TRefuseReason::NotHost);

// Why a player was removed from the session.
enum class TKickReason : uint8_t {
    Removed = 1, // a player removed it
    Unreachable, // some player could not link to it
};
constexpr uint8_t kKickReasonLast = static_cast<uint8_t>(TKickReason::Unreachable);

constexpr uint32_t kProtocolMagic = 0x334E5353; // "SSN3": the first frame of every link
constexpr size_t kMaxMessageSize = 16u << 20;
constexpr size_t kMaxFrameBody = kMaxMessageSize + 1;
constexpr size_t kMaxNameLength = 1023;
constexpr size_t kMaxSessionPlayers = 256;
// The longest bodies of the frames a link carries before it carries a player: what a
// stranger may open a link with (a join with the longest name), and what a host may answer a
// newcomer or a peek with (an admission listing the most players, each with the longest
// name).
constexpr size_t kMaxGreetingBody = 1 + 4 + 16 + 16 + 2 + 2 + kMaxNameLength;
constexpr size_t kMaxHostReplyBody = 1 + 16 + 2 + kMaxNameLength + 4 * 4 + 2 +
                                     kMaxSessionPlayers * (4 + 4 + 2 + 2 + kMaxNameLength + 16);

struct TWirePlayer {
    uint32_t Id = 0;
    uint32_t Ip = 0; // IPv4 in host order; 0 where the transport needs no address
    uint16_t Port = 0;
    std::string Name;
    // Accept: the key this player shows in its Hello to the newcomer; PlayerAdded: the key
    // the receiver shows the newcomer. The host deals one to every pair, so that nobody but
    // the player it was dealt to can open a link in that player's name.
    TGUID Key{};
};

// A decoded frame: the fields its kind carries are set, the others stay zero.
struct TFrame {
    TFrameKind Kind = TFrameKind::Heartbeat;
    TGUID Application{};
    TGUID Instance{};
    uint32_t Id = 0; // Join/Accept: the newcomer's id; Hello: the sender; Kick: the victim;
                     // Unreachable: the player out of reach; LinkQuery/LinkReport: the number
                     // of the question
    uint32_t Ip = 0; // SearchReply: the host's address; 0 is the sender's own
    uint32_t HostId = 0;
    uint32_t NextId = 0;
    uint32_t MaxPlayers = 0;
    uint16_t Port = 0;
    TRefuseReason Reason = TRefuseReason::NoSuchSession;
    TKickReason Kicked = TKickReason::Removed;
    TGUID Key{};                      // Hello: the key the host dealt for this link
    std::string Name;                 // Join: player; Accept, SearchReply: session
    std::vector<TWirePlayer> Players; // Accept, PlayerAdded (one), PeekReply (names only),
                                      // LinkReport (ids only)
    std::vector<uint8_t> Data;        // Message
};

// Splits a byte stream into frame bodies, refusing any longer than its limit.
class TFrameReader {
  public:
    explicit TFrameReader(size_t maxBody = kMaxFrameBody) : maxBody_(maxBody) {}
    // The longest body accepted from the next frame on.
    void Limit(size_t maxBody) { maxBody_ = maxBody; }
    // Appends received bytes.
    void Feed(const uint8_t* data, size_t size);
    // Takes the next complete body. False when none is complete yet or when the stream is
    // malformed; then Error() tells why and the stream is of no further use.
    bool Next(std::vector<uint8_t>& body);
    const std::string& Error() const { return error_; }
    // Bytes received and not yet taken as a body.
    size_t Buffered() const { return buffer_.size() - pos_; }

  private:
    std::vector<uint8_t> buffer_;
    size_t pos_ = 0;
    size_t maxBody_;
    std::string error_;
};

// Decodes one body; false with a reason when anything in it is out of bounds.
bool DecodeFrame(const uint8_t* body, size_t size, TFrame& frame, std::string& error);

// Appends the whole frame (length prefix included) to out.
void EncodeFrame(const TFrame& frame, std::vector<uint8_t>& out);
// A Message frame straight from the caller's bytes.
void EncodeMessageFrame(const void* data, size_t size, std::vector<uint8_t>& out);
