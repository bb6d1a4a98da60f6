/*
 * Tests the runtime's file-name helpers and checked file access: path splitting that accepts "\"
 * and "/" and answers with "/", lookup that ignores letter case against what is on disk, creating,
 * renaming and deleting, and the checked readers and openers. Each test gets its own TempDir, and
 * its paths are turned into Windows-1251 with Utf8ToCp1251 before they reach the functions under
 * test. Spoiled files come from SpoiledFiles, and each read or open that could block runs under
 * ReturnsInTime, so a wait on a pipe or device fails the test instead of hanging it.
 */
#include "platform/rtl/Files.h"
#include "common/SpoiledFiles.h"
#include "common/TempDir.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Text1251.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

TEST(Files, PathPartsAcceptBothDelimiters) {
    // Every "\" becomes "/", and the path part keeps its final delimiter; a bare name has no path
    // part, so the answer is empty.
    EXPECT_EQ(ExtractFilePath("C:\\game\\save\\auto.tav"), "C:/game/save/");
    EXPECT_EQ(ExtractFilePath("/opt/game/save/auto.tav"), "/opt/game/save/");
    EXPECT_EQ(ExtractFilePath("dir\\sub/file.txt"), "dir/sub/");
    EXPECT_EQ(ExtractFilePath("file.txt"), "");
    EXPECT_EQ(ExtractFileName("dir\\sub/file.txt"), "file.txt");
    EXPECT_EQ(ExtractFileName("dir\\"), "");
    // Only the last dot of the name part counts: the dot in the folder "a.b" is ignored, so
    // "name.tar.gz" gives ".gz" and "name" gives nothing.
    EXPECT_EQ(ExtractFileExt("a.b\\name.tar.gz"), ".gz");
    EXPECT_EQ(ExtractFileExt("a.b\\name"), "");
    EXPECT_EQ(ChangeFileExt("/opt/prog", ".INI"), "/opt/prog.INI");
    EXPECT_EQ(ChangeFileExt("C:\\x.y\\prog.exe", ".INI"), "C:/x.y/prog.INI");
    // An empty extension drops the old one, its dot included.
    EXPECT_EQ(ChangeFileExt("prog.exe", ""), "prog");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a\\b"), "a/b/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a/b/"), "a/b/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("a\\b\\"), "a/b");
}

TEST(Files, ExpandFileNameFoldsDotsAgainstTheCurrentFolder) {
    // ".." removes the folder before it and "." is dropped; a trailing delimiter survives, as the
    // second case shows.
    EXPECT_EQ(ExpandFileName("/a/b/../c/./d.txt"), "/a/c/d.txt");
    EXPECT_EQ(ExpandFileName("/a/b/"), "/a/b/");
    // A relative name is joined to the current folder, with its "\" turned into "/".
    EXPECT_EQ(ExpandFileName("x\\y.txt"),
              IncludeTrailingPathDelimiter(GetCurrentDir()) + "x/y.txt");
}

TEST(Files, ExeDirHoldsTheRunningProgramUnlessAnotherFolderIsSet) {
    const std::string testFolder = ExeDir(); // the tests' main sets one for each process
    // An empty folder goes back to the running program's own folder, which ends in "/" and is the
    // folder part of the executable's name.
    SetExeDir("");
    const std::string dir = ExeDir();
    EXPECT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(FileExists(ExeFileName()));
    EXPECT_EQ(ExtractFilePath(ExeFileName()), dir);
    // A set folder gets the same clean-up as other paths: "\" becomes "/" and a trailing "/" is
    // added; the tests' own folder is put back afterwards so later tests in this process still see
    // it.
    SetExeDir("/opt\\game");
    EXPECT_EQ(ExeDir(), "/opt/game/");
    SetExeDir(testFolder);
    EXPECT_EQ(ExeDir(), testFolder);
}

