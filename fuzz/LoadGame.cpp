// A saved game read from untrusted bytes. An even first byte hands the rest over as the
// whole file; an odd one takes the rest as the body, which is scrambled and compressed
// here so that the reader behind the compressed stream is reached too. A refused load
// must leave the running game exactly as it was.

#include "game/Ustart.h"
#include "game/UstartSave.h"
#include "game/aTavrionClasses.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> LiveState() {
    std::vector<uint8_t> b(GosArraySize + TavrionArraySize + StatArraySize);
    EncodeGosArray(b.data());
    EncodeTavrionArray(b.data() + GosArraySize);
    EncodeStatArray(b.data() + GosArraySize + TavrionArraySize);
    b.insert(b.end(), {GosCount, GosInPlay, MapSize, YearIndex, HumanPlayers, ResumePlayer,
                       DiffLevel, uint8_t(SaveCount), uint8_t(MessageQueue.Count())});
    b.insert(b.end(), GameLog.begin(), GameLog.end());
    return b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    GameMode = 3;
    LeagueGame = 0;
    const std::vector<uint8_t> file = (data[0] & 1) != 0
                                          ? PackSave(std::string(SaveHeaderSize, '\r'),
                                                     std::vector<uint8_t>(data + 1, data + size))
                                          : std::vector<uint8_t>(data + 1, data + size);
    const std::vector<uint8_t> before = LiveState();
    if (!LoadGameBytes(file) && LiveState() != before) std::abort();
    return 0;
}
