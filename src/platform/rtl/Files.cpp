/*
 * Handles file names and file reading and writing. Paths are Windows-1251 text in which either
 * slash separates folders. OsFileName turns them into UTF-8 system paths, first matching each
 * missing folder or file name against the disk without regard to case. Reads open only regular
 * files through OpenRegularFile, then ReadToEnd reads them within a size limit. Writes go to a
 * temporary file beside the target, which is synced, renamed over the target, and then its folder
 * is flushed. Failures come back as TFileFault values from FaultOfErrno; only WriteWholeFile
 * throws.
 */
#include "platform/rtl/Files.h"

#include "platform/rtl/Text1251.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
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

// Returns the index of the last '/' or '\' ("a\b/c" gives 3), or npos when there is none.
std::size_t LastDelimiter(std::string_view path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsDelimiter(path[i - 1])) return i - 1;
    return std::string_view::npos;
}

bool Exists(const std::string& cp1251Path) {
    struct stat st;
    // lstat counts a link as present even when its target is not.
    return ::lstat(Cp1251ToUtf8(cp1251Path).c_str(), &st) == 0;
}

// The entry of `folder` ("" for the current one) equal to `name` without regard to case.
std::string FindCaseless(const std::string& folder, std::string_view name) {
    DIR* dir = ::opendir(folder.empty() ? "." : Cp1251ToUtf8(folder).c_str());
    if (!dir) return {};
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = Utf8ToCp1251(entry->d_name);
        // Among entries that differ only in case, the smallest name wins, so the choice does not
        // depend on the order readdir returns them in.
        if (SameText(entryName, name) && (best.empty() || entryName < best)) best = entryName;
    }
    ::closedir(dir);
    return best;
}

bool StatOs(std::string_view path, struct stat& st) {
    // An empty path is refused before any resolution.
    return !path.empty() && ::stat(OsFileName(path).c_str(), &st) == 0;
}

// OpenFileChecked of a path in the system's form, also giving what fstat told of the open
// file, so that a reader need not ask again.
int OpenRegularFile(const std::string& osPath, int flags, TFileFault& fault, struct stat& info) {
    fault = TFileFault::None;
    if (osPath.empty()) {
        fault = TFileFault::Missing;
        return -1;
    }
    // O_NONBLOCK keeps the open of a pipe with no writer from hanging; it is cleared again once
    // the file proves regular. O_TRUNC is held back until then, so a device or pipe is never
    // truncated.
    const int fd = ::open(osPath.c_str(), (flags & ~O_TRUNC) | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        fault = FaultOfErrno(errno);
        return -1;
    }
    // fstat on the open descriptor examines the object actually opened, not whatever the path
    // names now.
    if (::fstat(fd, &info) != 0) {
        fault = TFileFault::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        fault = TFileFault::NotAFile;
    } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
               ((flags & O_TRUNC) && ::ftruncate(fd, 0) != 0)) {
        fault = FaultOfErrno(errno);
    }
    if (fault == TFileFault::None) return fd;
    ::close(fd);
    return -1;
}

// Reads to the end of the file, or until more than Limit bytes came, appending to Bytes.
template <class Bytes>
bool ReadToEnd(int fd, std::size_t limit, Bytes& bytes, TFileFault& fault) {
    constexpr std::size_t Chunk = 64 * 1024;
    for (;;) {
        const std::size_t done = bytes.size();
        // Up to limit + 1 bytes are requested, so a file over the limit shows itself. With limit
        // 10, an 11th byte makes done = 11 on the next pass, and the function returns false with
        // fault still None.
        if (done > limit) return false;
        const std::size_t want = std::min(Chunk, limit + 1 - done);
        bytes.resize(done + want);
        const ssize_t n = ::read(fd, bytes.data() + done, want);
        // errno is saved at once, before resize could change it.
        const int error = errno;
        // The buffer shrinks back to what was actually read; a failed read adds nothing.
        bytes.resize(done + std::size_t(std::max<ssize_t>(n, 0)));
        if (n < 0 && error == EINTR) continue;
        if (n < 0) {
            fault = FaultOfErrno(error);
            return false;
        }
        if (n == 0) return true;
    }
}

template <class Bytes>
bool ReadChecked(const std::string& osPath, std::size_t limit, bool wholeOnly, Bytes& bytes,
                 TFileFault& fault) {
    bytes.clear();
    struct stat info {};
    const int fd = OpenRegularFile(osPath, O_RDONLY, fault, info);
    if (fd < 0) return false;
    // The fstat size refuses a file that is already too big without reading it. The read is still
    // bounded, in case the file grows.
    bool ok = !wholeOnly || uint64_t(info.st_size) <= limit;
    if (!ok) fault = TFileFault::TooLarge;
    if (ok) {
        bytes.reserve(std::min<std::size_t>(std::size_t(info.st_size), limit));
        ok = ReadToEnd(fd, limit, bytes, fault);
        // False with no fault means the limit was passed. A whole-file read reports TooLarge; a
        // head read keeps the first limit bytes and succeeds. For example, a 4-byte head of a
        // 100-byte file gives those 4 bytes.
        if (!ok && fault == TFileFault::None) {
            if (wholeOnly) {
                fault = TFileFault::TooLarge;
            } else {
                bytes.resize(limit);
                ok = true;
            }
        }
    }
    ::close(fd);
    // On any failure the caller gets no partial bytes.
    if (!ok) bytes.clear();
    return ok;
}

