/*
 * Opens http and https addresses in the user's browser by spawning xdg-open. IsWebAddress filters
 * each address first. While the hook is non-empty it receives the address in place of Launch. The
 * child is started without a shell, and a detached thread reaps it.
 */
#include "platform/media/WebPage.h"

#include "platform/rtl/Text1251.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace {

// Shared by OpenWebPage and SetWebPageHook. An empty function means addresses go to Launch.
std::function<bool(const std::string&)> hook;

bool IsWebAddress(const std::string& Url) {
    const std::string lower = AnsiLowerCase(Url);
    size_t host;
    if (lower.rfind("http://", 0) == 0)
        host = 7;
    else if (lower.rfind("https://", 0) == 0)
        host = 8;
    else
        return false;
    if (Url.size() > 2048 || host == Url.size() || Url.find_first_of("/?#", host) == host)
        return false;
    // Blanks and control characters are refused. Bytes of 0x80 and above pass, and Launch converts
    // them to UTF-8.
    for (unsigned char c : Url)
        if (c <= ' ' || c == 0x7F) return false;
    return true;
}

bool Launch(const std::string& Url) {
    const std::string utf8 = Cp1251ToUtf8(Url);
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(utf8.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The browser it starts gets none of the game's files and sockets.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid;
    const int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    // It may run as long as the browser does; reaped when it ends, without waiting here.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

} // namespace

bool OpenWebPage(const std::string& Url) {
    if (!IsWebAddress(Url)) return false;
    return hook ? hook(Url) : Launch(Url);
}

void SetWebPageHook(std::function<bool(const std::string& Url)> Hook) {
    hook = std::move(Hook);
}
