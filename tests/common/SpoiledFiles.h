#pragma once
// The ways a file of the program's is found spoiled beside it, for the table tests of its
// readers: each case puts its kind of file at a path in place of a good one and names the
// fault a reader that needs the file reports. A reader must end with its message within a
// bound of seconds (ReturnsInTime) and change no file (FolderState).

#include "common/RepoFiles.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

struct TSpoiledFile {
    std::string What;
    // What a reader that needs the whole file reports (a reader of a fixed record at the
    // file's start may see a huge file's first bytes instead, see the tests).
    TFileFault Fault;
    // Puts this kind of file at Path; Good is a good file's bytes.
    std::function<void(const std::string& Path, const std::string& Good)> Make;
};

// The size of the huge file: far beyond any file of the program's, and sparse, so it costs
// no disk.
constexpr std::uintmax_t kHugeFileSize = std::uintmax_t(500) << 20;

// Missing, a folder, a FIFO, empty, cut to half, random bytes, huge and sparse, a loop of links
// and, when the tests do not run as root (who may read anything), mode 000.
inline std::vector<TSpoiledFile> SpoiledFiles() {
    namespace fs = std::filesystem;
    std::vector<TSpoiledFile> cases = {
        {"missing", TFileFault::Missing, [](const std::string&, const std::string&) {}},
        {"a folder", TFileFault::NotAFile,
         [](const std::string& path, const std::string&) { fs::create_directory(path); }},
        {"a FIFO", TFileFault::NotAFile,
         [](const std::string& path, const std::string&) {
             ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0) << path;
         }},
        {"empty", TFileFault::Empty,
         [](const std::string& path, const std::string&) { WriteFile(path, ""); }},
        {"cut to half", TFileFault::Damaged,
         [](const std::string& path, const std::string& good) {
             WriteFile(path, good.substr(0, good.size() / 2));
         }},
        {"random bytes", TFileFault::Damaged,
         [](const std::string& path, const std::string& good) {
             std::string bytes(good.size(), '\0');
             uint32_t x = 12345;
             for (char& c : bytes)
                 c = char((x = x * 1103515245 + 12345) >> 23);
             WriteFile(path, bytes);
         }},
        {"huge and sparse", TFileFault::TooLarge,
         [](const std::string& path, const std::string&) {
             WriteFile(path, "");
             fs::resize_file(path, kHugeFileSize);
         }},
        {"a loop of links", TFileFault::Unreadable,
         [](const std::string& path, const std::string&) {
             fs::create_symlink(path + ".loop", path);
             fs::create_symlink(path, path + ".loop");
         }},
    };
    if (::geteuid() != 0)
        cases.push_back(
            {"mode 000", TFileFault::Denied, [](const std::string& path, const std::string& good) {
                 WriteFile(path, good);
                 fs::permissions(path, fs::perms::none);
             }});
    return cases;
}

// Removes whatever a case put at Path (a FIFO, a folder, links).
inline void RemoveSpoiled(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    std::filesystem::remove(path + ".loop", ec);
}

// Every entry of the folder, down through its folders, with its kind, size, time and, for a
// regular file, its bytes (a huge one's size and time stand for them): two states compare
// equal only when nothing in the folder changed.
inline std::map<std::string, std::string> FolderState(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        std::string s = std::to_string(info.st_mode) + " " + std::to_string(info.st_size) + " " +
                        std::to_string(info.st_mtim.tv_sec) + "." +
                        std::to_string(info.st_mtim.tv_nsec);
        if (S_ISREG(info.st_mode) && info.st_size < (1 << 20) && (info.st_mode & 0444))
            s += " " + ReadFile(entry.path());
        state[entry.path().string()] = s;
    }
    return state;
}

// Runs Read, a call that may open the file at Path. When it has not returned within Bound,
// the FIFO at Path is opened at both ends for a moment, so that an open waiting on it
// returns, and the call counts as blocked: false.
inline bool ReturnsInTime(const std::string& path, const std::function<void()>& read,
                          std::chrono::seconds bound = std::chrono::seconds(10)) {
    std::mutex mutex;
    std::condition_variable done;
    bool returned = false;
    std::atomic<bool> blocked{false};
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (done.wait_for(lock, bound, [&] { return returned; })) return;
        blocked = true;
        while (!returned) {
            lock.unlock();
            const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (fd >= 0) ::close(fd);
            lock.lock();
            done.wait_for(lock, std::chrono::milliseconds(50), [&] { return returned; });
        }
    });
    read();
    {
        std::lock_guard lock(mutex);
        returned = true;
    }
    done.notify_all();
    watchdog.join();
    return !blocked;
}

} // namespace testing_support
