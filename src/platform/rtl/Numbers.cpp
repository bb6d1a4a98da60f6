#include "platform/rtl/Numbers.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text1251.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// 2^63 is exact in long double; whole values in [-2^63, 2^63) fit in int64_t.
constexpr long double kTwo63 = 9223372036854775808.0L;

int64_t ToInt64(long double whole, long double original) {
    if (!(whole >= -kTwo63 && whole < kTwo63))
        throw EConvertError("Real value out of the integer range: " + FloatToStr(original));
    // A whole value converts alike in any rounding mode; llrint keeps the current one, where
    // a cast switches the x87 unit to truncation and back.
    return std::llrint(whole);
}

std::optional<int64_t> ParseInt64(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    unsigned base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == s.size()) return std::nullopt;
    // The magnitude may reach 2^63 for the most negative value.
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    uint64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            return std::nullopt;
        if (digit >= base) return std::nullopt;
        if (magnitude > (limit - digit) / base) return std::nullopt;
        magnitude = magnitude * base + digit;
    }
    if (negative)
        return magnitude == (uint64_t{1} << 63) ? std::numeric_limits<int64_t>::min()
                                                : -static_cast<int64_t>(magnitude);
    return static_cast<int64_t>(magnitude);
}

[[noreturn]] void InvalidInteger(std::string_view s) {
    throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
}

} // namespace

int64_t Trunc(long double x) {
    return ToInt64(std::trunc(x), x);
}

// rint rounds as nearbyint does in the default rounding mode, halves to even, without saving
// and restoring the floating-point environment for the inexact flag, which nothing reads.
// The rules round hundreds of thousands of times a game.
int64_t Round(long double x) {
    return ToInt64(std::rint(x), x);
}

std::string IntToHex(uint64_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), kDigits[value & 15]);
        value >>= 4;
    } while (value != 0);
    // Padding beyond the widest value is allowed but bounded.
    if (digits > 64) digits = 64;
    if (static_cast<int>(out.size()) < digits) out.insert(0, std::size_t(digits) - out.size(), '0');
    return out;
}

int64_t StrToInt64(std::string_view s) {
    if (const auto v = ParseInt64(s)) return *v;
    InvalidInteger(s);
}

int32_t StrToInt(std::string_view s) {
    const auto v = ParseInt64(s);
    if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
        InvalidInteger(s);
    return static_cast<int32_t>(*v);
}

int64_t StrToInt64Def(std::string_view s, int64_t fallback) {
    return ParseInt64(s).value_or(fallback);
}

int32_t StrToIntDef(std::string_view s, int32_t fallback) {
    const auto v = ParseInt64(s);
    if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
        return fallback;
    return static_cast<int32_t>(*v);
}

namespace {

std::string NonFinite(long double v) {
    if (std::isnan(v)) return "NAN";
    return v < 0 ? "-INF" : "INF";
}

std::string ToChars(long double v, std::chars_format fmt, int precision) {
    // The widest fixed text of a long double has under 5000 integer digits.
    char buf[5100];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, fmt, precision);
    return std::string(buf, r.ptr);
}

// Splits "d.ddde-XX" into the mantissa part and the exponent value.
int SplitExponent(std::string& s) {
    const auto e = s.find('e');
    const int exponent = std::stoi(s.substr(e + 1));
    s.erase(e);
    return exponent;
}

void AppendExponent(std::string& s, int exponent, bool alwaysSign, int digits) {
    s += 'E';
    if (exponent < 0)
        s += '-';
    else if (alwaysSign)
        s += '+';
    std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(e.size()) < digits) e.insert(0, std::size_t(digits) - e.size(), '0');
    s += e;
}

// "-0.00" and the like lose their sign.
void DropSignOfZero(std::string& s) {
    if (s.empty() || s[0] != '-') return;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i] >= '1' && s[i] <= '9') return;
    s.erase(0, 1);
}

void GroupThousands(std::string& s) {
    const std::size_t start = s[0] == '-' ? 1 : 0;
    std::size_t end = s.find('.');
    if (end == std::string::npos) end = s.size();
    for (std::size_t i = end; i > start + 3; i -= 3)
        s.insert(i - 3, 1, ' ');
}

std::string Exponent(long double v, int precision, int digits) {
    std::string s = ToChars(v, std::chars_format::scientific, precision - 1);
    const int exponent = SplitExponent(s);
    AppendExponent(s, exponent, true, digits);
    return s;
}

std::string Fixed(long double v, int precision, int digits) {
    std::string sci = ToChars(v, std::chars_format::scientific, precision - 1);
    // Digits before the decimal point once rounded to `precision` significant digits.
    const int intDigits = SplitExponent(sci) + 1;
    if (intDigits > precision) return Exponent(v, precision, 3);
    std::string s;
    if (intDigits + digits <= precision) {
        s = ToChars(v, std::chars_format::fixed, digits);
    } else {
        // Rounded to `precision` significant digits first, then laid out with zeros.
        std::string mantissa;
        for (char c : sci)
            if (c >= '0' && c <= '9') mantissa += c;
        if (sci[0] == '-') s += '-';
        if (intDigits <= 0) {
            s += "0.";
            s.append(std::size_t(-intDigits), '0');
            s += mantissa;
        } else {
            s += mantissa.substr(0, std::size_t(intDigits));
            s += '.';
            s += mantissa.substr(std::size_t(intDigits));
        }
        // Fewer decimals than `digits` here: the rest are zeros.
        const std::size_t have = s.size() - s.find('.') - 1;
        s.append(std::size_t(digits) - have, '0');
    }
    DropSignOfZero(s);
    return s;
}

std::string General(long double v, int precision, int digits) {
    if (v == 0) return "0";
    std::string s = ToChars(v, std::chars_format::general, precision);
    const auto e = s.find('e');
    if (e == std::string::npos) return s;
    const int exponent = SplitExponent(s);
    AppendExponent(s, exponent, false, digits);
    return s;
}

} // namespace

std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits) {
    if (!std::isfinite(value)) return NonFinite(value);
    precision = precision < 1 ? 1 : precision > 18 ? 18 : precision;
    digits = digits < 0 ? 0 : digits > 18 ? 18 : digits;
    switch (format) {
    case ffGeneral:
        return General(value, precision, digits > 4 ? 4 : digits);
    case ffExponent:
        return Exponent(value, precision, digits > 4 ? 4 : digits);
    case ffFixed:
        return Fixed(value, precision, digits);
    case ffNumber:
    case ffCurrency: {
        std::string s = Fixed(value, precision, digits);
        if (s.find('E') == std::string::npos) GroupThousands(s);
        if (format == ffCurrency) s += " р."_cp;
        return s;
    }
    }
    return Fixed(value, precision, digits);
}

std::string FloatToStr(long double value) {
    return FloatToStrF(value, ffGeneral, 15, 0);
}
