/*
 * Converts between TDateTime day numbers and calendar fields, reads the local clock, and formats
 * dates in the Russian locale. Each conversion passes through ToStamp, which rounds to whole
 * milliseconds and checks the range. The day number is then shifted to days since 1970 for the
 * Gregorian day arithmetic in DaysFromCivil and CivilFromDays. FormatDateTime builds a
 * DateFormatter that decodes the fields once in its constructor, then walks the format, recursing
 * for compound tokens such as c, t and ddddd.
 */
#include "platform/rtl/DateTime.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text1251.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

constexpr int64_t kMsPerDay = 86400000;
// Days from 1970-01-01 back to 1899-12-30.
constexpr int64_t kUnixOffset = 25569;
// The day numbers of 0001-01-01 and 9999-12-31.
constexpr int64_t kMinDay = -693593;
constexpr int64_t kMaxDay = 2958465;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Counting the year from March makes any leap day the last day of the year. An era is a
    // 400-year block of 146097 days, and negative years round down to their era. Example: (1899,
    // 12, 30) gives -25569, which kUnixOffset turns into day 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the year counted from March 1: March 1 gives (153 * 0 + 2) / 5 = 0, and January 1
    // gives (153 * 10 + 2) / 5 = 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil. It finds the era, the year within the era, and then the
// March-based day of the year. For example, -25569 gives 1899-12-30.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the civil year after the March-based one.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

