#pragma once
// A disk of its own for the tests of writers: a child process mounts a small file system over
// a folder, in a mount namespace of its own (so that nothing else sees it, and it goes away
// with the child), runs the test's steps there and hands their report back. This is how a full
// disk and a disk mounted read-only are met without touching the machine's own disks.

#include "common/ForkedChild.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace testing_support {

namespace small_disk_detail {

inline bool WriteProcFile(const char* path, const std::string& text) {
    std::FILE* f = std::fopen(path, "w");
    if (!f) return false;
    const bool written = std::fputs(text.c_str(), f) >= 0;
    return std::fclose(f) == 0 && written;
}

// A mount namespace of the calling process's own: directly where it may (the superuser), else
// inside a user namespace of its own where it is the superuser.
inline bool OwnMountNamespace() {
    if (::unshare(CLONE_NEWNS) == 0) return true;
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 &&
           WriteProcFile("/proc/self/setgroups", "deny") &&
           WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

constexpr int kCannotMount = 77;

} // namespace small_disk_detail

// Runs Prepare and then Body in a child process that sees at Folder (an existing, empty folder)
// a file system of Bytes bytes of its own, made read-only between the two when ReadOnly.
// Returns what Body returned, or "child failed" when the child did not end normally within 30
// seconds; nullopt where this system lets no process mount a file system of its own.
inline std::optional<std::string> OnSmallDisk(const std::string& Folder, std::size_t Bytes,
                                              bool ReadOnly, const std::function<void()>& Prepare,
                                              const std::function<std::string()>& Body) {
    namespace d = small_disk_detail;
    TForkedChild child([&](std::string& report) {
        const std::string options = "size=" + std::to_string(Bytes);
        if (!d::OwnMountNamespace() ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", Folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
            return d::kCannotMount;
        Prepare();
        if (ReadOnly &&
            ::mount(nullptr, Folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return d::kCannotMount;
        report = Body();
        return 0;
    });
    const int code = child.Wait();
    if (code == d::kCannotMount) return std::nullopt;
    if (code != 0) return "child failed";
    return child.Report();
}

} // namespace testing_support