// Shared by ExeDir and SetExeDir. While it is empty, ExeDir derives the folder from the
// executable's own path.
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
    // Stored with a trailing '/', so ExeDir has the same shape either way.
    ExeDirOverride() = folder.empty() ? std::string() : IncludeTrailingPathDelimiter(folder);
}

std::string ExtractFilePath(std::string_view path) {
    const std::size_t d = LastDelimiter(path);
    // The result keeps its trailing slash, with backslashes turned into '/': "a\b\c.txt" gives
    // "a/b/". A bare name gives "".
    return d == std::string_view::npos ? std::string() : Slashed(path.substr(0, d + 1));
}

std::string ExtractFileName(std::string_view path) {
    const std::size_t d = LastDelimiter(path);
    return std::string(d == std::string_view::npos ? path : path.substr(d + 1));
}

std::string ExtractFileExt(std::string_view path) {
    const std::string name = ExtractFileName(path);
    const std::size_t dot = name.rfind('.');
    // The dot is searched for only in the file name, so "dir.x/file" gives "". The extension
    // returned includes the dot.
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeFileExt(std::string_view path, std::string_view extension) {
    const std::string name = ExtractFileName(path);
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    // "a\b.txt" with ".bak" gives "a/b.bak": the folder part comes back with forward slashes.
    return ExtractFilePath(path) + stem + std::string(extension);
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string s = Slashed(path);
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    std::string s = Slashed(path);
    // A lone "/" keeps its slash.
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
    // The <= lets the last component be read even without a trailing slash. A ".." above the root
    // stays at the root. For example, "/a/./b/../c" gives "/a/c".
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
    // An empty result is the root. A trailing slash written in the path is kept.
    if (out.empty() || full.back() == '/') out += '/';
    return out;
}

std::string ResolveFileName(std::string_view path) {
    const std::string written = Slashed(path);
    // A path that exists as written is returned unchanged, without any folder listing.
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
        // Empty parts (from "//"), "." and ".." are copied as written. Once one part has no
        // caseless match, the rest is copied as written too. For example, "Data/MUSIC/a.mid"
        // against data/Music/A.mid on disk gives "data/Music/A.mid".
        if (searching && !part.empty() && part != "." && part != ".." && !Exists(resolved)) {
            const std::string match = FindCaseless(folder, part);
            if (match.empty())
                searching = false;
            else
                resolved = folder + match;
        }
        // The separator is copied back after each part except the last, so a trailing slash
        // survives.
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
    // Anything that is not a folder counts, devices and pipes included.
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
    // Success is judged by whether the folder exists afterwards, so an existing folder gives true
    // and the error code is not consulted.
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
    // '?' matches any one character. star holds the position of the last '*' and mark the name
    // position it was tried at. On a mismatch, that '*' takes one more character and matching
    // resumes. For example, "a*c" against "abbc" widens the star twice and then matches c.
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
    // Trailing '*' characters match the empty rest of the name.
    while (mi < m.size() && m[mi] == '*')
        ++mi;
    return mi == m.size();
}

TFileFault FaultOfErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return TFileFault::Missing;
    case EACCES:
    case EPERM:
        return TFileFault::Denied;
    case EROFS:
        return TFileFault::ReadOnly;
    case EISDIR:
    case ENXIO: // a pipe without a reader, a socket
    case ENODEV:
    case EOPNOTSUPP:
        return TFileFault::NotAFile;
    case EFBIG:
    case EOVERFLOW:
        return TFileFault::TooLarge;
    case ENOSPC:
    case EDQUOT:
        return TFileFault::NotWritten;
    default:
        // Any error not listed here, EEXIST included, is reported as Unreadable.
        return TFileFault::Unreadable;
    }
}

const char* FileFaultName(TFileFault fault) {
    switch (fault) {
    case TFileFault::None:
        return "no fault";
    case TFileFault::Missing:
        return "no such file";
    case TFileFault::NotAFile:
        return "not a regular file";
    case TFileFault::Denied:
        return "permission denied";
    case TFileFault::TooLarge:
        return "too large";
    case TFileFault::Empty:
        return "empty";
    case TFileFault::Damaged:
        return "damaged";
    case TFileFault::Unreadable:
        return "unreadable";
    case TFileFault::NotWritten:
        return "cannot be written";
    case TFileFault::ReadOnly:
        return "on a read-only disk";
    }
    // Reached only for a value outside the enumerators.
    return "unreadable";
}

int OpenFileChecked(std::string_view path, int flags, TFileFault& fault) {
    struct stat info {};
    // The fstat result is dropped; only readers that go through ReadChecked keep it.
    return OpenRegularFile(OsFileName(path), flags, fault, info);
}

