/*
 * Round-trips session frames through EncodeFrame, TFrameReader and DecodeFrame, and checks their
 * limits and error messages. EveryKind builds one filled frame of each kind; the stream test
 * encodes them back to back, feeds the bytes in slices and expects each frame decoded unchanged
 * and nothing left buffered. Other tests check that names are cut to kMaxNameLength and that the
 * handshake frames fit the greeting and host-reply limits. The remaining tests check that the
 * reader stays failed after an out-of-range length, and the exact error text DecodeFrame gives for
 * each malformed body.
 */
#include "platform/session/SessionFrame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Fills the 16 bytes with seed, seed+1, ..., seed+15, so seed 1 gives bytes 1..16 and each seed
// gives a different GUID.
TGUID Guid(uint8_t seed) {
    std::array<uint8_t, 16> bytes;
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(seed + i);
    return GUIDFromBytes(bytes);
}

// DecodeRefusesMalformedBodies takes frames from this list by index (2 is Accept, 5 Hello, 8
// Heartbeat, 10 Kick), so reordering these calls breaks that test.
std::vector<TFrame> EveryKind() {
    std::vector<TFrame> frames;
    auto add = [&](TFrameKind kind) -> TFrame& {
        frames.emplace_back();
        frames.back().Kind = kind;
        return frames.back();
    };
    TFrame& join = add(TFrameKind::Join);
    join.Application = Guid(1), join.Instance = Guid(40), join.Port = 4321;
    join.Name = "\xC8\xE3\xF0\xEE\xEA";
    TFrame& peek = add(TFrameKind::Peek);
    peek.Application = Guid(2), peek.Instance = Guid(3);
    TFrame& accept = add(TFrameKind::Accept);
    accept.Instance = Guid(9), accept.Name = "Tavrion", accept.MaxPlayers = 20;
    accept.Id = 3, accept.HostId = 1, accept.NextId = 4;
    accept.Players = {{1, 0x7F000001, 47650, "A"}, {2, 0xC0000202, 40001, ""}};
    add(TFrameKind::Refuse).Reason = TRefuseReason::Full;
    // A 1023-byte name must come back whole; 1024 is refused in DecodeRefusesMalformedBodies.
    add(TFrameKind::PeekReply).Players = {{0, 0, 0, "A"}, {0, 0, 0, std::string(1023, 'x')}};
    TFrame& hello = add(TFrameKind::Hello);
    hello.Instance = Guid(5), hello.Id = 7;
    TFrame& added = add(TFrameKind::PlayerAdded);
    added.Players = {{8, 0x7F000001, 1234, "B"}}, added.NextId = 9;
    add(TFrameKind::Message).Data = {1, 0, 0, 0, 200, 201};
    add(TFrameKind::Heartbeat);
    add(TFrameKind::Goodbye);
    TFrame& kick = add(TFrameKind::Kick);
    // The largest 32-bit id checks that no bit of the id is lost.
    kick.Id = 0xFFFFFFFF, kick.Kicked = TKickReason::Unreachable;
    add(TFrameKind::Search).Application = Guid(6);
    TFrame& reply = add(TFrameKind::SearchReply);
    reply.Application = Guid(6), reply.Instance = Guid(7), reply.Port = 47650, reply.Name = "S";
    reply.Ip = 0xC0A80002;
    add(TFrameKind::Unreachable).Id = 12;
    return frames;
}

// Players are compared element by element, then the remaining fields in one expression.
bool SameFrame(const TFrame& a, const TFrame& b) {
    if (a.Players.size() != b.Players.size()) return false;
    for (size_t i = 0; i < a.Players.size(); ++i) {
        const auto &p = a.Players[i], &q = b.Players[i];
        if (p.Id != q.Id || p.Ip != q.Ip || p.Port != q.Port || p.Name != q.Name) return false;
    }
    return a.Kind == b.Kind && a.Application == b.Application && a.Instance == b.Instance &&
           a.Id == b.Id && a.HostId == b.HostId && a.NextId == b.NextId &&
           a.MaxPlayers == b.MaxPlayers && a.Port == b.Port && a.Reason == b.Reason &&
           a.Kicked == b.Kicked && a.Ip == b.Ip && a.Name == b.Name && a.Data == b.Data;
}