bool IsLeapYear(int y) {
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month must be 1 to 12; EncodeDate checks it before calling.
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// The day number and the milliseconds of the day, rounded to the millisecond as a whole.
struct Stamp {
    int64_t day;
    int64_t ms;
};

Stamp ToStamp(TDateTime dt) {
    // The whole value is rounded to milliseconds before it is split. So 0.999999999 of a day
    // becomes 86400000 ms, that is day 1 at 00:00, rather than 23:59:59.999.
    const long double total = std::nearbyint(std::fabs(static_cast<long double>(dt)) * kMsPerDay);
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too, along with infinity.
    if (!(total <= static_cast<long double>(kMaxDay + 1) * kMsPerDay))
        throw EConvertError("Invalid date/time value");
    const auto whole = static_cast<int64_t>(total);
    Stamp s{whole / kMsPerDay, whole % kMsPerDay};
    // Only the day takes the sign; the milliseconds still count forward from midnight. So -1.25
    // gives 108000000 ms, split as day 1 and 21600000 ms, which becomes day -1 at 06:00.
    if (dt < 0) s.day = -s.day;
    if (s.day < kMinDay || s.day > kMaxDay) throw EConvertError("Invalid date/time value");
    return s;
}

// 1 = Sunday .. 7 = Saturday; day 0 (1899-12-30) was a Saturday.
int WeekDay(int64_t day) {
    // The double modulo keeps negative days in 0 to 6. Day 0 gives 6 + 1 = 7 (Saturday), and day
    // -1 gives 5 + 1 = 6.
    return static_cast<int>(((day + 6) % 7 + 7) % 7) + 1;
}

// Russian locale.
const char* const kShortDateFormat = "dd.mm.yyyy";
const char* const kShortTimeFormat = "h:nn";
const char* const kLongTimeFormat = "h:nn:ss";

// Built once, on first use, and returned by reference.
const std::string& LongDateFormat() {
    static const std::string f = "d mmmm yyyy 'г.'"_cp;
    return f;
}

const std::string& ShortMonthName(int m) {
    static const std::string names[12] = {"янв"_cp, "фев"_cp, "мар"_cp, "апр"_cp,
                                          "май"_cp, "июн"_cp, "июл"_cp, "авг"_cp,
                                          "сен"_cp, "окт"_cp, "ноя"_cp, "дек"_cp};
    // Month indexes run 1 to 12 and day indexes 1 to 7, as CivilFromDays and WeekDay produce them.
    return names[m - 1];
}

const std::string& LongMonthName(int m) {
    static const std::string names[12] = {"Январь"_cp,   "Февраль"_cp, "Март"_cp,   "Апрель"_cp,
                                          "Май"_cp,      "Июнь"_cp,    "Июль"_cp,   "Август"_cp,
                                          "Сентябрь"_cp, "Октябрь"_cp, "Ноябрь"_cp, "Декабрь"_cp};
    return names[m - 1];
}

const std::string& ShortDayName(int d) {
    static const std::string names[7] = {"Вс"_cp, "Пн"_cp, "Вт"_cp, "Ср"_cp,
                                         "Чт"_cp, "Пт"_cp, "Сб"_cp};
    return names[d - 1];
}

const std::string& LongDayName(int d) {
    static const std::string names[7] = {"воскресенье"_cp, "понедельник"_cp, "вторник"_cp,
                                         "среда"_cp,       "четверг"_cp,     "пятница"_cp,
                                         "суббота"_cp};
    return names[d - 1];
}

// Changes the case of ASCII letters only, so Cyrillic bytes in a format are never format letters.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}

bool StartsWithNoCase(std::string_view s, std::size_t at, std::string_view prefix) {
    // Both callers pass at below s.size(), so the subtraction cannot wrap.
    if (s.size() - at < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Upper(s[at + i]) != Upper(prefix[i])) return false;
    return true;
}

// One formatter serves one date. Append may be called more than once and adds to out_, and Result
// hands the text over once.
class DateFormatter {
  public:
    explicit DateFormatter(TDateTime dt) {
        const Stamp s = ToStamp(dt);
        // Converts the day number counted from 1899-12-30 to days since 1970 for CivilFromDays.
        CivilFromDays(s.day - kUnixOffset, year_, month_, day_);
        dayOfWeek_ = WeekDay(s.day);
        hour_ = static_cast<int>(s.ms / 3600000);
        minute_ = static_cast<int>(s.ms / 60000 % 60);
        second_ = static_cast<int>(s.ms / 1000 % 60);
        ms_ = static_cast<int>(s.ms % 1000);
    }

    void Append(std::string_view f) {
        // Only letters update last, so in "hh:mm" the ':' does not break the link and mm means
        // minutes. In "h d m", the d resets it and m means the month. Each Append call, including
        // a nested one, starts with last cleared.
        char last = 0; // the last format letter, so that "m" after "h" means minutes
        std::size_t i = 0;
        while (i < f.size()) {
            const char c = f[i];
            // Non-letters keep their own character as the token, which is how '/' and the quote
            // marks reach their cases.
            char token = Upper(c);
            if (token >= 'A' && token <= 'Z') {
                if (token == 'M' && last == 'H') token = 'N';
                last = token;
            }
            const std::size_t count = Run(f, i);
            switch (token) {
            case 'Y':
                // yy gives two digits (2005 gives "05"). yyy and longer give four digits.
                out_ += count <= 2 ? Pad(year_ % 100, 2) : Pad(year_, 4);
                break;
            case 'M':
                // mmmm and any longer run give the long month name.
                out_ += count == 1   ? std::to_string(month_)
                        : count == 2 ? Pad(month_, 2)
                        : count == 3 ? ShortMonthName(month_)
                                     : LongMonthName(month_);
                break;
            case 'D':
                if (count <= 2)
                    out_ += count == 1 ? std::to_string(day_) : Pad(day_, 2);
                else if (count == 3)
                    out_ += ShortDayName(dayOfWeek_);
                else if (count == 4)
                    out_ += LongDayName(dayOfWeek_);
                else if (count == 5)
                    Append(kShortDateFormat);
                else
                    Append(LongDateFormat());
                break;
            case 'H': {
                int h = hour_;
                // Only the text after this run is searched for an am/pm marker. In 12-hour form,
                // hour 0 shows as 12 and hour 13 as 1.
                if (TwelveHour(f, i + count)) h = h % 12 == 0 ? 12 : h % 12;
                out_ += count == 1 ? std::to_string(h) : Pad(h, 2);
                break;
            }
            case 'N':
                out_ += count == 1 ? std::to_string(minute_) : Pad(minute_, 2);
                break;
            case 'S':
                out_ += count == 1 ? std::to_string(second_) : Pad(second_, 2);
                break;
            case 'Z':
                // z and zz are both unpadded; zzz and longer pad to three digits (7 gives "007").
                out_ += count <= 2 ? std::to_string(ms_) : Pad(ms_, 3);
                break;
            case 'T':
                // tt and longer give the long time.
                Append(count == 1 ? kShortTimeFormat : kLongTimeFormat);
                break;
            case 'C':
                Append(kShortDateFormat);
                // Milliseconds are not counted: 00:00:00.500 still shows as the date alone.
                if (hour_ != 0 || minute_ != 0 || second_ != 0) {
                    out_ += ' ';
                    Append(kLongTimeFormat);
                }
                break;
            case 'A':
                // AmPm reports the characters it used. The continue skips i += count, which
                // counted only the run of a's.
                i += AmPm(f, i);
                continue;
            case '/':
                // ':' has no case and so goes to default, where it is copied as written.
                out_ += '.';
                break;
            case '"':
            case '\'': {
                // An unclosed quote copies the rest of the format as literal text.
                const std::size_t end = f.find(c, i + 1);
                out_.append(
                    f.substr(i + 1, (end == std::string_view::npos ? f.size() : end) - i - 1));
                i = end == std::string_view::npos ? f.size() : end + 1;
                continue;
            }
            default:
                // The whole run is copied, so letters with no meaning, such as "qq", pass through
                // unchanged.
                out_.append(f.substr(i, count));
                break;
            }
            i += count;
        }
    }

    // Moves the text out, leaving out_ in a moved-from state.
    std::string Result() { return std::move(out_); }

  private:
    // Letters repeat as a run (dddd, yyyy); other characters stand alone.
    static std::size_t Run(std::string_view f, std::size_t i) {
        const char u = Upper(f[i]);
        if (!(u >= 'A' && u <= 'Z')) return 1;
        std::size_t n = 1;
        while (i + n < f.size() && Upper(f[i + n]) == u)
            ++n;
        return n;
    }

    // Quoted text is skipped. An unclosed quote ends the search with no 12-hour marker.
    static bool TwelveHour(std::string_view f, std::size_t from) {
        for (std::size_t i = from; i < f.size(); ++i) {
            if (f[i] == '"' || f[i] == '\'') {
                const std::size_t end = f.find(f[i], i + 1);
                if (end == std::string_view::npos) return false;
                i = end;
            } else if (StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "a/p") ||
                       StartsWithNoCase(f, i, "ampm")) {
                return true;
            }
        }
        return false;
    }

    // Writes the half of the day for the marker at f[i]; returns the characters used.
    std::size_t AmPm(std::string_view f, std::size_t i) {
        const bool pm = hour_ >= 12;
        if (StartsWithNoCase(f, i, "am/pm")) {
            // The half is copied from the format itself, so "AM/PM" writes "PM" and "am/pm" writes
            // "pm". An offset of 3 picks the part after the slash.
            out_.append(f.substr(i + (pm ? 3 : 0), 2));
            return 5;
        }
        if (StartsWithNoCase(f, i, "a/p")) {
            // Writes f[i] before noon and f[i + 2] from noon on.
            out_ += f[i + (pm ? 2 : 0)];
            return 3;
        }
        // The Russian locale has no texts for the halves of the day.
        if (StartsWithNoCase(f, i, "ampm")) return 4;
        // An 'a' that starts no marker is copied as it stands.
        out_ += f[i];
        return 1;
    }

    static std::string Pad(int v, std::size_t width) {
        std::string s = std::to_string(v);
        // Only widens: Pad(5, 2) gives "05", and a value already wider is left as is.
        if (s.size() < width) s.insert(0, width - s.size(), '0');
        return s;
    }

    int year_, month_, day_, dayOfWeek_, hour_, minute_, second_, ms_;
    std::string out_;
};

} // namespace