TEST(Files, NamesAreFoundWithoutRegardToCase) {
    testing_support::TempDir tmp;
    const std::string root = Utf8ToCp1251(tmp.path().string()) + "/";
    std::filesystem::create_directories(tmp.path() / "Save" / "Данные");
    std::ofstream(tmp.path() / "Save" / "Данные" / "Карта.DAT") << "map";

    // The spelling as created on disk resolves to itself.
    const std::string asWritten = root + "Save/" + "Данные/Карта.DAT"_cp;
    EXPECT_EQ(ResolveFileName(asWritten), asWritten);
    // Every part typed in another letter case and with "\" delimiters resolves to the on-disk
    // spelling, and the existence checks and the stream below follow that same resolution.
    const std::string typed = root + "save\\" + "ДАННЫЕ\\карта.dat"_cp;
    EXPECT_EQ(ResolveFileName(typed), asWritten);
    EXPECT_TRUE(FileExists(typed));
    // A folder counts only for DirectoryExists and a file only for FileExists, whatever case the
    // name is typed in.
    EXPECT_TRUE(DirectoryExists(root + "SAVE"));
    EXPECT_FALSE(FileExists(root + "SAVE"));
    EXPECT_FALSE(DirectoryExists(typed));

    TMemoryStream m;
    m.LoadFromFile(typed);
    // 3 is the length of "map", so the stream read the file found through the other-case name.
    EXPECT_EQ(m.Size(), 3);

    // A new file in an existing folder goes into that folder under the name as written.
    const std::string created = root + "SAVE/new.tav";
    EXPECT_EQ(ResolveFileName(created), root + "Save/new.tav");
    { TFileStream f(created, fmCreate); }
    EXPECT_TRUE(std::filesystem::exists(tmp.path() / "Save" / "new.tav"));

    EXPECT_FALSE(FileExists(root + "nothing/here.txt"));
    // When no folder matches, the name is kept as typed apart from its delimiters.
    EXPECT_EQ(ResolveFileName(root + "nothing\\here.txt"), root + "nothing/here.txt");
}

TEST(Files, CreateRenameAndDelete) {
    testing_support::TempDir tmp;
    const std::string root = Utf8ToCp1251(tmp.path().string()) + "/";
    // Both a trailing delimiter and "\" are accepted, and every missing level is made.
    EXPECT_TRUE(ForceDirectories(root + "export\\deep\\"));
    EXPECT_TRUE(DirectoryExists(root + "export/deep"));
    // A folder that already exists counts as success; an empty name counts as failure.
    EXPECT_TRUE(ForceDirectories(root + "export"));
    EXPECT_FALSE(ForceDirectories(""));

    {
        TFileStream f(root + "export/a.tmp", fmCreate);
        f.WriteBuffer("new", 3);
    }
    {
        TFileStream f(root + "export/a.xml", fmCreate);
        f.WriteBuffer("old!", 4);
    }
    // Renaming onto an existing file replaces it: the size of 3 afterwards is "new", not the 4
    // bytes of "old!".
    EXPECT_TRUE(RenameFile(root + "export/a.tmp", root + "export/a.xml"));
    EXPECT_FALSE(FileExists(root + "export/a.tmp"));
    EXPECT_EQ(std::filesystem::file_size(tmp.path() / "export" / "a.xml"), 3u);
    // The source is gone after the first rename, so renaming it again fails.
    EXPECT_FALSE(RenameFile(root + "export/a.tmp", root + "export/b.xml"));
    // Deletion finds the file whatever case it is typed in; deleting it a second time reports
    // failure.
    EXPECT_TRUE(DeleteFile(root + "EXPORT/A.XML"));
    EXPECT_FALSE(DeleteFile(root + "export/a.xml"));
}

// Every reader opens through the one rule: no kind of file holds it up, each ends in a fault
// that says what is wrong, and nothing in the folder changes.
TEST(FilesChecked, EverySpoiledFileIsRefusedAtOnceWithItsFault) {
    using namespace testing_support;
    TempDir dir;
    const std::string path = dir.file("data.bin");
    const std::string good(4000, 'g');
    // Each spoiled file is made at the same path from a 4000-byte good content, checked, and
    // removed before the next one.
    for (const TSpoiledFile& spoiled : SpoiledFiles()) {
        spoiled.Make(path, good);
        // The folder's state is taken after the file is made, so any temporary file or change left
        // by the readers or the stream shows as a difference at the end.
        const auto before = FolderState(dir.path());
        std::string whole;
        std::vector<uint8_t> head;
        TFileFault wholeFault = TFileFault::None, headFault = TFileFault::None;
        bool whole_read = false, head_read = false;
        const auto read = [&] {
            // The whole-file bound is the good content's size, 4000 bytes, so a file grown past it
            // counts as too large; the head reader asks for only the first 100 bytes.
            whole_read = ReadFileChecked(path, good.size(), whole, wholeFault);
            head_read = ReadFileHead(path, 100, head, headFault);
        };
        EXPECT_TRUE(ReturnsInTime(path, read)) << spoiled.What;
        if (spoiled.Fault == TFileFault::Empty || spoiled.Fault == TFileFault::Damaged) {
            // Bytes are there to read; what they mean is the reader's to judge.
            EXPECT_TRUE(whole_read) << spoiled.What;
            EXPECT_TRUE(head_read) << spoiled.What;
            // The head holds at most 100 bytes, fewer when the whole file is shorter, e.g. 0 for
            // an empty one.
            EXPECT_EQ(head.size(), std::min<size_t>(100, whole.size())) << spoiled.What;
        } else if (spoiled.Fault == TFileFault::TooLarge) {
            EXPECT_FALSE(whole_read);
            EXPECT_EQ(wholeFault, TFileFault::TooLarge);
            // A refused whole read leaves the output empty rather than holding part of the file.
            EXPECT_TRUE(whole.empty());
            // A reader of the first bytes reads them and leaves the rest.
            EXPECT_TRUE(head_read);
            // The oversized file's first 100 bytes are expected to read as zeros.
            EXPECT_EQ(head, std::vector<uint8_t>(100, 0));
        } else {
            // Every other kind of file makes both readers fail with the very fault the spoiled
            // file is made to cause.
            EXPECT_FALSE(whole_read) << spoiled.What;
            EXPECT_FALSE(head_read) << spoiled.What;
            EXPECT_EQ(wholeFault, spoiled.Fault) << spoiled.What;
            EXPECT_EQ(headFault, spoiled.Fault) << spoiled.What;
        }
        // The stream refuses the same files, whatever it opens them for, without waiting.
        if (spoiled.Fault != TFileFault::Empty && spoiled.Fault != TFileFault::Damaged &&
            spoiled.Fault != TFileFault::TooLarge)
            for (const uint16_t mode : {fmOpenRead, fmOpenWrite, fmOpenReadWrite}) {
                const auto open = [&] {
                    try {
                        TFileStream stream(path, mode);
                        // Reaching this line means the constructor opened what it should have
                        // refused.
                        ADD_FAILURE() << spoiled.What << " opened, mode " << mode;
                    } catch (const EFOpenError& e) {
                        // The exception carries the same fault the readers report, and the name
                        // the stream was given.
                        EXPECT_EQ(e.Fault, spoiled.Fault) << spoiled.What << ", mode " << mode;
                        EXPECT_EQ(e.FileName, path);
                    }
                };
                EXPECT_TRUE(ReturnsInTime(path, open)) << spoiled.What << ", mode " << mode;
            }
        EXPECT_EQ(FolderState(dir.path()), before) << spoiled.What;
        RemoveSpoiled(path);
    }
}

