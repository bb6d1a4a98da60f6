#pragma once
// Dates and times. A TDateTime counts days since 1899-12-30 00:00; its fraction is the time
// of day (for a negative value the fraction still counts forward from midnight: -1.25 is
// 1899-12-29 06:00). Texts follow the Russian locale (Windows-1251).

#include <cstdint>
#include <string>
#include <string_view>

using TDateTime = double;

// Raise EConvertError for a date outside 0001-01-01..9999-12-31 or an impossible day/time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& millisecond);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime dt);

// The local date and time; Date() has no time part and Time() no date part.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Milliseconds of a steady clock, wrapping at 2^32.
uint32_t GetTickCount();

// The date and time as `format` shows it. Letters in either case:
//   d dd            day without / with leading zero
//   ddd dddd        short / long day name ("Пн", "понедельник")
//   ddddd dddddd    short / long date ("dd.MM.yyyy", "d MMMM yyyy 'г.'")
//   m mm mmm mmmm   month, number or name; right after an hour it means minutes
//   yy yyyy         year in two / four digits
//   h hh            hour (12-hour when am/pm, a/p or ampm follows later in the format)
//   n nn  s ss      minute, second
//   z zzz           millisecond without / with leading zeros
//   t tt            short / long time ("H:mm", "H:mm:ss")
//   c               short date, then long time unless it is midnight
//   am/pm a/p       the half of the day, in the case the format writes it; ampm gives ""
//   /  :            date and time separators ("." and ":")
//   "text" 'text'   literal text
// Other characters are copied. An undecodable date raises EConvertError.
std::string FormatDateTime(std::string_view format, TDateTime dt);