TDateTime EncodeDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        throw EConvertError("Invalid argument to date encode");
    // For example, 1970-01-01 gives 0 + 25569 = 25569.
    return static_cast<TDateTime>(DaysFromCivil(year, month, day) + kUnixOffset);
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        throw EConvertError("Invalid argument to time encode");
    // The fraction of a day: 12:00 gives 43200000 / 86400000 = 0.5.
    return ((hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / kMsPerDay);
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
    // Because ToStamp rounds first, a value a fraction of a millisecond before midnight decodes as
    // the next day.
    CivilFromDays(ToStamp(dt).day - kUnixOffset, year, month, day);
}

void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& millisecond) {
    const int64_t ms = ToStamp(dt).ms;
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    millisecond = static_cast<int>(ms % 1000);
}

int DayOfWeek(TDateTime dt) {
    return WeekDay(ToStamp(dt).day);
}

TDateTime Now() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // Milliseconds come from the same reading as the seconds. A negative count, before 1970, is
    // moved into 0 to 999.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    // A leap second of 60 is clamped to 59, which EncodeTime accepts.
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                      static_cast<int>(ms < 0 ? ms + 1000 : ms));
}

TDateTime Date() {
    // Now() lies well after day 0, so floor drops exactly the time of day.
    return std::floor(Now());
}

TDateTime Time() {
    const TDateTime now = Now();
    return now - std::floor(now);
}

uint32_t GetTickCount() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    // Keeping the low 32 bits makes the count wrap about every 49.7 days.
    return static_cast<uint32_t>(ms);
}

std::string FormatDateTime(std::string_view format, TDateTime dt) {
    // An undecodable dt throws from the constructor, before the format is read.
    DateFormatter f(dt);
    f.Append(format);
    return f.Result();
}
