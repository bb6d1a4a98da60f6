// Arbitrary bytes as they would arrive on a peer's link: split into frames, each decoded. The
// link has not joined at first, so its first frame is held to a handshake's size (a
// stranger's or a host's reply); from then on it carries a player's frames.
#include "platform/session/SessionFrame.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t limit = size && data[0] & 0x80 ? kMaxHostReplyBody : kMaxGreetingBody;
    TFrameReader reader(limit);
    std::vector<uint8_t> body;
    TFrame frame;
    std::string error;
    auto takeFrames = [&] {
        while (reader.Next(body)) {
            if (body.size() > limit) __builtin_trap();
            limit = kMaxFrameBody;
            reader.Limit(limit);
            if (!DecodeFrame(body.data(), body.size(), frame, error)) continue;
            // What was accepted must encode back to a frame that is accepted again.
            std::vector<uint8_t> again;
            EncodeFrame(frame, again);
            TFrameReader check;
            check.Feed(again.data(), again.size());
            std::vector<uint8_t> checked;
            TFrame decoded;
            if (!check.Next(checked) ||
                !DecodeFrame(checked.data(), checked.size(), decoded, error))
                __builtin_trap();
        }
    };
    // Fed in two pieces, as a stream may be cut anywhere.
    const size_t cut = size ? data[0] % (size + 1) : 0;
    reader.Feed(data, cut);
    takeFrames();
    reader.Feed(data + cut, size - cut);
    takeFrames();
    return 0;
}
