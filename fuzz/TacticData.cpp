// The tactic data file: any bytes are refused or read into tables that encode back to the
// same record.

#include "game/UstartNewGame.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TTacticData read;
    if (!DecodeTacticData(std::span<const uint8_t>(data, size), read)) return 0;
    TTacticData again;
    if (!DecodeTacticData(EncodeTacticData(read), again)) std::abort();
    if (!(again.Coef == read.Coef && again.Tactics == read.Tactics && again.Texts == read.Texts &&
          again.TroopNames == read.TroopNames))
        std::abort();
    return 0;
}
