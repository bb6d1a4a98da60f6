/*
 * Formats a pattern against a list of arguments in a single pass. Run copies the literal text and
 * hands each "%" to Specifier. Specifier parses index, "-", width and precision, then lets Field
 * turn the next argument into text and pads it. next_ is the shared cursor into the arguments:
 * Next advances it and an index resets it, while start_ keeps the current specifier for error
 * messages. Any mismatch goes through Invalid as EConvertError, which FormatSafe catches to try
 * the fallback and then the raw pattern.
 */
#include "platform/rtl/Format.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Numbers.h"

namespace {

// Widths and precisions come from language texts; bound them so a typo cannot ask for
// gigabytes of blanks.
constexpr int kMaxWidth = 4096;

class Formatter {
  public:
    Formatter(std::string_view pattern, std::span<const TVarRec> args)
        : pattern_(pattern), args_(args) {}

    std::string Run() {
        std::size_t i = 0;
        while (i < pattern_.size()) {
            const auto percent = pattern_.find('%', i);
            if (percent == std::string_view::npos) {
                out_.append(pattern_.substr(i));
                break;
            }
            out_.append(pattern_.substr(i, percent - i));
            // Specifier returns the index just past what it consumed, so the scan resumes there;
            // "%%" consumes two characters and emits one "%".
            i = Specifier(percent);
        }
        // out_ is moved out, so each Formatter is meant for one Run.
        return std::move(out_);
    }

  private:
    // Formats the specifier starting at pattern_[start] ("%") and returns the index after it.
    std::size_t Specifier(std::size_t start) {
        start_ = start;
        std::size_t i = start + 1;
        if (i < pattern_.size() && pattern_[i] == '%') {
            out_ += '%';
            return i + 1;
        }
        int number = -1;
        bool haveNumber = ReadNumber(i, number);
        // A number followed by ":" is an index, not a width. For "%1:-5s", next_ becomes 1 and
        // haveNumber is cleared, so "-" and the width 5 can still follow.
        if (haveNumber && i < pattern_.size() && pattern_[i] == ':') {
            next_ = static_cast<std::size_t>(number);
            ++i;
            haveNumber = false;
        }
        bool left = false;
        // "-" is taken only before any number, so "%5-d" leaves "-" as the type and is rejected.
        if (!haveNumber && i < pattern_.size() && pattern_[i] == '-') {
            left = true;
            ++i;
        }
        int width = 0;
        if (haveNumber)
            width = number;
        else
            ReadNumber(i, width);
        if (width < 0) {
            // A negative width taken from "*" left-justifies.
            left = true;
            width = -width;
        }
        int precision = -1;
        if (i < pattern_.size() && pattern_[i] == '.') {
            ++i;
            // A "." without digits means precision 0, and a negative precision from "*" falls back
            // to the type's default.
            if (!ReadNumber(i, precision)) precision = 0;
            if (precision < 0) precision = -1;
        }
        // ReadNumber clamps oversized values to kMaxWidth + 1, so they arrive here as 4097 and are
        // refused instead of overflowing int.
        if (width > kMaxWidth || precision > kMaxWidth) Invalid();
        if (i >= pattern_.size()) Invalid();
        const char type = pattern_[i++];
        std::string field = Field(type, precision);
        // With width 5 and field "42" this gives "   42", or "42   " after "-"; a field already
        // wider than the width is left whole.
        if (width > static_cast<int>(field.size())) {
            const std::size_t pad = static_cast<std::size_t>(width) - field.size();
            if (left)
                field.append(pad, ' ');
            else
                field.insert(0, pad, ' ');
        }
        out_ += field;
        return i;
    }

    // Reads decimal digits or "*" (the next argument, which must be an integer).
    bool ReadNumber(std::size_t& i, int& value) {
        if (i < pattern_.size() && pattern_[i] == '*') {
            ++i;
            const TVarRec& arg = Next();
            if (arg.kind() != TVarRec::Kind::Integer) Invalid();
            const int64_t v = arg.integer();
            // Clamps the 64-bit argument into the int range, keeping its sign so a negative "*"
            // width still means left-justify.
            value = v > kMaxWidth ? kMaxWidth + 1 : v < -kMaxWidth ? -(kMaxWidth + 1) : int(v);
            return true;
        }
        if (i >= pattern_.size() || pattern_[i] < '0' || pattern_[i] > '9') return false;
        int64_t v = 0;
        while (i < pattern_.size() && pattern_[i] >= '0' && pattern_[i] <= '9') {
            // Digits past the limit are still consumed but no longer added, so "99999" stops at
            // 9999 and yields 4097.
            if (v <= kMaxWidth) v = v * 10 + (pattern_[i] - '0');
            ++i;
        }
        value = v > kMaxWidth ? kMaxWidth + 1 : int(v);
        return true;
    }

