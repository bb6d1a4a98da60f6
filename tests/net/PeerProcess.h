#pragma once
// A child process of a test (or of a benchmark), its standard output and error collected;
// killed when the test lets go of it before it has ended. It starts in the test's current
// folder, or in the folder given.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace net_test {

class TPeer {
  public:
    explicit TPeer(std::vector<std::string> args, const std::string& folder = {}) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        // The signals that end a program do so in the child, also where the test runs with
        // them ignored (a background job ignores SIGINT).
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t ending;
        sigemptyset(&ending);
        sigaddset(&ending, SIGINT);
        sigaddset(&ending, SIGTERM);
        posix_spawnattr_setsigdefault(&attributes, &ending);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        fd_ = out[0];
        fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~TPeer() {
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }

    // Reads what it writes until it ends; false when it has not ended by the deadline.
    bool Finish(std::chrono::steady_clock::time_point deadline) {
        char buf[4096];
        while (status_ < 0 && pid_ > 0) {
            ssize_t n;
            while ((n = read(fd_, buf, sizeof buf)) > 0)
                Output.append(buf, size_t(n));
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
                while ((n = read(fd_, buf, sizeof buf)) > 0)
                    Output.append(buf, size_t(n));
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) return false;
            pollfd p{fd_, POLLIN, 0};
            poll(&p, 1, 20);
        }
        return status_ >= 0;
    }
    // The exit code; 128 for a process that a signal ended.
    int Status() const { return status_; }
    pid_t Pid() const { return pid_; }

    std::string Output;

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
    int status_ = -1;
};

} // namespace net_test
