#pragma once
// A game played by the computer alone, without any window, for tests and measurements:
// every country is a human seat whose every turn is passed to the computer.

#include <cstdint>
#include <functional>
#include <vector>

struct TComputerGameOptions {
    uint32_t Seed = 1;
    uint8_t MapSize = 100;
    uint8_t GosCount = 20;
    int Years = 120; // settled years at most; the game ends by itself after 119
    uint8_t DiffLevel = 1;
    // Called after each settled year, once its state is checked, with the year's messages
    // still in the message list; may be empty.
    std::function<void()> YearSettled = {};
};

struct TComputerGameResult {
    // GameChecksum after each settled year, in year order.
    std::vector<int64_t> YearChecksums;
    // The game ended by its own end test rather than after Years.
    bool Over = false;
};

// Sets up a new local game of the options and runs it through RunGame, checking the state
// after every phase. The tactic tables must be loaded; messages go to the installed
// GameUi, whose message boxes must not block.
TComputerGameResult RunComputerGame(const TComputerGameOptions& options);
