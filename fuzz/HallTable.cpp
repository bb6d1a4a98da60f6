// The hall-of-fame file: any bytes are refused or read into a table that encodes back to the
// same table, that shows and that takes a new entry.

#include "screens/UrecordTable.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    THallTable read;
    if (!DecodeHallTable(std::span<const uint8_t>(data, size), read)) return 0;
    std::array<uint8_t, HallTableSize> bytes;
    EncodeHallTable(read, bytes);
    THallTable again;
    if (!DecodeHallTable(bytes, again) || !(again == read)) std::abort();
    for (const THallEntry& e : read)
        HallRowTexts(e);
    RankLastGame(read);
    return 0;
}
