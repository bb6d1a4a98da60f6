// Arbitrary bytes as they would arrive on a peer's link: split into frames, each decoded. The
// link has not joined at first, so its first frame is held to a handshake's size (a
// stranger's or a host's reply); from then on it carries a player's frames.
//
// Then the same bytes as a player who has joined but is not the host sends them on its link,
// to the host and to another player: the session acts on what that player may send, and
// whatever it sends, the receiver keeps its session, the other player stays in it and the
// host stays the host.
#include "platform/session/SessionFrame.h"
#include "platform/session/SessionCore.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace {

void DecodeAsALink(const uint8_t* data, size_t size) {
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
}

// The session of the host (player 1) or of player 2, with player 3 joined and sending; the
// session's threads are not started: the frames are taken as its link thread takes them.
void PlayJoinedSender(const uint8_t* data, size_t size, bool toHost) {
    using namespace session_core;
    constexpr uint32_t host = 1, other = 2, sender = 3;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
    auto core = std::make_shared<TSessionCore>();
    {
        std::lock_guard g(core->M);
        core->Net = InProcessSessionNetwork();
        core->LocalId = toHost ? host : other;
        core->HostId = host;
        core->NextId = sender + 1;
        const uint32_t kept = toHost ? other : host;
        core->Peers[kept].Id = kept;
        TPeer& s = core->Peers[sender];
        s.Id = sender;
        s.Link = core->AddLink(pair[0], TLink::Joined, sender);
        s.Link->Reader.Feed(data, size);
        core->Frames(s.Link);
        if (core->State != TSessionCore::Running || !core->Peers.count(kept) ||
            core->HostId != host || core->Peers.size() > 2)
            __builtin_trap();
    }
    close(pair[1]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodeAsALink(data, size);
    PlayJoinedSender(data, size, true);
    PlayJoinedSender(data, size, false);
    return 0;
}
