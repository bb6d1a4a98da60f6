/*
 * Reads and writes little-endian integers and floats at byte offsets in a span. GetLE and PutLE do
 * all the work, and the named wrappers fix the type and therefore the width. Values are built byte
 * by byte in a 64-bit integer, so the host's byte order never matters. Floats pass through an
 * unsigned integer of the same width using std::bit_cast.
 */
#pragma once
// Little-endian values at byte offsets, for the byte layouts of records, files and messages.
// Every access is checked against the span: one that does not fit raises EReadError (Get) or
// EWriteError (Put), so a reader of untrusted bytes cannot step outside them.

#include "platform/rtl/Exceptions.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>

namespace bytes_detail {

template <typename T>
T GetLE(std::span<const uint8_t> b, std::size_t at) {
    // The check takes two steps so that at + sizeof(T) is never computed and cannot wrap. For a
    // 10-byte span, GetU32 at 8 fails because 10 - 8 < 4, and at 11 fails on the first test before
    // any subtraction.
    if (at > b.size() || b.size() - at < sizeof(T))
        throw EReadError("Read of " + std::to_string(sizeof(T)) + " bytes at " +
                         std::to_string(at) + " outside " + std::to_string(b.size()) + " bytes");
    uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= uint64_t{b[at + i]} << (8 * i);
    if constexpr (std::is_floating_point_v<T>) {
        using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
        // Only 4- and 8-byte floating types are covered. The bits are reinterpreted, not converted
        // as numbers.
        return std::bit_cast<T>(static_cast<Bits>(v));
    } else {
        // For a signed T, the low bits are kept and reinterpreted: bytes FF FF as an I16 give -1.
        return static_cast<T>(v);
    }
}

template <typename T>
void PutLE(std::span<uint8_t> b, std::size_t at, T value) {
    if (at > b.size() || b.size() - at < sizeof(T))
        throw EWriteError("Write of " + std::to_string(sizeof(T)) + " bytes at " +
                          std::to_string(at) + " outside " + std::to_string(b.size()) + " bytes");
    uint64_t v;
    if constexpr (std::is_floating_point_v<T>) {
        using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
        v = std::bit_cast<Bits>(value);
    } else {
        // A negative value converts modulo 2^64, and only its low sizeof(T) bytes are written:
        // int16 -2 becomes FE FF.
        v = static_cast<uint64_t>(value);
    }
    for (std::size_t i = 0; i < sizeof(T); ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace bytes_detail

// The offset is in bytes, not in elements of the type, so records with fields at odd offsets read
// the same way.
inline uint8_t GetU8(std::span<const uint8_t> b, std::size_t at) {
    return bytes_detail::GetLE<uint8_t>(b, at);
}
inline int8_t GetI8(std::span<const uint8_t> b, std::size_t at) {
    return bytes_detail::GetLE<int8_t>(b, at);
}
inline uint16_t GetU16(std::span<const uint8_t> b, std::size_t at) {
    return bytes_detail::GetLE<uint16_t>(b, at);
}
inline int16_t GetI16(std::span<const uint8_t> b, std::size_t at) {
    return bytes_detail::GetLE<int16_t>(b, at);
}
inline uint32_t GetU32(std::span<const uint8_t> b, std::size_t at) {
    return bytes_detail::GetLE<uint32_t>(b, at);
}
inline int32_t GetI32(std::span<const uint8_t> b, std::size_t at) {
    return bytes_detail::GetLE<int32_t>(b, at);
}
inline uint64_t GetU64(std::span<const uint8_t> b, std::size_t at) {
    return bytes_detail::GetLE<uint64_t>(b, at);
}
inline int64_t GetI64(std::span<const uint8_t> b, std::size_t at) {
    return bytes_detail::GetLE<int64_t>(b, at);
}
inline float GetF32(std::span<const uint8_t> b, std::size_t at) {
    return bytes_detail::GetLE<float>(b, at);
}
inline double GetF64(std::span<const uint8_t> b, std::size_t at) {
    return bytes_detail::GetLE<double>(b, at);
}

// The Put wrappers take the value already in the named type, so each one writes exactly that many
// bytes.
inline void PutU8(std::span<uint8_t> b, std::size_t at, uint8_t v) {
    bytes_detail::PutLE(b, at, v);
}
inline void PutI8(std::span<uint8_t> b, std::size_t at, int8_t v) {
    bytes_detail::PutLE(b, at, v);
}
inline void PutU16(std::span<uint8_t> b, std::size_t at, uint16_t v) {
    bytes_detail::PutLE(b, at, v);
}
inline void PutI16(std::span<uint8_t> b, std::size_t at, int16_t v) {
    bytes_detail::PutLE(b, at, v);
}
inline void PutU32(std::span<uint8_t> b, std::size_t at, uint32_t v) {
    bytes_detail::PutLE(b, at, v);
}
inline void PutI32(std::span<uint8_t> b, std::size_t at, int32_t v) {
    bytes_detail::PutLE(b, at, v);
}
inline void PutU64(std::span<uint8_t> b, std::size_t at, uint64_t v) {
    bytes_detail::PutLE(b, at, v);
}
inline void PutI64(std::span<uint8_t> b, std::size_t at, int64_t v) {
    bytes_detail::PutLE(b, at, v);
}
inline void PutF32(std::span<uint8_t> b, std::size_t at, float v) {
    bytes_detail::PutLE(b, at, v);
}
inline void PutF64(std::span<uint8_t> b, std::size_t at, double v) {
    bytes_detail::PutLE(b, at, v);
}
