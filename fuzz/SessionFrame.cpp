// Arbitrary bytes as they would arrive on a peer's link: split into frames, each decoded.
#include "platform/session/SessionFrame.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFrameReader reader;
    // Fed in two pieces, as a stream may be cut anywhere.
    const size_t cut = size ? data[0] % (size + 1) : 0;
    reader.Feed(data, cut);
    std::vector<uint8_t> body;
    TFrame frame;
    std::string error;
    while (reader.Next(body))
        DecodeFrame(body.data(), body.size(), frame, error);
    reader.Feed(data + cut, size - cut);
    while (reader.Next(body))
        if (DecodeFrame(body.data(), body.size(), frame, error)) {
            // What was accepted must encode back to a frame that is accepted again.
            std::vector<uint8_t> again;
            EncodeFrame(frame, again);
            TFrameReader check;
            check.Feed(again.data(), again.size());
            TFrame decoded;
            if (!check.Next(body) || !DecodeFrame(body.data(), body.size(), decoded, error))
                __builtin_trap();
        }
    return 0;
}