TFileFault FileReadFault(std::string_view path) {
    TFileFault fault;
    // Opens the file only to classify it, and closes it again at once.
    const int fd = OpenFileChecked(path, O_RDONLY, fault);
    if (fd >= 0) ::close(fd);
    return fault;
}

bool ReadFileChecked(std::string_view path, std::size_t maxSize, std::string& bytes,
                     TFileFault& fault) {
    // wholeOnly is true here, so a larger file is refused with TooLarge rather than cut short.
    return ReadChecked(OsFileName(path), maxSize, true, bytes, fault);
}

bool ReadFileChecked(std::string_view path, std::size_t maxSize, std::vector<uint8_t>& bytes,
                     TFileFault& fault) {
    return ReadChecked(OsFileName(path), maxSize, true, bytes, fault);
}

bool ReadOsFileChecked(const std::string& osPath, std::size_t maxSize, std::string& bytes,
                       TFileFault& fault) {
    return ReadChecked(osPath, maxSize, true, bytes, fault);
}

bool ReadFileHead(std::string_view path, std::size_t count, std::vector<uint8_t>& bytes,
                  TFileFault& fault) {
    // count serves as the limit with wholeOnly false, so a longer file yields its first count
    // bytes.
    return ReadChecked(OsFileName(path), count, false, bytes, fault);
}

namespace {

std::string_view Chars(std::span<const uint8_t> bytes) {
    // A view of the same bytes; nothing is copied.
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    // Loops over partial writes. A zero-byte write is reported as ENOSPC, which maps to
    // NotWritten.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Creates the temporary file beside osPath under the first free name of "<name>.<pid>-0.tmp",
// "-1", ...: no other process uses names with this one's id, and the exclusive creation skips
// a name another thread of this process holds, or that a process of the same id left behind.
int CreateTemporary(const std::string& osPath, std::string& temporary) {
    const std::string stem = osPath + "." + std::to_string(::getpid()) + "-";
    for (int n = 0; n < 100; ++n) {
        temporary = stem + std::to_string(n) + ".tmp";
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only EEXIST moves on to the next name; any other error returns at once with errno
        // intact. After 100 taken names, EEXIST maps to Unreadable.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Flushes the folder's entries, so that the rename reaches the disk. A file system that
// cannot flush a folder says EINVAL; the rename stands all the same.
bool FlushFolder(const std::string& osPath) {
    const std::size_t d = LastDelimiter(osPath);
    // The folder keeps its trailing '/'. A bare name means the current folder.
    const std::string folder = d == std::string::npos ? "." : osPath.substr(0, d + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = ::fsync(fd) == 0 || errno == EINVAL;
    // errno is saved across close so that the caller's FaultOfErrno sees fsync's error.
    const int error = errno;
    ::close(fd);
    errno = error;
    return flushed;
}

} // namespace

bool WriteOsFileChecked(const std::string& osPath, std::string_view bytes, TFileFault& fault) {
    fault = TFileFault::None;
    if (osPath.empty()) {
        fault = TFileFault::Missing;
        return false;
    }
    std::string temporary;
    const int fd = CreateTemporary(osPath, temporary);
    if (fd < 0) {
        fault = FaultOfErrno(errno);
        return false;
    }
    struct stat old {};
    // The replacement takes the permission bits of an existing regular file. Otherwise it keeps
    // 0666 as limited by the umask.
    if (::stat(osPath.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    // The data is synced before the rename, so after a crash the name holds either the old
    // contents or the new.
    bool written = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    int error = errno;
    // A failing close counts only when everything before it succeeded, so the first error's errno
    // is the one reported.
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(temporary.c_str(), osPath.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        fault = FaultOfErrno(error);
        return false;
    }
    // By this point the rename has already replaced the target, yet a failed flush still returns
    // false.
    if (!FlushFolder(osPath)) {
        fault = FaultOfErrno(errno);
        return false;
    }
    return true;
}

bool WriteFileChecked(std::string_view path, std::string_view bytes, TFileFault& fault) {
    return WriteOsFileChecked(OsFileName(path), bytes, fault);
}

bool WriteFileChecked(std::string_view path, std::span<const uint8_t> bytes, TFileFault& fault) {
    // The span's bytes are viewed as characters with no copy, and the path and fault are handled
    // exactly as for text.
    return WriteFileChecked(path, Chars(bytes), fault);
}

void WriteWholeFile(std::string_view path, std::string_view bytes) {
    TFileFault fault;
    // The exception carries the path as given, in Windows-1251 form, and the fault, so the player
    // can be told which file failed and why.
    if (!WriteFileChecked(path, bytes, fault))
        throw EFCreateError("Cannot write \"" + std::string(path) + "\": " + FileFaultName(fault),
                            std::string(path), fault);
}

void WriteWholeFile(std::string_view path, std::span<const uint8_t> bytes) {
    WriteWholeFile(path, Chars(bytes));
}
