#include "platform/rtl/IniFile.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text1251.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include <sys/stat.h>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A line break inside a name or a value would split it into lines of its own when the file
// is read back (a value could plant keys of its choosing), so it is written as a blank.
std::string OneLine(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

// A value in one pair of matching quotes is read without them, as the system's own INI
// reader does; WriteString stores a value as given.
std::string Unquote(const std::string& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// One line of the file. Key lines carry their trimmed key and value; every other line
// (blank, comment, text without "=") is kept as it stands and written back unchanged.
struct IniLine {
    std::string text;
    bool isKey = false;
    std::string key;
    std::string value;
};

struct IniSection {
    std::string name;
    std::string header; // the "[name]" line as it stands in the file
    std::vector<IniLine> lines;
    // Lower-cased key -> position in lines of its first occurrence.
    std::unordered_map<std::string, std::size_t> keys;

    void Reindex() {
        keys.clear();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].isKey) keys.emplace(AnsiLowerCase(lines[i].key), i);
    }
    const IniLine* Find(const std::string& ident) const {
        const auto it = keys.find(AnsiLowerCase(TrimBlanks(ident)));
        return it == keys.end() ? nullptr : &lines[it->second];
    }
};

// What identifies one version of the file on disk; a change of any part means someone
// else wrote it since it was read.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {true, st.st_dev, st.st_ino, st.st_size,
            int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::string PathKey(const std::string& utf8Path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(utf8Path, ec);
    if (ec) p = std::filesystem::absolute(utf8Path, ec).lexically_normal();
    if (ec) return utf8Path;
    return p.string();
}

} // namespace

// The shared in-memory copy of one file.
struct IniDocument {
    std::mutex mutex;
    std::string path; // UTF-8, as handed to the operating system
    FileStamp stamp;
    bool loaded = false;
    std::vector<IniLine> preamble; // lines before the first section
    std::vector<IniSection> sections;
    std::unordered_map<std::string, std::size_t> index; // lower-cased name -> first section

    void Reindex() {
        index.clear();
        for (std::size_t i = 0; i < sections.size(); ++i)
            index.emplace(AnsiLowerCase(sections[i].name), i);
    }

    IniSection* Find(const std::string& name) {
        const auto it = index.find(AnsiLowerCase(TrimBlanks(name)));
        return it == index.end() ? nullptr : &sections[it->second];
    }

    // Lines end in CR LF, LF or CR alone. A file that begins with the UTF-8 byte-order mark
    // is UTF-8 text (an editor saved it so) and is read as Windows-1251 like every other.
    void Parse(const std::string& file) {
        preamble.clear();
        sections.clear();
        static constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
        const std::string bytes = std::string_view(file).starts_with(Utf8Mark)
                                      ? Utf8ToCp1251(std::string_view(file).substr(Utf8Mark.size()))
                                      : file;
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            std::size_t end = bytes.find_first_of("\r\n", pos);
            if (end == std::string::npos) end = bytes.size();
            std::string_view line(bytes.data() + pos, end - pos);
            pos = end + 1;
            if (end < bytes.size() && bytes[end] == '\r' && pos < bytes.size() &&
                bytes[pos] == '\n')
                ++pos;

            const std::string_view body = TrimBlanks(line);
            if (!body.empty() && body.front() == '[') {
                std::string_view name = body.substr(1);
                const std::size_t close = name.find(']');
                if (close != std::string_view::npos) name = name.substr(0, close);
                sections.push_back({std::string(TrimBlanks(name)), std::string(line), {}, {}});
                continue;
            }
            IniLine entry{std::string(line), false, {}, {}};
            const std::size_t eq = body.find('=');
            if (!body.empty() && body.front() != ';' && eq != std::string_view::npos) {
                entry.isKey = true;
                entry.key = TrimBlanks(body.substr(0, eq));
                entry.value = TrimBlanks(body.substr(eq + 1));
            }
            (sections.empty() ? preamble : sections.back().lines).push_back(std::move(entry));
        }
        for (IniSection& s : sections)
            s.Reindex();
        Reindex();
    }

    std::string Serialize() const {
        std::string out;
        auto put = [&out](const std::string& line) {
            out += line;
            out += "\r\n";
        };
        for (const IniLine& l : preamble)
            put(l.text);
        for (const IniSection& s : sections) {
            put(s.header);
            for (const IniLine& l : s.lines)
                put(l.text);
        }
        return out;
    }

    // Brings the copy in line with the disk when the file changed since it was last seen.
    void Refresh() {
        const FileStamp now = StampOf(path);
        if (loaded && now == stamp) return;
        std::string bytes;
        TFileFault fault;
        if (now.exists && !ReadOsFileChecked(path, MaxIniFileSize, bytes, fault)) bytes.clear();
        Parse(bytes);
        stamp = now;
        loaded = true;
    }

    // Writes the whole copy over the file (WriteOsFileChecked), so a failed write leaves the
    // old file as it was. Returns the fault, None when it is written.
    TFileFault Save() {
        TFileFault fault;
        WriteOsFileChecked(path, Serialize(), fault);
        stamp = StampOf(path);
        return fault;
    }

    // Saves after a change; when that fails the copy is read again from the disk.
    void Commit(const std::string& fileName) {
        const TFileFault fault = Save();
        if (fault == TFileFault::None) return;
        loaded = false;
        throw EIniFileException("Unable to write to " + fileName, fileName, fault);
    }

    // The section's keys in file order, each once, or "key=value" lines.
    std::vector<std::string> SectionLines(const std::string& name, bool withValues) {
        std::vector<std::string> out;
        std::lock_guard lock(mutex);
        Refresh();
        if (const IniSection* s = Find(name))
            for (std::size_t i = 0; i < s->lines.size(); ++i) {
                const IniLine& line = s->lines[i];
                if (!line.isKey || s->keys.at(AnsiLowerCase(line.key)) != i) continue;
                out.push_back(withValues ? line.key + "=" + Unquote(line.value) : line.key);
            }
        return out;
    }
};

