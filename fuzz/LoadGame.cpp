// A saved game read from untrusted bytes. An even first byte hands the rest over as the
// whole file; an odd one takes the rest as the body, puts the checksum its state sums to in
// place, then scrambles and compresses it here, so that the checks behind the checksum are
// reached too. A refused load must leave the running game exactly as it was; an accepted
// one must hold a state that passes the state check.

#include "GameState.h"

#include "game/Ustart.h"
#include "game/UstartCheck.h"
#include "game/UstartSave.h"
#include "platform/rtl/Bytes.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> WithItsChecksum(std::vector<uint8_t> body) {
    if (body.size() < SaveBodyFixedSize) return body;
    if (const auto sum = SaveBodyChecksum(body)) PutI64(body, SaveChecksumOffset, *sum);
    return body;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    GameMode = 3;
    LeagueGame = 0;
    const std::vector<uint8_t> rest(data + 1, data + size);
    const std::vector<uint8_t> file =
        (data[0] & 1) != 0 ? PackSave(std::string(SaveHeaderSize, '\r'), WithItsChecksum(rest))
                           : rest;
    const std::vector<uint8_t> before = LiveState();
    if (!LoadGameBytes(file, "save.tav")) {
        if (LiveState() != before) std::abort();
    } else if (!FindStateFaults("").Reports.empty() || !UnsoundLoadedState().empty()) {
        std::abort();
    }
    return 0;
}
