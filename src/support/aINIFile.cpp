/*
 * Reads values from a current section of an INI file and can split a value into
 * separator-delimited items. ReadIntValue and ReadIntValueAt go through ReadValue, which calls
 * GetElement only when K is not 0. Section is read on every call, so it must be set before any
 * value is read.
 */
#include "support/aINIFile.h"

#include <string_view>

#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text1251.h"

TIniFileEx::TIniFileEx(std::string fileName) : TIniFile(std::move(fileName)) {}

void TIniFileEx::SetSection(const std::string& Name) {
    ClearSection();
    Section = Name;
}

void TIniFileEx::ClearSection() {
    Section.clear();
}

std::string TIniFileEx::ReadValue(const std::string& Ident, int K) const {
    const std::string value = ReadString(Section, Ident, "");
    return K != 0 ? GetElement(value, K) : value;
}

std::string TIniFileEx::GetElement(const std::string& S, int K) const {
    if (K == 0) return "";
    std::size_t start = 0;
    std::size_t stop = S.size();
    std::size_t separators = 0;
    // Only the first character of Separator counts, and an empty Separator skips the loop so the
    // whole trimmed text comes back. For "10, 20, 30" and K = 2, the second comma stops at 6 and
    // start is 3, which gives "20".
    for (std::size_t pos = 0; pos < S.size() && !Separator.empty(); ++pos) {
        if (S[pos] != Separator[0]) continue;
        if (K > 0 && ++separators == static_cast<std::size_t>(K)) {
            stop = pos;
            break;
        }
        start = pos + 1;
    }
    return Trim(std::string_view(S).substr(start, stop - start));
}

int32_t TIniFileEx::ReadIntValue(const std::string& Ident, int K) const {
    const std::string value = ReadValue(Ident, K);
    try {
        return StrToInt(value);
    } catch (const EConvertError&) {
        // The conversion error is raised again with its context added, so "abc" for key 3, item 2,
        // names the key, the item, Section and the file.
        throw EConvertError("TIniFileEx.ReadIntValue: \"" + value + "\" is not a number: key " +
                            Ident + (K != 0 ? ", item " + IntToStr(K) : "") + ", section [" +
                            Section + "] of " + FileName);
    }
}

int32_t TIniFileEx::ReadIntValueAt(int N, int K) const {
    return ReadIntValue(IntToStr(N), K);
}
