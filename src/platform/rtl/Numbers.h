#pragma once
// Conversions between numbers and text, and from reals to integers. Text is Windows-1251;
// the decimal separator is ".", so that numbers written to files and peers read back the
// same on every machine.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// Toward zero. A value outside the int64 range (or NaN) raises EConvertError.
int64_t Trunc(long double x);

// To the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -0.5 -> 0). A value outside the
// int64 range (or NaN) raises EConvertError.
int64_t Round(long double x);

// The nearest int32 value: sums of 32-bit fields saturate instead of wrapping.
constexpr int32_t SaturateToInt32(int64_t x) {
    return x < INT32_MIN ? INT32_MIN : x > INT32_MAX ? INT32_MAX : int32_t(x);
}

template <std::integral T>
std::string IntToStr(T value) {
    return std::to_string(value);
}

// Upper-case hexadecimal with at least `digits` digits. A negative value shows its two's
// complement in the width of its type (IntToHex(-1, 1) is "FFFFFFFF" for an int32_t).
std::string IntToHex(uint64_t value, int digits);
template <std::integral T>
std::string IntToHex(T value, int digits) {
    return IntToHex(static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(value)), digits);
}

// Decimal, or hexadecimal after "$" or "0x"; leading blanks and one sign allowed, nothing
// after the digits. Text that is not such a number, or does not fit, raises EConvertError.
int32_t StrToInt(std::string_view s);
int64_t StrToInt64(std::string_view s);
// The same, giving `fallback` instead of raising.
int32_t StrToIntDef(std::string_view s, int32_t fallback);
int64_t StrToInt64Def(std::string_view s, int64_t fallback);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// A real as text, rounding the exact binary value (ties to even). `precision` (1..18) is the
// number of significant digits. `digits` is, by format:
//   ffGeneral  shortest form, trailing zeros dropped; scientific when the exponent is below -4
//              or reaches `precision`; `digits` is the least number of exponent digits.
//   ffExponent "-d.dddE+ddd" with `precision` digits and at least `digits` exponent digits.
//   ffFixed    "-ddd.ddd" with `digits` decimals (at most 18); scientific when the integer
//              part has more than `precision` digits.
//   ffNumber   ffFixed with a blank between groups of three integer digits, as the Russian
//              locale writes them ("1 234 567.89").
//   ffCurrency ffNumber followed by " р." (the Russian locale's currency).
// NaN and infinities give "NAN", "INF" and "-INF".
std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits);

// ffGeneral with 15 significant digits: "0.1", "1234.5", "1E20", "-1.5E-7".
std::string FloatToStr(long double value);