TEST(FilesChecked, ReadsWholeFilesUpToTheirBoundAndFilesOfUnknownSize) {
    testing_support::TempDir dir;
    const std::string path = dir.file("data.bin");
    testing_support::WriteFile(path, "0123456789");
    std::string bytes;
    TFileFault fault;
    // A bound equal to the file's size, 10 bytes, is enough; a bound one byte smaller fails with
    // TooLarge and clears the output.
    EXPECT_TRUE(ReadFileChecked(path, 10, bytes, fault));
    EXPECT_EQ(bytes, "0123456789");
    EXPECT_EQ(fault, TFileFault::None);
    EXPECT_FALSE(ReadFileChecked(path, 9, bytes, fault));
    EXPECT_EQ(fault, TFileFault::TooLarge);
    EXPECT_TRUE(bytes.empty());
    std::vector<uint8_t> head;
    // The head reader stops after the bytes asked for, here 4 of 10.
    EXPECT_TRUE(ReadFileHead(path, 4, head, fault));
    EXPECT_EQ(std::string(head.begin(), head.end()), "0123");
    // The system tells no size for its own files; they are read to their end.
    EXPECT_TRUE(ReadFileChecked("/proc/self/status", 1 << 20, bytes, fault));
    EXPECT_NE(bytes.find("Name:"), std::string::npos);
}

// A file is refused before it is emptied: a pipe or a device in place of a file the program
// writes keeps what it is, and the stream that creates a file opens without waiting.
TEST(FilesChecked, CreatingEmptiesOnlyARegularFile) {
    testing_support::TempDir dir;
    const std::string pipe = dir.file("pipe"), file = dir.file("file.txt");
    // A FIFO with no reader blocks an ordinary open for writing; here the stream must throw
    // EFCreateError instead, and ReturnsInTime turns any wait into a failure.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    EXPECT_TRUE(testing_support::ReturnsInTime(
        pipe, [&] { EXPECT_THROW(TFileStream(pipe, fmCreate), EFCreateError); }));
    TFileFault fault;
    // Truncating a device is refused with no descriptor (-1) and the NotAFile fault.
    EXPECT_EQ(OpenFileChecked("/dev/null", O_WRONLY | O_TRUNC, fault), -1);
    EXPECT_EQ(fault, TFileFault::NotAFile);
    testing_support::WriteFile(file, "old");
    const int fd = OpenFileChecked(file, O_WRONLY | O_TRUNC, fault);
    ASSERT_GE(fd, 0);
    // The descriptor is handed back in blocking mode and closed on exec, as these two flag checks
    // require.
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "the descriptor blocks again";
    EXPECT_EQ(::fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    ::close(fd);
    // O_TRUNC emptied the regular file: "old" is gone.
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    // An empty regular file has no read fault; a missing one reports Missing.
    EXPECT_EQ(FileReadFault(file), TFileFault::None);
    EXPECT_EQ(FileReadFault(dir.file("none")), TFileFault::Missing);
}
