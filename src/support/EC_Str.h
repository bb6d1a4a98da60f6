#pragma once
// Fields of a text separated by any character of a separator set, and lenient number
// conversion. Positions are 1-based and field numbers start at 0.

#include <cstdint>
#include <string>
#include <string_view>

// 0 for an empty S, else 1 + the number of characters of S found in Seps.
int32_t GetCountParEC(std::string_view S, std::string_view Seps);
// Where field n starts: 1 for n < 1, else just after the n-th separator of S. With fewer
// separators it raises Exception "GetSmeParEC. Str=<S> np=<n> raz=<Seps>".
int32_t GetSmeParEC(std::string_view S, int32_t n, std::string_view Seps);
// The number of characters from Start up to the next separator or the end of S; 0 for a
// Start outside S.
int32_t GetLenParEC(std::string_view S, int32_t Start, std::string_view Seps);
// Field n.
std::string GetParEC(std::string_view S, int32_t n, std::string_view Seps);

// Every decimal digit of S in order, everything else ignored (no sign): "-12a3" is 123.
// Wraps around in 32 bits, as the original did.
int32_t StrToIntEC(std::string_view S);
// Digits before the first "." are the whole part, digits after it the fraction, anything
// else is skipped; a "-" anywhere negates. "3,5" is 35.
float StrToFloatEC(std::string_view S);
std::string BoolToStrEC(bool b);
// S without leading and trailing blanks, tabs, CR, LF and NUL characters.
std::string TrimEC(std::string_view S);
