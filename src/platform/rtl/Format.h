#pragma once
// Format: Windows-1251 text built from a pattern and a list of arguments.
//
//   Format("%s has %d $", {name, money})
//
// A specifier is "%" [index ":"] ["-"] [width] ["." precision] type; index, width and
// precision are decimal or "*" (taken from the next integer argument). An index sets the
// argument used, and the following specifiers go on from there. Types (either case):
//   d  integer; precision = least number of digits, padded with zeros after the sign
//   u  integer as unsigned (a negative value of a 32-bit type as 32 bits)
//   x  integer in upper-case hexadecimal; precision as for d
//   e  real, ffExponent, precision = significant digits (default 15)
//   f  real, ffFixed, precision = decimals (default 2)
//   g  real, ffGeneral, precision = significant digits (default 15)
//   n  real, ffNumber (groups of three digits), precision = decimals (default 2)
//   m  real, ffCurrency, precision = decimals (default 2)
//   p  pointer as 16 hexadecimal digits
//   s  text (or a single character); precision = most characters taken
// Width pads with blanks on the left, or on the right after "-". "%%" is one "%".
//
// Patterns are language texts read from a file, so a pattern that does not fit its arguments
// (a missing argument, a wrong type, a bad specifier, a width or precision over 4096) raises
// EConvertError and never reads past the list. FormatSafe turns that into a fallback.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// One argument. Text is copied, so a list of arguments may outlive the strings it was built from.
class TVarRec {
  public:
    enum class Kind { Integer, Real, Text, Char, Pointer };

    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) TVarRec(T v)
        : kind_(Kind::Integer), int_(static_cast<int64_t>(v)), wide_(sizeof(T) > 4),
          unsigned_(std::is_unsigned_v<T>) {}
    TVarRec(char c) : kind_(Kind::Char), char_(c) {}
    TVarRec(float v) : kind_(Kind::Real), real_(v) {}
    TVarRec(double v) : kind_(Kind::Real), real_(v) {}
    TVarRec(long double v) : kind_(Kind::Real), real_(v) {}
    TVarRec(const char* s) : kind_(Kind::Text), text_(s ? s : "") {}
    TVarRec(std::string&& s) : kind_(Kind::Text), text_(std::move(s)) {}
    TVarRec(std::string_view s) : kind_(Kind::Text), text_(s) {}
    TVarRec(const std::string& s) : kind_(Kind::Text), text_(s) {}
    TVarRec(const void* p) : kind_(Kind::Pointer), pointer_(p) {}

    Kind kind() const { return kind_; }
    int64_t integer() const { return int_; }
    // True for 64-bit integer types: %u and %x show 64 bits of them, 32 bits of the others.
    bool wide() const { return wide_; }
    bool isUnsigned() const { return unsigned_; }
    long double real() const { return real_; }
    std::string_view text() const {
        return kind_ == Kind::Char ? std::string_view(&char_, 1) : std::string_view(text_);
    }
    const void* pointer() const { return pointer_; }

  private:
    Kind kind_;
    int64_t int_ = 0;
    bool wide_ = false;
    bool unsigned_ = false;
    char char_ = 0;
    long double real_ = 0;
    std::string text_;
    const void* pointer_ = nullptr;
};

std::string Format(std::string_view pattern, std::span<const TVarRec> args);
inline std::string Format(std::string_view pattern, std::initializer_list<TVarRec> args) {
    return Format(pattern, std::span<const TVarRec>(args.begin(), args.size()));
}

// Format with `pattern`; when it does not fit the arguments, with `fallback` (the caller's
// built-in text); when neither fits, the pattern itself unformatted.
std::string FormatSafe(std::string_view pattern, std::string_view fallback,
                       std::span<const TVarRec> args);
inline std::string FormatSafe(std::string_view pattern, std::string_view fallback,
                              std::initializer_list<TVarRec> args) {
    return FormatSafe(pattern, fallback, std::span<const TVarRec>(args.begin(), args.size()));
}
