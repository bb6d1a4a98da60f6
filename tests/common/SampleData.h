/*
 * Each generator draws from its own std::mt19937 seeded with its seed argument, so a seed and a
 * size give the same bytes on every call, and each result is cut to exactly its size.
 * GameStateShape builds on RussianText, taking its names and its closing messages from it under
 * seed + 1 and seed + 2, so they follow streams apart from its own counters.
 */
#pragma once
// Deterministic inputs for compression tests and benchmarks: random bytes, repetitive bytes,
// Russian prose in Windows-1251 and bytes shaped like a game state.

#include "platform/rtl/Text1251.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace testing_support {

inline std::vector<uint8_t> RandomBytes(std::size_t size, uint32_t seed = 1) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> bytes(size);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(gen());
    return bytes;
}

// Long runs, short runs and a repeated phrase, interleaved.
inline std::vector<uint8_t> RepetitiveBytes(std::size_t size, uint32_t seed = 1) {
    std::mt19937 gen(seed);
    static const std::string phrase = "0123456789abcdef-record-";
    std::vector<uint8_t> bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        switch (gen() % 3) {
        case 0:
            // A long run of 1 to 5000 copies of one random byte value.
            bytes.insert(bytes.end(), 1 + gen() % 5000, static_cast<uint8_t>(gen()));
            break;
        case 1:
            bytes.insert(bytes.end(), 1 + gen() % 20, static_cast<uint8_t>(gen() % 4));
            break;
        default:
            // A prefix of the 24-character phrase, from 1 character to all of it.
            bytes.insert(bytes.end(), phrase.begin(), phrase.begin() + 1 + gen() % phrase.size());
        }
    }
    // The last piece overshoots the size, and cutting back keeps the length exact.
    bytes.resize(size);
    return bytes;
}

inline std::vector<uint8_t> RussianText(std::size_t size, uint32_t seed = 1) {
    static const std::array<std::string, 24> words = {
        Utf8ToCp1251("страна"),     Utf8ToCp1251("армия"),     Utf8ToCp1251("зерно"),
        Utf8ToCp1251("деньги"),     Utf8ToCp1251("крестьяне"), Utf8ToCp1251("солдаты"),
        Utf8ToCp1251("учёные"),     Utf8ToCp1251("граница"),   Utf8ToCp1251("год"),
        Utf8ToCp1251("полководец"), Utf8ToCp1251("наука"),     Utf8ToCp1251("победа"),
        Utf8ToCp1251("поражение"),  Utf8ToCp1251("и"),         Utf8ToCp1251("в"),
        Utf8ToCp1251("на"),         Utf8ToCp1251("не"),        Utf8ToCp1251("с"),
        Utf8ToCp1251("Таврион"),    Utf8ToCp1251("урожай"),    Utf8ToCp1251("налоги"),
        Utf8ToCp1251("сражение"),   Utf8ToCp1251("союз"),      Utf8ToCp1251("война")};
    std::mt19937 gen(seed);
    std::string text;
    text.reserve(size + 32);
    while (text.size() < size) {
        text += words[gen() % words.size()];
        // One draw in 16 each gives a full stop, a comma, or a full stop with CR LF; the other 13
        // give a space.
        const unsigned mark = gen() % 16;
        text += mark == 0 ? ". " : mark == 1 ? ", " : mark == 2 ? ".\r\n" : " ";
    }
    text.resize(size);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Shaped like a saved game, about 91 KB: 20 country records of small counters and a Russian
// name, a 100 x 100 map of 8-byte cells (owner, terrain, troops, flags) and a list of messages.
inline std::vector<uint8_t> GameStateShape(uint32_t seed = 1) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> state;
    // Writes the low 16 bits of v, low byte first.
    const auto put16 = [&](unsigned v) {
        state.push_back(static_cast<uint8_t>(v));
        state.push_back(static_cast<uint8_t>(v >> 8));
    };
    // 280 bytes cut into 20 names of 14 bytes each, so a name may end in the middle of a word.
    const std::vector<uint8_t> names = RussianText(20 * 14, seed + 1);
    for (int country = 0; country < 20; ++country) {
        state.insert(state.end(), names.begin() + country * 14, names.begin() + country * 14 + 14);
        for (int field = 0; field < 200; ++field)
            put16(gen() % 4 == 0 ? gen() % 50000 : gen() % 8);
        // Each record is 14 name bytes, 200 two-byte counters and 100 zero bytes, 514 in all; 20
        // records make 10,280 bytes.
        state.resize(state.size() + 100, 0);
    }
    for (int cell = 0; cell < 100 * 100; ++cell) {
        // The map splits into a 4 x 4 grid of 25 x 25 blocks with one owner each: cell 2550 is row
        // 25, column 50, so its owner is 1 * 4 + 2 = 6.
        const unsigned owner = (cell / 100 / 25) * 4 + (cell % 100) / 25;
        state.push_back(static_cast<uint8_t>(owner));
        state.push_back(static_cast<uint8_t>(gen() % 16 == 0 ? gen() % 6 : 0));
        put16(gen() % 3 == 0 ? gen() % 300 : 0);
        put16(0);
        state.push_back(gen() % 8 == 0);
        state.push_back(0);
    }
    // 10,280 record bytes plus 80,000 map bytes leave 93,184 - 90,280 = 2,904 bytes of messages,
    // so the whole is exactly 91 * 1024 bytes.
    const std::vector<uint8_t> messages = RussianText(91 * 1024 - state.size(), seed + 2);
    state.insert(state.end(), messages.begin(), messages.end());
    return state;
}

} // namespace testing_support
