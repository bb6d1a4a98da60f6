#include "platform/rtl/Files.h"

#include "platform/rtl/Text1251.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool IsDelimiter(char c) {
    return c == '/' || c == '\\';
}

std::string Slashed(std::string_view path) {
    std::string s(path);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::size_t LastDelimiter(std::string_view path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsDelimiter(path[i - 1])) return i - 1;
    return std::string_view::npos;
}

bool Exists(const std::string& cp1251Path) {
    struct stat st;
    return ::lstat(Cp1251ToUtf8(cp1251Path).c_str(), &st) == 0;
}

// The entry of `folder` ("" for the current one) equal to `name` without regard to case.
std::string FindCaseless(const std::string& folder, std::string_view name) {
    DIR* dir = ::opendir(folder.empty() ? "." : Cp1251ToUtf8(folder).c_str());
    if (!dir) return {};
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = Utf8ToCp1251(entry->d_name);
        if (SameText(entryName, name) && (best.empty() || entryName < best)) best = entryName;
    }
    ::closedir(dir);
    return best;
}

bool StatOs(std::string_view path, struct stat& st) {
    return !path.empty() && ::stat(OsFileName(path).c_str(), &st) == 0;
}

std::string& ExeDirOverride() {
    static std::string folder;
    return folder;
}

} // namespace

std::string ExeFileName() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : Utf8ToCp1251(exe.string());
}

std::string ExeDir() {
    const std::string& folder = ExeDirOverride();
    return folder.empty() ? ExtractFilePath(ExeFileName()) : folder;
}

void SetExeDir(std::string_view folder) {
    ExeDirOverride() = folder.empty() ? std::string() : IncludeTrailingPathDelimiter(folder);
}

std::string ExtractFilePath(std::string_view path) {
    const std::size_t d = LastDelimiter(path);
    return d == std::string_view::npos ? std::string() : Slashed(path.substr(0, d + 1));
}

std::string ExtractFileName(std::string_view path) {
    const std::size_t d = LastDelimiter(path);
    return std::string(d == std::string_view::npos ? path : path.substr(d + 1));
}

std::string ExtractFileExt(std::string_view path) {
    const std::string name = ExtractFileName(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeFileExt(std::string_view path, std::string_view extension) {
    const std::string name = ExtractFileName(path);
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    return ExtractFilePath(path) + stem + std::string(extension);
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string s = Slashed(path);
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    std::string s = Slashed(path);
    if (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string GetCurrentDir() {
    std::error_code ec;
    const auto cwd = std::filesystem::current_path(ec);
    return ec ? std::string() : Utf8ToCp1251(cwd.string());
}

std::string ExpandFileName(std::string_view path) {
    std::string full = Slashed(path);
    if (full.empty() || full[0] != '/') full = IncludeTrailingPathDelimiter(GetCurrentDir()) + full;
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= full.size()) {
        std::size_t end = full.find('/', i);
        if (end == std::string::npos) end = full.size();
        const std::string part = full.substr(i, end - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = end + 1;
    }
    std::string out;
    for (const auto& part : parts)
        out += "/" + part;
    if (out.empty() || full.back() == '/') out += '/';
    return out;
}

std::string ResolveFileName(std::string_view path) {
    const std::string written = Slashed(path);
    if (written.empty() || Exists(written)) return written;
    std::string resolved = written[0] == '/' ? "/" : "";
    bool searching = true;
    std::size_t i = resolved.size();
    while (i < written.size()) {
        std::size_t end = written.find('/', i);
        if (end == std::string::npos) end = written.size();
        const std::string_view part = std::string_view(written).substr(i, end - i);
        const std::string folder = resolved;
        resolved.append(part);
        if (searching && !part.empty() && part != "." && part != ".." && !Exists(resolved)) {
            const std::string match = FindCaseless(folder, part);
            if (match.empty())
                searching = false;
            else
                resolved = folder + match;
        }
        if (end < written.size()) resolved += '/';
        i = end + 1;
    }
    return resolved;
}

std::string OsFileName(std::string_view path) {
    return Cp1251ToUtf8(ResolveFileName(path));
}

bool FileExists(std::string_view path) {
    struct stat st;
    return StatOs(path, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
    struct stat st;
    return StatOs(path, st) && S_ISDIR(st.st_mode);
}

bool ForceDirectories(std::string_view path) {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(OsFileName(path), ec);
    return DirectoryExists(path);
}

bool DeleteFile(std::string_view path) {
    return !path.empty() && ::unlink(OsFileName(path).c_str()) == 0;
}

bool RenameFile(std::string_view oldName, std::string_view newName) {
    return !oldName.empty() && !newName.empty() &&
           ::rename(OsFileName(oldName).c_str(), OsFileName(newName).c_str()) == 0;
}

bool MatchesMask(const std::string& Name, const std::string& Mask) {
    if (Mask == "*.*" || Mask == "*") return true;
    const std::string n = AnsiLowerCase(Name), m = AnsiLowerCase(Mask);
    size_t ni = 0, mi = 0, star = std::string::npos, mark = 0;
    while (ni < n.size()) {
        if (mi < m.size() && (m[mi] == '?' || m[mi] == n[ni])) {
            ++ni;
            ++mi;
        } else if (mi < m.size() && m[mi] == '*') {
            star = mi++;
            mark = ni;
        } else if (star != std::string::npos) {
            mi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (mi < m.size() && m[mi] == '*')
        ++mi;
    return mi == m.size();
}
