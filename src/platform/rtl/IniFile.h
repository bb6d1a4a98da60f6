#pragma once
// INI files. Sections and keys match without regard to case (Windows-1251 alphabet); values
// are the file's bytes. Every TIniFile on the same file shares one copy of it in memory, so
// a write through one object is seen by all others at once; each write also goes to disk at
// once (a temporary file renamed over the old one). A change made to the file by anyone
// else is picked up on the next access. All operations are safe to call from any thread.

#include "platform/rtl/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A write that did not reach the disk: the file's name and the fault (Files.h) of what failed.
TAV_EXCEPTION_CLASS(EIniFileException, EFileError);

// A larger file, or anything but a regular file (see OpenFileChecked, Files.h), reads as
// empty: no INI file of the program's comes near it.
constexpr std::size_t MaxIniFileSize = std::size_t(4) << 20;

struct IniDocument;

class TIniFile {
  public:
    // FileName is a path of the program's (Windows-1251, "\" or "/", see Files.h); a missing
    // file reads as empty and a write creates it.
    explicit TIniFile(std::string fileName);
    virtual ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    std::string ReadString(const std::string& Section, const std::string& Ident,
                           const std::string& Default) const;
    // Decimal with an optional sign, or hexadecimal after "$" or "0x"; anything else, and a
    // value outside 32 bits, gives Default.
    int32_t ReadInteger(const std::string& Section, const std::string& Ident,
                        int32_t Default) const;
    // True for any non-zero integer.
    bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) const;

    // Each write raises EIniFileException when the file cannot be written.
    void WriteString(const std::string& Section, const std::string& Ident,
                     const std::string& Value);
    void WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value);
    // Stored as "1" or "0".
    void WriteBool(const std::string& Section, const std::string& Ident, bool Value);

    // Key names of a section in file order; "key=value" lines of a section; section names.
    std::vector<std::string> ReadSection(const std::string& Section) const;
    std::vector<std::string> ReadSectionValues(const std::string& Section) const;
    std::vector<std::string> ReadSections() const;
    // A section counts as existing only while it holds at least one key.
    bool SectionExists(const std::string& Section) const;
    bool ValueExists(const std::string& Section, const std::string& Ident) const;

    void EraseSection(const std::string& Section);
    void DeleteKey(const std::string& Section, const std::string& Ident);
    // Every write is already on disk when it returns, so there is nothing left to flush.
    void UpdateFile() {}

    const std::string FileName;

  private:
    std::shared_ptr<IniDocument> document_;
};
