#pragma once
// GUIDs in the Windows layout: a 32-bit, two 16-bit fields and 8 bytes, stored little-endian
// in files and messages (16 bytes).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct TGUID {
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    uint8_t D4[8] = {};

    bool operator==(const TGUID&) const = default;
};

// A new random GUID (version 4) from the system's entropy source, never from the game's
// generator: GUIDs name games and sessions across machines.
TGUID CreateGUID();

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case (38 characters).
std::string GUIDToString(const TGUID& guid);
// The same without the braces (36 characters).
std::string GUIDToPlainString(const TGUID& guid);
// Reads the braced form, hex digits in either case; anything else raises EConvertError.
TGUID StringToGUID(std::string_view text);

// The 16 bytes: D1, D2, D3 little-endian, then D4 as it stands.
std::array<uint8_t, 16> GUIDToBytes(const TGUID& guid);
// Reads 16 bytes at `at`; fewer raise EReadError.
TGUID GUIDFromBytes(std::span<const uint8_t> bytes, std::size_t at = 0);
