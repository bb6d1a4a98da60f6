/*
 * Checks dates held as a double: whole days counted from 1899-12-30 plus the fraction of a day for
 * the time. It covers encoding and decoding, their range errors, the pattern letters of
 * FormatDateTime and the clock readings.
 */
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text1251.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(DateTime, DaysCountFrom1899_12_30) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    // 1899-12-31 is day 1, so 1900-01-01 is day 2.
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593.0);
    EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    int y, m, d;
    DecodeDate(36526.75, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20000101);
    DecodeDate(EncodeDate(2024, 2, 29), y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20240229);
    // A negative value counts its fraction forward from midnight of its day.
    DecodeDate(-1.25, y, m, d);
    // -1.25 lies in day -1, which is 1899-12-29, and its 0.25 means 6:00 after that day's
    // midnight.
    EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
    int h, n, s, ms;
    DecodeTime(-1.25, h, n, s, ms);
    EXPECT_EQ(h, 6);
    // Days run from 1 for Sunday (1899-12-31) to 7 for Saturday.
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 12)), 7); // a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 31)), 1);
}

TEST(DateTime, InvalidDatesRaise) {
    // 2023 is not a leap year; month 13, year 0 and hour 24 are outside their ranges.
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    int y, m, d;
    // Decoding refuses a day count beyond the year range, and it refuses NaN.
    EXPECT_THROW(DecodeDate(1e12, y, m, d), EConvertError);
    EXPECT_THROW(DecodeDate(NAN, y, m, d), EConvertError);
    EXPECT_THROW(FormatDateTime("yyyy", -1e9), EConvertError);
}

TEST(DateTime, MillisecondsRoundIntoTheNextSecondAndDay) {
    // The time is 0.4 ms before midnight. The milliseconds round up to 1000, and the carry runs
    // through seconds, minutes and hours into the next year.
    const TDateTime almostMidnight = EncodeDate(2026, 12, 31) + 86399.9996 / 86400.0;
    EXPECT_EQ(FormatDateTime("yyyy.mm.dd hh:nn:ss.zzz", almostMidnight), "2027.01.01 00:00:00.000");
}

TEST(DateTime, FormatDateTimePatterns) {
    // Saturday, 5 March 2005, 14:07:09.045
    const TDateTime t = EncodeDate(2005, 3, 5) + EncodeTime(14, 7, 9, 45);
    // "mm" right after an hour reads as minutes, and "/" prints the date separator ".". Letters
    // match in either case. am/pm and A/P switch to a 12-hour clock, while "ampm" gives 12 hours
    // with an empty marker. Quoted text is copied as it stands, and an unclosed quote runs to the
    // end.
    const struct {
        const char* format;
        std::string expected;
    } cases[] = {
        {"yyyymmddhhnnss", "20050305140709"},
        {"yyyy.mm.dd hh:nn:ss", "2005.03.05 14:07:09"},
        {"dd.mm.yyyy", "05.03.2005"},
        {"hh:nn:ss", "14:07:09"},
        {"hh:mm", "14:07"},
        {"h:m d/m/yy", "14:7 5.3.05"},
        {"YYYY-MM-DD HH:NN", "2005-03-05 14:07"},
        {"z|zzz", "45|045"},
        {"ddd dddd", "Сб суббота"_cp},
        {"mmm mmmm", "мар Март"_cp},
        {"ddddd", "05.03.2005"},
        {"dddddd", "5 Март 2005 г."_cp},
        {"c", "05.03.2005 14:07:09"},
        {"t|tt", "14:07|14:07:09"},
        {"h:nn am/pm", "2:07 pm"},
        {"hh A/P", "02 P"},
        {"h ampm", "2 "},
        {"'yyyy' \"hh\" yyyy", "yyyy hh 2005"},
        {"'unclosed yyyy", "unclosed yyyy"},
        {"[x] #", "[x] #"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.format, t), c.expected) << c.format;
    // "c" omits the time at exactly midnight, and hour 0 shows as 12 am.
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2005, 3, 5)), "05.03.2005");
    EXPECT_EQ(FormatDateTime("hh am/pm", EncodeDate(2005, 3, 5)), "12 am");
}

TEST(DateTime, ClockReadings) {
    const TDateTime now = Now();
    EXPECT_GT(now, EncodeDate(2020, 1, 1));
    EXPECT_EQ(Date(), std::floor(Date()));
    EXPECT_GE(Time(), 0.0);
    EXPECT_LT(Time(), 1.0);
    const uint32_t a = GetTickCount();
    const uint32_t b = GetTickCount();
    // Unsigned subtraction keeps the difference correct across a wrap of the counter.
    EXPECT_LT(b - a, 1000u);
}
