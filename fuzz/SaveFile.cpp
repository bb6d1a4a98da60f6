// A saved-game file of untrusted bytes, read from the disk as the title menu's load reads it.
// A refused file leaves the running game as it was; an accepted game, saved again and read
// back, gives the same state.

#include "GameState.h"
#include "ScratchFolder.h"

#include "game/Ustart.h"
#include "game/UstartSave.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = ScratchFile("save.tav", data, size);
    const std::string again = ScratchFolder() + "/save-again.tav";
    GameMode = 3;
    LeagueGame = 0;
    const std::vector<uint8_t> before = LiveState();
    if (!LoadGameFile(file)) {
        if (LiveState() != before) std::abort();
        return 0;
    }
    CurrentPlayer = ResumePlayer; // the turn the game resumes with
    SaveGame(again);
    const std::vector<uint8_t> saved = LiveState();
    if (!LoadGameFile(again) || LiveState() != saved) std::abort();
    return 0;
}