    const TVarRec& Next() {
        // This check is what keeps any pattern from reading past the argument list.
        if (next_ >= args_.size())
            throw EConvertError("No argument for format '" + SpecifierText() + "'");
        return args_[next_++];
    }

    std::string Field(char type, int precision) {
        switch (type) {
        case 'd':
        case 'D':
        case 'u':
        case 'U':
        case 'x':
        case 'X':
            return IntegerField(type, precision);
        case 'e':
        case 'E':
            return RealField(ffExponent, precision < 0 ? 15 : precision, 3);
        case 'f':
        case 'F':
            return RealField(ffFixed, 18, precision < 0 ? 2 : precision);
        case 'g':
        case 'G':
            return RealField(ffGeneral, precision < 0 ? 15 : precision, 0);
        case 'n':
        case 'N':
            return RealField(ffNumber, 18, precision < 0 ? 2 : precision);
        case 'm':
        case 'M':
            return RealField(ffCurrency, 18, precision < 0 ? 2 : precision);
        case 'p':
        case 'P': {
            const TVarRec& arg = Next();
            if (arg.kind() != TVarRec::Kind::Pointer) Invalid();
            return IntToHex(reinterpret_cast<uintptr_t>(arg.pointer()), 16);
        }
        case 's':
        case 'S': {
            const TVarRec& arg = Next();
            // A Char argument is accepted as a one-character text through text().
            if (arg.kind() != TVarRec::Kind::Text && arg.kind() != TVarRec::Kind::Char) Invalid();
            std::string_view text = arg.text();
            if (precision >= 0 && static_cast<std::size_t>(precision) < text.size())
                text = text.substr(0, static_cast<std::size_t>(precision));
            return std::string(text);
        }
        default:
            // Invalid never returns, so no value is needed after the switch.
            Invalid();
        }
    }

    std::string IntegerField(char type, int precision) {
        const TVarRec& arg = Next();
        if (arg.kind() != TVarRec::Kind::Integer) Invalid();
        const int64_t v = arg.integer();
        // The value's bits as the unsigned type of its width.
        const uint64_t bits =
            arg.wide() ? static_cast<uint64_t>(v) : static_cast<uint64_t>(static_cast<uint32_t>(v));
        bool negative = false;
        std::string digits;
        if (type == 'x' || type == 'X') {
            digits = IntToHex(bits, 1);
        } else if (type == 'u' || type == 'U' || arg.isUnsigned()) {
            digits = std::to_string(bits);
        } else {
            negative = v < 0;
            // Negating as uint64_t keeps the most negative int64_t from overflowing.
            digits = std::to_string(negative ? 0 - static_cast<uint64_t>(v) : uint64_t(v));
        }
        // Zeros go between the sign and the digits: %.4d of -7 gives "-0007".
        if (precision > static_cast<int>(digits.size()))
            digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
        return negative ? "-" + digits : digits;
    }

    std::string RealField(TFloatFormat format, int precision, int digits) {
        const TVarRec& arg = Next();
        if (arg.kind() != TVarRec::Kind::Real) Invalid();
        return FloatToStrF(arg.real(), format, precision, digits);
    }

    std::string SpecifierText() const {
        // The quoted text runs from "%" through the first letter, at most 32 characters, so a
        // broken pattern cannot flood the message.
        std::size_t end = start_ + 1;
        while (end < pattern_.size() && end - start_ < 32) {
            const char c = pattern_[end++];
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) break;
        }
        return std::string(pattern_.substr(start_, end - start_));
    }

    [[noreturn]] void Invalid() const {
        throw EConvertError("Format '" + SpecifierText() +
                            "' invalid or incompatible with argument");
    }

    std::string_view pattern_;
    std::span<const TVarRec> args_;
    // Persists across specifiers, so arguments are consumed in order unless an index moves it.
    std::size_t next_ = 0;
    std::size_t start_ = 0;
    std::string out_;
};

} // namespace

std::string Format(std::string_view pattern, std::span<const TVarRec> args) {
    return Formatter(pattern, args).Run();
}

std::string FormatSafe(std::string_view pattern, std::string_view fallback,
                       std::span<const TVarRec> args) {
    try {
        return Format(pattern, args);
    } catch (const EConvertError&) {
    }
    // The fallback gets the same arguments, and only an EConvertError is caught here.
    try {
        return Format(fallback, args);
    } catch (const EConvertError&) {
    }
    // Returned unformatted, so the text still shows even though the arguments are lost.
    return std::string(pattern);
}