namespace {

// One document per file path for the whole process, alive while some TIniFile uses it.
std::shared_ptr<IniDocument> DocumentFor(const std::string& fileName) {
    static std::mutex registryMutex;
    static std::map<std::string, std::weak_ptr<IniDocument>> registry;
    const std::string key = PathKey(OsFileName(fileName));
    std::lock_guard lock(registryMutex);
    for (auto it = registry.begin(); it != registry.end();)
        it = it->second.expired() ? registry.erase(it) : std::next(it);
    std::weak_ptr<IniDocument>& slot = registry[key];
    std::shared_ptr<IniDocument> doc = slot.lock();
    if (!doc) {
        doc = std::make_shared<IniDocument>();
        doc->path = key;
        slot = doc;
    }
    return doc;
}

} // namespace

TIniFile::TIniFile(std::string fileName)
    : FileName(std::move(fileName)), document_(DocumentFor(FileName)) {}

TIniFile::~TIniFile() = default;

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const {
    std::lock_guard lock(document_->mutex);
    document_->Refresh();
    const IniSection* s = document_->Find(Section);
    const IniLine* line = s ? s->Find(Ident) : nullptr;
    return line ? Unquote(line->value) : Default;
}

int32_t TIniFile::ReadInteger(const std::string& Section, const std::string& Ident,
                              int32_t Default) const {
    return StrToIntDef(ReadString(Section, Ident, ""), Default);
}

bool TIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) const {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident,
                           const std::string& Value) {
    const std::string section = OneLine(TrimBlanks(Section));
    const std::string key = OneLine(TrimBlanks(Ident));
    const std::string value = OneLine(Value);
    std::lock_guard lock(document_->mutex);
    IniDocument& doc = *document_;
    doc.Refresh();
    IniSection* s = doc.Find(section);
    if (!s) {
        const bool needGap = !doc.sections.empty()
                                 ? !doc.sections.back().lines.empty() &&
                                       !TrimBlanks(doc.sections.back().lines.back().text).empty()
                                 : !doc.preamble.empty();
        if (needGap)
            (doc.sections.empty() ? doc.preamble : doc.sections.back().lines).push_back({});
        doc.sections.push_back({section, "[" + section + "]", {}, {}});
        doc.index.emplace(AnsiLowerCase(section), doc.sections.size() - 1);
        s = &doc.sections.back();
    }
    if (const auto it = s->keys.find(AnsiLowerCase(key)); it != s->keys.end()) {
        IniLine& line = s->lines[it->second];
        line.value = value;
        line.text = line.key + "=" + value;
    } else {
        // After the section's last non-blank line, so blank lines between sections stay.
        std::size_t at = s->lines.size();
        while (at > 0 && TrimBlanks(s->lines[at - 1].text).empty())
            --at;
        s->lines.insert(s->lines.begin() + std::ptrdiff_t(at),
                        IniLine{key + "=" + value, true, key, value});
        s->Reindex();
    }
    doc.Commit(FileName);
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value) {
    WriteString(Section, Ident, std::to_string(Value));
}

void TIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}

std::vector<std::string> TIniFile::ReadSection(const std::string& Section) const {
    return document_->SectionLines(Section, false);
}

std::vector<std::string> TIniFile::ReadSectionValues(const std::string& Section) const {
    return document_->SectionLines(Section, true);
}

std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> out;
    std::lock_guard lock(document_->mutex);
    document_->Refresh();
    for (std::size_t i = 0; i < document_->sections.size(); ++i)
        if (document_->index.at(AnsiLowerCase(document_->sections[i].name)) == i)
            out.push_back(document_->sections[i].name);
    return out;
}

bool TIniFile::SectionExists(const std::string& Section) const {
    return !ReadSection(Section).empty();
}

bool TIniFile::ValueExists(const std::string& Section, const std::string& Ident) const {
    std::lock_guard lock(document_->mutex);
    document_->Refresh();
    const IniSection* s = document_->Find(Section);
    return s && s->Find(Ident);
}

void TIniFile::EraseSection(const std::string& Section) {
    std::lock_guard lock(document_->mutex);
    IniDocument& doc = *document_;
    doc.Refresh();
    if (!doc.Find(Section)) return;
    // Every section of that name goes, so no later duplicate surfaces in its place.
    std::erase_if(doc.sections,
                  [&](const IniSection& s) { return SameText(s.name, TrimBlanks(Section)); });
    doc.Reindex();
    doc.Commit(FileName);
}

void TIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
    std::lock_guard lock(document_->mutex);
    IniDocument& doc = *document_;
    doc.Refresh();
    IniSection* s = doc.Find(Section);
    if (!s) return;
    const auto it = s->keys.find(AnsiLowerCase(TrimBlanks(Ident)));
    if (it == s->keys.end()) return;
    s->lines.erase(s->lines.begin() + std::ptrdiff_t(it->second));
    s->Reindex();
    doc.Commit(FileName);
}