TEST(SessionFrame, EveryKindSurvivesAStreamCutAnywhere) {
    std::vector<uint8_t> stream;
    const auto frames = EveryKind();
    for (const auto& f : frames)
        EncodeFrame(f, stream);
    // Step 1 cuts the stream at every byte, step 7 at uneven places inside headers and bodies, and
    // the full size feeds it all at once.
    for (size_t step : {size_t(1), size_t(7), stream.size()}) {
        TFrameReader reader;
        std::vector<TFrame> got;
        std::vector<uint8_t> body;
        for (size_t pos = 0; pos < stream.size(); pos += step) {
            reader.Feed(stream.data() + pos, std::min(step, stream.size() - pos));
            // One Feed may complete several frames, so Next is drained in a loop.
            while (reader.Next(body)) {
                TFrame f;
                std::string error;
                ASSERT_TRUE(DecodeFrame(body.data(), body.size(), f, error)) << error;
                got.push_back(f);
            }
        }
        ASSERT_EQ(got.size(), frames.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(SameFrame(got[i], frames[i])) << "frame " << i << ", step " << step;
        // After the last frame is taken, no stray bytes may stay in the reader.
        EXPECT_EQ(reader.Buffered(), 0u);
    }
}

TEST(SessionFrame, LongNamesAreCutToTheWireLimit) {
    TFrame join;
    join.Kind = TFrameKind::Join;
    join.Name = std::string(5000, 'n');
    std::vector<uint8_t> out;
    EncodeFrame(join, out);
    TFrame back;
    std::string error;
    // Skips the 4-byte length header; DecodeFrame takes only the body.
    ASSERT_TRUE(DecodeFrame(out.data() + 4, out.size() - 4, back, error)) << error;
    EXPECT_EQ(back.Name, std::string(kMaxNameLength, 'n'));
}

TEST(SessionFrame, ReaderRefusesLengthsOutOfBounds) {
    const struct {
        size_t Limit;
        uint32_t Length;
    } cases[] = {
        {kMaxFrameBody, 0},
        {kMaxFrameBody, uint32_t(kMaxFrameBody + 1)},
        {kMaxFrameBody, 0xFFFFFFFFu},
        {kMaxGreetingBody, uint32_t(kMaxGreetingBody + 1)},
        {kMaxHostReplyBody, uint32_t(kMaxHostReplyBody + 1)},
    };
    for (const auto& c : cases) {
        TFrameReader reader(c.Limit);
        uint8_t header[4];
        // The length goes into the header in the host's byte order.
        std::memcpy(header, &c.Length, 4);
        reader.Feed(header, 4);
        std::vector<uint8_t> body;
        EXPECT_FALSE(reader.Next(body));
        EXPECT_EQ(reader.Error(), "a frame length of " + std::to_string(c.Length));
        // The full limit would admit a length just over the greeting or host-reply limit, so a
        // false below shows the error sticks.
        reader.Limit(kMaxFrameBody);
        reader.Feed(header, 4);
        EXPECT_FALSE(reader.Next(body)); // a broken stream stays broken
    }
}

// The frames a link may carry before it joins fit the reader's limits for such links, the
// largest exactly; a limit raised between frames lets the next, longer frame through.
TEST(SessionFrame, HandshakeFramesFitTheLimitsBeforeAJoin) {
    auto bodySize = [](const TFrame& f) {
        std::vector<uint8_t> out;
        EncodeFrame(f, out);
        return out.size() - 4;
    };
    const std::string longest(kMaxNameLength, 'n');
    TFrame join;
    join.Kind = TFrameKind::Join;
    join.Name = longest;
    // The longest name makes the largest Join, which must match the greeting limit exactly.
    EXPECT_EQ(bodySize(join), kMaxGreetingBody);
    TFrame accept;
    accept.Kind = TFrameKind::Accept;
    accept.Name = longest;
    accept.Players.assign(kMaxSessionPlayers, {1, 2, 3, longest});
    EXPECT_EQ(bodySize(accept), kMaxHostReplyBody);
    // The other frames of a handshake have a fixed size.
    for (const TFrame& f : EveryKind()) {
        // Peek and Hello are measured against the greeting limit, Refuse against the host-reply
        // limit.
        const bool greeting = f.Kind == TFrameKind::Peek || f.Kind == TFrameKind::Hello;
        if (greeting || f.Kind == TFrameKind::Refuse) {
            EXPECT_LE(bodySize(f), greeting ? kMaxGreetingBody : kMaxHostReplyBody) << int(f.Kind);
        }
    }
    TFrame peekReply;
    peekReply.Kind = TFrameKind::PeekReply;
    peekReply.Players.assign(kMaxSessionPlayers, {0, 0, 0, longest});
    EXPECT_LE(bodySize(peekReply), kMaxHostReplyBody);

    std::vector<uint8_t> stream;
    EncodeFrame(join, stream);
    TFrame message;
    message.Kind = TFrameKind::Message;
    // Twice the greeting limit, so this frame only passes once the limit is raised.
    message.Data.assign(kMaxGreetingBody * 2, 9);
    EncodeFrame(message, stream);
    TFrameReader reader(kMaxGreetingBody);
    reader.Feed(stream.data(), stream.size());
    std::vector<uint8_t> body;
    ASSERT_TRUE(reader.Next(body));
    EXPECT_EQ(body.size(), kMaxGreetingBody);
    reader.Limit(kMaxFrameBody);
    ASSERT_TRUE(reader.Next(body)) << reader.Error();
    // The body is the data plus the kind byte.
    EXPECT_EQ(body.size(), message.Data.size() + 1);
}

// Drops the 4-byte length header and keeps the body.
std::vector<uint8_t> Body(const TFrame& f) {
    std::vector<uint8_t> out;
    EncodeFrame(f, out);
    return {out.begin() + 4, out.end()};
}

TEST(SessionFrame, DecodeRefusesMalformedBodies) {
    const auto frames = EveryKind();
    auto accept = Body(frames[2]);
    auto tooManyPlayers = accept;
    const size_t countAt = 1 + 16 + 2 + 7 + 16;
    // Setting both bytes of the count to 1 gives 257 in either byte order.
    tooManyPlayers[countAt] = 0x01, tooManyPlayers[countAt + 1] = 0x01; // 257
    auto longName = Body(frames[0]);
    const size_t nameAt = 1 + 4 + 32 + 2;
    // The expected 1024 shows the length is read low byte first: 0x00 then 0x04 is 0x0400.
    longName[nameAt] = 0x00, longName[nameAt + 1] = 0x04; // 1024
    auto badMagic = Body(frames[5]);
    // Flipping the byte after the kind makes the Hello fail the check that it comes from a session
    // peer.
    badMagic[1] ^= 0xFF;
    auto zeroId = Body(frames[10]);
    // Bytes 1 to 4 of a Kick hold its id; zeroing them gives id 0.
    zeroId[1] = zeroId[2] = zeroId[3] = zeroId[4] = 0;
    auto trailing = Body(frames[8]);
    // A single extra byte after a complete Heartbeat gives "1 bytes too many".
    trailing.push_back(0);
    auto truncated = accept;
    truncated.pop_back();
    auto kickReason = Body(frames[10]);
    // The last byte of a Kick is its reason, and 3 is not a known one.
    kickReason.back() = 3;

    const struct {
        const char* Label;
        std::vector<uint8_t> Bytes;
        std::string Error;
    } cases[] = {
        {"empty", {}, "an empty frame"},
        {"kind 0", {0}, "an unknown frame kind 0"},
        {"kind 17", {17, 1, 2}, "an unknown frame kind 17"},
        {"too many players", tooManyPlayers, "a count of 257 players"},
        {"long name", longName, "a name of 1024 bytes"},
        {"stranger", badMagic, "not a session peer"},
        {"id 0", zeroId, "a player id of 0"},
        {"trailing", trailing, "1 bytes too many"},
        {"truncated", truncated, "a truncated frame"},
        {"short message", {uint8_t(TFrameKind::Message), 1, 2, 3}, "a message of 3 bytes"},
        {"refusal 9", {uint8_t(TFrameKind::Refuse), 9}, "an unknown refusal 9"},
        {"kick reason 3", kickReason, "an unknown kick reason 3"},
    };
    for (const auto& c : cases) {
        TFrame f;
        std::string error;
        // The error text is checked exactly, so rewording a message in DecodeFrame fails this
        // test.
        EXPECT_FALSE(DecodeFrame(c.Bytes.data(), c.Bytes.size(), f, error)) << c.Label;
        EXPECT_EQ(error, c.Error) << c.Label;
    }
}

} // namespace
