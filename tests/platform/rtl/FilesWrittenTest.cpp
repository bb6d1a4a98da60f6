// The one rule for writing a file: the old file is replaced only by the whole new one, nothing
// another process holds is touched, and a failure, wherever it happens, keeps the old file
// and says why.

#include "platform/rtl/Files.h"

#include "common/ForkedChild.h"
#include "common/RepoFiles.h"
#include "common/SmallDisk.h"
#include "common/SpoiledFiles.h"
#include "common/TempDir.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// The file's bytes, read without the test framework (a forked child has none), "<none>" when
// it cannot be read.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<none>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The n-th name the writer tries for its temporary file of Path in this process.
std::string TemporaryName(const std::string& path, int n) {
    return path + "." + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp";
}

TEST(FilesWritten, AWriteReplacesTheFileWholeAndLeavesNothingElse) {
    TempDir dir;
    const std::string path = dir.file("game.tav");
    TFileFault fault = TFileFault::Damaged;
    ASSERT_TRUE(WriteFileChecked(path, std::string_view("first"), fault));
    EXPECT_EQ(fault, TFileFault::None);
    EXPECT_EQ(Contents(path), "first");
    // The old file's permissions stay with the name.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::vector<uint8_t> bytes{'s', 'e', 'c', 0, 'd'};
    ASSERT_TRUE(WriteFileChecked(path, bytes, fault));
    EXPECT_EQ(Contents(path), std::string("sec\0d", 5));
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A name typed in another case is the file that stands there.
    ASSERT_TRUE(WriteFileChecked(dir.file("GAME.TAV"), std::string_view(""), fault));
    EXPECT_EQ(Contents(path), "");
    // A link at the name is replaced, never written through.
    const std::string target = dir.file("target");
    WriteFile(target, "keep");
    fs::create_symlink(target, dir.file("link.tav"));
    ASSERT_TRUE(WriteFileChecked(dir.file("link.tav"), std::string_view("new"), fault));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.file("link.tav"))));
    EXPECT_EQ(Contents(target), "keep");
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"game.tav", "link.tav", "target"}));
    // The runtime's own writers go the same way.
    TStringList lines;
    lines.Add("a");
    lines.SaveToFile(path);
    EXPECT_EQ(Contents(path), "a\r\n");
    EXPECT_THROW(lines.SaveToFile(dir.file("none/x.txt")), EFCreateError);
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"game.tav", "link.tav", "target"}));
}

