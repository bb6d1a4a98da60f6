#pragma once
// Files and paths. Paths inside the program are Windows-1251 and may separate folders with
// "\" or "/"; the functions here accept both and produce "/". They become UTF-8 only when
// handed to the operating system (OsFileName).
//
// The program was written for a file system that ignores case, and its INI file names files
// as the user typed them. Every function that touches the file system therefore looks a
// path up as written first and, when that does not exist, folder by folder without regard
// to case (ResolveFileName).

#include "platform/rtl/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The executable's full file name, and the folder of the program's files with a trailing
// "/": the executable's own folder unless SetExeDir named another.
std::string ExeFileName();
std::string ExeDir();
// Makes ExeDir return this folder (a trailing delimiter is added) for the rest of the process;
// "" restores the executable's own. Test programs give each process a folder of its own this
// way. Call it before other threads start.
void SetExeDir(std::string_view folder);

// The folder part with its trailing delimiter ("a\b\c.txt" -> "a/b/"), "" when there is none.
std::string ExtractFilePath(std::string_view path);
// The part after the last delimiter.
std::string ExtractFileName(std::string_view path);
// The extension with its dot ("c.txt" -> ".txt"), "" when the name has none.
std::string ExtractFileExt(std::string_view path);
// Replaces (or removes, with "") the extension: ChangeFileExt("a\prog.exe", ".INI") ->
// "a/prog.INI".
std::string ChangeFileExt(std::string_view path, std::string_view extension);
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);
// An absolute path: a relative one is taken against the current folder; "." and ".." are
// folded away.
std::string ExpandFileName(std::string_view path);
std::string GetCurrentDir();

// The path with "\" turned into "/"; where the path as written does not exist, each part that
// is missing is replaced by an entry of its folder equal to it without regard to case
// (the first in name order when there are several). Parts that match nothing are kept as
// written, so the result also serves to create a file in an existing folder.
std::string ResolveFileName(std::string_view path);
// ResolveFileName in UTF-8, for the operating system's calls.
std::string OsFileName(std::string_view path);

// "*" any run of characters, "?" any one; case does not matter. "*.*" takes every name, as
// it does where the masks come from.
bool MatchesMask(const std::string& Name, const std::string& Mask);

// True for an existing file that is not a folder.
bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);
// Creates the folder and every missing parent; true when it exists afterwards.
bool ForceDirectories(std::string_view path);
bool DeleteFile(std::string_view path);
// Renames, replacing an existing file of the new name.
bool RenameFile(std::string_view oldName, std::string_view newName);

// Every file of the program's is opened through OpenFileChecked, so that no file holds the
// program up and every refusal carries a reason the player can be told:
// - the open does not wait: a pipe without a writer or reader, or a device, would otherwise
//   stop the program in open() (the descriptor is made blocking again once it is open);
// - anything but a regular file (a folder, pipe, device or socket) is refused as NotAFile,
//   before O_TRUNC empties anything;
// Flags: O_RDONLY, O_WRONLY or O_RDWR, with any of O_CREAT (mode 0666 less the umask),
// O_TRUNC and O_APPEND; close-on-exec is added. Returns the descriptor, or -1 with Fault
// (Missing, NotAFile, Denied, TooLarge or Unreadable).
int OpenFileChecked(std::string_view path, int flags, TFileFault& fault);
// What OpenFileChecked says of opening the file for reading: None when it opens.
TFileFault FileReadFault(std::string_view path);
// The fault an errno value of open(), read() or write() stands for.
TFileFault FaultOfErrno(int error);
// The fault in a few English words, for messages that go to logs rather than to the player.
const char* FileFaultName(TFileFault fault);

// The whole file, opened by OpenFileChecked, when it holds at most MaxSize bytes: a larger
// one is refused as TooLarge before a byte is read (as is one that grows beyond it while it
// is read). False with Fault otherwise, Bytes then empty. A file whose size the system does
// not tell (those under /proc) is read to its end all the same.
bool ReadFileChecked(std::string_view path, std::size_t maxSize, std::string& bytes,
                     TFileFault& fault);
bool ReadFileChecked(std::string_view path, std::size_t maxSize, std::vector<uint8_t>& bytes,
                     TFileFault& fault);
// ReadFileChecked of a path already in the system's UTF-8 form, taken as it is: a name
// Windows-1251 cannot spell still reads.
bool ReadOsFileChecked(const std::string& osPath, std::size_t maxSize, std::string& bytes,
                       TFileFault& fault);
// The first Count bytes of the file (all of it when it is shorter), for the readers of
// fixed records that leave what follows alone.
bool ReadFileHead(std::string_view path, std::size_t count, std::vector<uint8_t>& bytes,
                  TFileFault& fault);

// Every file of the program's is written through WriteFileChecked, so that neither a failed
// write nor a second copy of the program writing the same file at the same time loses
// anything. The bytes go to a file of their own beside the old one, named after it and the
// process ("<name>.<pid>-<n>.tmp", the first n from 0 that is free: created exclusively, it
// is never a file another process writes, nor one a link stands for); it takes the old file's
// permission bits, is flushed to the disk and renamed over the name, and the folder is flushed
// after. On any failure that file is removed, the old one stays as it was, and Fault tells why, as
// FaultOfErrno does (ReadOnly for a disk mounted read-only, NotWritten for a full one).
bool WriteFileChecked(std::string_view path, std::span<const uint8_t> bytes, TFileFault& fault);
bool WriteFileChecked(std::string_view path, std::string_view bytes, TFileFault& fault);
// WriteFileChecked of a path already in the system's UTF-8 form, taken as it is.
bool WriteOsFileChecked(const std::string& osPath, std::string_view bytes, TFileFault& fault);
// WriteFileChecked that raises EFCreateError (the file's name and the fault) when it fails.
void WriteWholeFile(std::string_view path, std::span<const uint8_t> bytes);
void WriteWholeFile(std::string_view path, std::string_view bytes);
