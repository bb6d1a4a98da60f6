#pragma once
// A copy of the test process that runs one step of a test on its own, for the tests of what
// two processes do at once, or of what only a process apart may do (a mount namespace of its
// own, a limit on file sizes). The step runs in the child right after the fork and ends it:
// what it returns is the child's exit code, and the text it leaves in its report reaches the
// parent. A child still running after its bound of seconds is ended by SIGALRM.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

namespace testing_support {

class TForkedChild {
  public:
    explicit TForkedChild(const std::function<int(std::string& Report)>& Step,
                          unsigned Seconds = 30) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            ::alarm(Seconds);
            std::string report;
            const int code = Step(report);
            const bool sent =
                ::write(fds[1], report.data(), report.size()) == ssize_t(report.size());
            ::_exit(sent ? code : 125);
        }
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            return;
        }
        report_ = fds[0];
    }
    ~TForkedChild() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    TForkedChild(const TForkedChild&) = delete;
    TForkedChild& operator=(const TForkedChild&) = delete;

    // Waits for the child's end: its exit code, or -1 when it could not start or was ended by a
    // signal (its bound of seconds passed).
    int Wait() {
        if (pid_ <= 0) return -1;
        if (!waited_) {
            char buffer[4096];
            for (ssize_t n; (n = ::read(report_, buffer, sizeof buffer)) != 0;) {
                if (n > 0)
                    text_.append(buffer, std::size_t(n));
                else if (errno != EINTR)
                    break;
            }
            ::close(report_);
            while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
            }
            waited_ = true;
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    // What the step left in its report; complete once Wait has returned.
    const std::string& Report() const { return text_; }

  private:
    pid_t pid_ = -1;
    int report_ = -1;
    bool waited_ = false;
    int status_ = 0;
    std::string text_;
};

} // namespace testing_support
