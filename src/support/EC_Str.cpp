/*
 * Splits text into fields and converts numbers without ever failing on stray characters. GetParEC
 * combines GetSmeParEC, which finds a field's 1-based start, with GetLenParEC, which measures it
 * up to the next separator. The number routines scan every character and keep only the digits, the
 * point and the minus sign.
 */
#include "support/EC_Str.h"

#include "platform/rtl/Exceptions.h"

#include <limits>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Past this many fraction digits nothing can change a single-precision result, and the
// divisor stays finite.
constexpr int kFractionDigits = 60;

} // namespace

int32_t GetCountParEC(std::string_view S, std::string_view Seps) {
    if (S.empty()) return 0;
    int32_t count = 1;
    for (char c : S)
        if (Seps.find(c) != std::string_view::npos) ++count;
    return count;
}

int32_t GetSmeParEC(std::string_view S, int32_t n, std::string_view Seps) {
    if (n < 1) return 1;
    int32_t seen = 0;
    for (std::size_t i = 0; i < S.size(); ++i)
        if (Seps.find(S[i]) != std::string_view::npos && ++seen == n)
            return static_cast<int32_t>(i + 2);
    throw Exception("GetSmeParEC. Str=" + std::string(S) + " np=" + std::to_string(n) +
                    " raz=" + std::string(Seps));
}

int32_t GetLenParEC(std::string_view S, int32_t Start, std::string_view Seps) {
    // A field after a trailing separator starts one past the end: in "a," field 1 starts at 3,
    // which gives length 0 and so an empty field.
    if (Start < 1 || std::size_t(Start) > S.size()) return 0;
    const std::size_t from = std::size_t(Start) - 1;
    const std::size_t stop = S.find_first_of(Seps, from);
    return static_cast<int32_t>((stop == std::string_view::npos ? S.size() : stop) - from);
}

std::string GetParEC(std::string_view S, int32_t n, std::string_view Seps) {
    const int32_t start = GetSmeParEC(S, n, Seps);
    return std::string(S.substr(std::size_t(start) - 1, std::size_t(GetLenParEC(S, start, Seps))));
}

int32_t StrToIntEC(std::string_view S) {
    uint32_t v = 0;
    for (char c : S)
        if (IsDigit(c)) v = v * 10 + uint32_t(c - '0');
    return static_cast<int32_t>(v);
}

float StrToFloatEC(std::string_view S) {
    long double whole = 0;
    long double fraction = 0;
    long double scale = 1;
    int fractionDigits = 0;
    bool inFraction = false;
    bool negative = false;
    for (char c : S) {
        if (c == '-') negative = true;
        if (c == '.') inFraction = true;
        if (!IsDigit(c)) continue;
        if (!inFraction) {
            whole = whole * 10 + (c - '0');
        } else if (fractionDigits < kFractionDigits) {
            fraction = fraction * 10 + (c - '0');
            scale *= 10;
            ++fractionDigits;
        }
    }
    const long double v = whole + fraction / scale;
    // A whole part too large for a float becomes infinity before the sign is applied.
    const float result = v > std::numeric_limits<float>::max()
                             ? std::numeric_limits<float>::infinity()
                             : static_cast<float>(v);
    return negative ? -result : result;
}

std::string BoolToStrEC(bool b) {
    return b ? "True" : "False";
}

std::string TrimEC(std::string_view S) {
    constexpr std::string_view kBlanks(" \t\r\n\0", 5);
    const std::size_t first = S.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return std::string(S.substr(first, S.find_last_not_of(kBlanks) - first + 1));
}
