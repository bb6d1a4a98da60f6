/*
 * Turns SIGTERM and SIGINT into a terminate request on the application, backed by a one-second
 * alarm whose handler ends the process with _exit, using the first signal's number for the exit
 * code.
 */
#include "app/EndSignals.h"

#include "platform/ui/Application.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {

// The first signal that asked for the end, 0 before one did.
std::atomic<int> endSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void EndNow(int Signal) {
    _exit(128 + Signal);
}

void OnDeadline(int) {
    static const char text[] = "tavrion: still running a second after the signal to end; "
                               "ending at once\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text, sizeof text - 1);
    EndNow(endSignal.load());
}

void OnEndSignal(int Signal) {
    // The exchange records the first signal, so only that one arms the alarm; a second signal
    // finds it nonzero and ends the process at once.
    if (endSignal.exchange(Signal) != 0) EndNow(Signal);
    alarm(1);
    Application->RequestTerminate();
}

void Handle(int Signal, void (*Handler)(int)) {
    struct sigaction action {};
    action.sa_handler = Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(Signal, &action, nullptr);
}

} // namespace

void InstallEndSignals() {
    Handle(SIGALRM, OnDeadline);
    for (int signal : {SIGTERM, SIGINT}) {
        struct sigaction current {};
        // A signal the process inherited as ignored keeps that disposition.
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        Handle(signal, OnEndSignal);
    }
}