// The name a writer with a fixed temporary name would take, held by another process that
// writes into it all the while, and the writer's own names taken by what a process of the
// same id left behind (a file, a pipe, a folder, a link): none of them is opened or changed,
// and the write goes through under the next free name.
TEST(FilesWritten, NamesThatOthersHoldAreLeftAlone) {
    TempDir dir;
    const std::string path = dir.file("dim.rec"), fixed = path + ".tmp";
    WriteFile(path, "old");
    const std::string victim = dir.file("victim");
    WriteFile(victim, "victim");
    WriteFile(TemporaryName(path, 0), "left behind");
    ASSERT_EQ(::mkfifo(TemporaryName(path, 1).c_str(), 0666), 0);
    fs::create_directory(TemporaryName(path, 2));
    fs::create_symlink(victim, TemporaryName(path, 3));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    TForkedChild other([&](std::string&) {
        std::ofstream out(fixed, std::ios::binary);
        const char go = 1;
        if (::write(ready[1], &go, 1) != 1) return 1;
        for (int i = 0; i < 2000 && out; ++i)
            out << "other" << std::flush;
        return out ? 0 : 1;
    });
    char go = 0;
    ASSERT_EQ(::read(ready[0], &go, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    auto before = FolderState(dir.path());
    const auto write = [&] {
        for (int i = 0; i < 20; ++i) {
            TFileFault fault;
            EXPECT_TRUE(WriteFileChecked(path, std::string(1000, char('a' + i)), fault));
        }
    };
    EXPECT_TRUE(ReturnsInTime(TemporaryName(path, 1), write));
    EXPECT_EQ(other.Wait(), 0);
    EXPECT_EQ(Contents(path), std::string(1000, 'a' + 19));
    EXPECT_EQ(Contents(fixed), [] {
        std::string all;
        for (int i = 0; i < 2000; ++i)
            all += "other";
        return all;
    }());
    EXPECT_EQ(Contents(victim), "victim");
    auto after = FolderState(dir.path());
    for (auto* state : {&before, &after}) {
        state->erase(path);
        state->erase(fixed);
    }
    EXPECT_EQ(after, before);
}

// Every way a write fails: the old file stays whole, nothing is left beside it, and the fault
// says why.
TEST(FilesWritten, AFailureKeepsTheOldFileWholeAndSaysWhy) {
    const std::string old(3000, 'o'), bigger(200000, 'n');
    struct Case {
        const char* what;
        TFileFault fault;
    };
    TempDir dir;
    const std::string path = dir.file("save.tav");
    const auto check = [&](const Case& c, const std::function<bool(TFileFault&)>& write) {
        WriteFile(path, old);
        TFileFault fault = TFileFault::None;
        EXPECT_FALSE(write(fault)) << c.what;
        EXPECT_EQ(fault, c.fault) << c.what;
        EXPECT_EQ(Contents(path), old) << c.what;
        EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"save.tav"}) << c.what;
    };
    check({"a missing folder", TFileFault::Missing}, [&](TFileFault& fault) {
        return WriteFileChecked(dir.file("none/save.tav"), std::string_view(bigger), fault);
    });
    check({"no name", TFileFault::Missing},
          [&](TFileFault& fault) { return WriteFileChecked("", std::string_view(bigger), fault); });
    // A failure in the middle: the system refuses the file's growth halfway (a limit on file
    // sizes, which the process is told by a signal that it ignores here).
    check({"a failure in the middle", TFileFault::TooLarge}, [&](TFileFault& fault) {
        TForkedChild child([&](std::string& report) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{bigger.size() / 2, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            TFileFault told;
            const bool written = WriteFileChecked(path, std::string_view(bigger), told);
            report = std::to_string(int(told));
            return written ? 1 : 0;
        });
        EXPECT_EQ(child.Wait(), 0);
        fault = TFileFault(std::stoi(child.Report()));
        return false;
    });
    // A folder in the file's place.
    {
        const std::string folder = dir.file("folder");
        fs::create_directory(folder);
        TFileFault fault;
        EXPECT_FALSE(WriteFileChecked(folder, std::string_view("x"), fault));
        EXPECT_EQ(fault, TFileFault::NotAFile);
        EXPECT_TRUE(fs::is_directory(folder));
        fs::remove(folder);
    }
    // A folder that may not be written (the superuser writes anywhere).
    if (::geteuid() != 0) {
        check({"a folder that may not be written", TFileFault::Denied}, [&](TFileFault& fault) {
            fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
            const bool written = WriteFileChecked(path, std::string_view(bigger), fault);
            fs::permissions(dir.path(), fs::perms::owner_all);
            return written;
        });
    }

    // A full disk and a disk mounted read-only, each a small file system of its own.
    const fs::path disk = dir.path() / "disk";
    fs::create_directory(disk);
    const std::string onDisk = (disk / "save.tav").string();
    for (const auto& [readOnly, expected] :
         {std::pair{false, TFileFault::NotWritten}, std::pair{true, TFileFault::ReadOnly}}) {
        const auto report = OnSmallDisk(
            disk.string(), 64 * 1024, readOnly, [&] { WriteFile(onDisk, old); },
            [&] {
                TFileFault fault;
                const bool written = WriteFileChecked(onDisk, std::string_view(bigger), fault);
                std::string entries;
                for (const auto& e : fs::directory_iterator(disk))
                    entries += e.path().filename().string() + " ";
                return std::to_string(written) + " " + FileFaultName(fault) + " " +
                       std::to_string(Contents(onDisk) == old) + " " + entries;
            });
        if (!report) {
            std::cout << "this system mounts no file system for a test: disks not tried\n";
            break;
        }
        EXPECT_EQ(*report, std::string("0 ") + FileFaultName(expected) + " 1 save.tav ")
            << (readOnly ? "read-only" : "full");
    }
}

// Two processes writing the same file over and over: each write succeeds, and whoever reads
// the file meanwhile finds one of them whole, never a mixture or a part.
TEST(FilesWritten, TwoProcessesWritingOneFileAtOnceLoseNothing) {
    TempDir dir;
    const std::string path = dir.file("tavrion.INI");
    const std::string a(100000, 'a'), b(70000, 'b');
    WriteFile(path, a);
    std::vector<std::unique_ptr<TForkedChild>> writers;
    for (const std::string* bytes : {&a, &b})
        writers.push_back(std::make_unique<TForkedChild>([&path, bytes](std::string& report) {
            for (int i = 0; i < 200; ++i) {
                TFileFault fault;
                if (!WriteFileChecked(path, std::string_view(*bytes), fault)) {
                    report = FileFaultName(fault);
                    return 1;
                }
            }
            return 0;
        }));
    int reads = 0, mixed = 0;
    for (; reads < 300; ++reads) {
        const std::string seen = Contents(path);
        if (seen != a && seen != b) ++mixed;
    }
    for (auto& w : writers)
        EXPECT_EQ(w->Wait(), 0) << w->Report();
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
    const std::string last = Contents(path);
    EXPECT_TRUE(last == a || last == b);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"tavrion.INI"});
}

} // namespace
