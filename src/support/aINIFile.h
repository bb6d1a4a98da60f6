#pragma once
// An INI reader with a current section, whose values can be read whole or as one of their
// comma-separated items ("left, top, width, height").

#include <cstdint>
#include <string>

#include "platform/rtl/IniFile.h"

class TIniFileEx : public TIniFile {
  public:
    explicit TIniFileEx(std::string fileName);

    void SetSection(const std::string& Name);
    void ClearSection();

    // The value of Ident in the current section ("" when missing); for K <> 0 its K-th item.
    std::string ReadValue(const std::string& Ident, int K) const;
    // Item K (1-based) of S, trimmed. K = 0 gives "". A K beyond the last separator gives
    // the last item, so "10,20" read as item 4 is "20" and a text without separators is
    // every item of itself.
    std::string GetElement(const std::string& S, int K) const;
    // ReadValue as an integer; an empty or non-numeric text raises EConvertError, whose text
    // names the value, the key, the item, the section and the file.
    int32_t ReadIntValue(const std::string& Ident, int K) const;
    int32_t ReadIntValueAt(int N, int K) const;

    std::string Section;
    std::string Separator = ",";
};
