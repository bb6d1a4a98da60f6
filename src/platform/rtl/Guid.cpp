/*
 * Creates, formats, parses and serializes GUIDs. CreateGUID fills 16 random bytes and reads them
 * through GUIDFromBytes, so its fields follow the same byte layout that GUIDToBytes writes. Text
 * goes out through IntToHex and comes back through a digit-by-digit parser that throws
 * EConvertError on any deviation.
 */
#include "platform/rtl/Guid.h"

#include "platform/rtl/Bytes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Numbers.h"

#include <random>

TGUID CreateGUID() {
    std::random_device device;
    std::array<uint8_t, 16> bytes;
    // Each random_device call gives 32 bits. Four calls fill the 16 bytes, low byte first.
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const uint32_t r = device();
        for (std::size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<uint8_t>(r >> (8 * k));
    }
    TGUID guid = GUIDFromBytes(bytes);
    // Marks version 4 and the 10xx variant. For example, D3 0xABCD becomes 0x4BCD and D4[0] 0xFF
    // becomes 0xBF.
    guid.D3 = static_cast<uint16_t>((guid.D3 & 0x0FFF) | 0x4000);
    guid.D4[0] = static_cast<uint8_t>((guid.D4[0] & 0x3F) | 0x80);
    return guid;
}

std::string GUIDToPlainString(const TGUID& g) {
    std::string s = IntToHex(g.D1, 8) + "-" + IntToHex(g.D2, 4) + "-" + IntToHex(g.D3, 4) + "-";
    for (int i = 0; i < 8; ++i) {
        // A dash after the first two D4 bytes splits them into the final 4-digit and 12-digit
        // groups.
        if (i == 2) s += '-';
        s += IntToHex(g.D4[i], 2);
    }
    return s;
}

std::string GUIDToString(const TGUID& guid) {
    // Appended in place: GCC 12 at -O3 warns falsely (-Wrestrict) on "{" + text + "}".
    std::string braced;
    // 36 plain characters plus two braces.
    braced.reserve(38);
    braced += '{';
    braced += GUIDToPlainString(guid);
    braced += '}';
    return braced;
}

TGUID StringToGUID(std::string_view text) {
    // Where each hex digit of the 16 bytes stands in the braced text.
    static constexpr int kGroups[] = {8, 4, 4, 4, 12};
    // Declared to return TGUID so that "return invalid()" compiles, though it always throws.
    auto invalid = [&]() -> TGUID {
        throw EConvertError("'" + std::string(text) + "' is not a valid GUID value");
    };
    // The fixed length check keeps every text[at++] below in range: 1 brace, 32 digits and 4
    // dashes reach index 36, and index 37 is the closing brace.
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') return invalid();
    std::array<uint8_t, 32> nibbles{};
    std::size_t at = 1;
    std::size_t n = 0;
    for (int group = 0; group < 5; ++group) {
        if (group > 0 && text[at++] != '-') return invalid();
        for (int k = 0; k < kGroups[group]; ++k) {
            const char c = text[at++];
            int v;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            else
                return invalid();
            nibbles[n++] = static_cast<uint8_t>(v);
        }
    }
    // Folds nibbles most significant first, so nibbles 1 and A give 0x1A.
    auto value = [&](std::size_t from, std::size_t count) {
        uint32_t v = 0;
        for (std::size_t i = 0; i < count; ++i)
            v = (v << 4) | nibbles[from + i];
        return v;
    };
    TGUID g;
    g.D1 = value(0, 8);
    g.D2 = static_cast<uint16_t>(value(8, 4));
    g.D3 = static_cast<uint16_t>(value(12, 4));
    for (std::size_t i = 0; i < 8; ++i)
        g.D4[i] = static_cast<uint8_t>(value(16 + 2 * i, 2));
    return g;
}

std::array<uint8_t, 16> GUIDToBytes(const TGUID& g) {
    std::array<uint8_t, 16> b{};
    PutU32(b, 0, g.D1);
    PutU16(b, 4, g.D2);
    PutU16(b, 6, g.D3);
    for (std::size_t i = 0; i < 8; ++i)
        b[8 + i] = g.D4[i];
    return b;
}

TGUID GUIDFromBytes(std::span<const uint8_t> bytes, std::size_t at) {
    // Compares at first, so bytes.size() - at cannot wrap around.
    if (at > bytes.size() || bytes.size() - at < 16)
        throw EReadError("A GUID needs 16 bytes at " + std::to_string(at));
    TGUID g;
    g.D1 = GetU32(bytes, at);
    g.D2 = GetU16(bytes, at + 4);
    g.D3 = GetU16(bytes, at + 6);
    for (std::size_t i = 0; i < 8; ++i)
        g.D4[i] = GetU8(bytes, at + 8 + i);
    return g;
}
