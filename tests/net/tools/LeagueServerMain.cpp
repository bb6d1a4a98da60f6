// The tests' league server as a program of its own, for playing the league windows by hand
// against it:
//
//   net_league_server [--seconds S] [--player NAME:PASSWORD:RATING ...]
//
// It serves on a free loopback port, prints its address on the first line (the address to
// put in the preferences' league list), prints each command it decodes, and ends after S
// seconds (default 600, at most 3600).

#include "net/LeagueServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    testing_support::LeagueServer server;
    long seconds = 600;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--seconds") {
            seconds = std::clamp(std::strtol(value.c_str(), nullptr, 10), 1L, 3600L);
        } else if (option == "--player") {
            const size_t a = value.find(':');
            const size_t b = value.find(':', a == std::string::npos ? a : a + 1);
            if (a == std::string::npos || b == std::string::npos) continue;
            server.AddPlayer(value.substr(0, a), value.substr(a + 1, b - a - 1),
                             std::strtod(value.c_str() + b + 1, nullptr));
        }
    }
    std::printf("%s\n", server.Url().c_str());
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    size_t shown = 0;
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto commands = server.Commands();
        for (; shown < commands.size(); ++shown)
            std::printf("%s\n", commands[shown].c_str());
        std::fflush(stdout);
    }
    return 0;
}
