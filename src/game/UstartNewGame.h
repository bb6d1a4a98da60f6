#pragma once
// Setting up a new game (map, countries, commanders, seats of the players) and the tactic
// data file that the battles and the computer players draw on. The new-game window and
// the network lobby call these; nothing here shows a window.

#include "game/Ustart.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// --- Tactic data file ---

constexpr int MaxTactics = 10;
constexpr size_t TacticFileSize = 38104;
constexpr size_t TroopNameLength = 10;
constexpr size_t TacticNameLength = 40;
constexpr size_t TacticTextLength = 255;

struct TTacticRec {
    std::string Name;
    uint8_t MinSkill = 0;      // least Skill of the commander
    uint8_t MinMorale = 0;     // least Morale of the commander
    uint8_t MinArmyMorale = 0; // least morale of the country's army
    bool operator==(const TTacticRec&) const = default;
};

// Battle coefficients of own tactic t against the opponent's last tactic u for troop type
// k: [0] strength, [1] morale gain of the acting side, [2] morale damage to the other.
using TTacticCoef =
    TIndexArray<TIndexArray<TIndexArray<std::array<double, 3>, 1, MaxTroopTypes>, 1, MaxTactics>, 1,
                MaxTactics>;

extern TTacticCoef TacticCoef;
extern uint8_t TacticCount;    // 1..10
extern uint8_t TroopTypeCount; // 1..5
extern TIndexArray<std::string, 1, MaxTroopTypes> TroopNames;
extern TIndexArray<TTacticRec, 1, MaxTactics> Tactics;
// TacticTexts[t][u]: what own tactic t does after the opponent's tactic u; the part before
// the first CR and the part after it go out as two lines.
extern TIndexArray<TIndexArray<std::string, 1, MaxTactics>, 1, MaxTactics> TacticTexts;

// The whole content of a tactic data file.
struct TTacticData {
    TTacticCoef Coef;
    uint8_t TacticCount = 0;
    uint8_t TroopTypeCount = 0;
    TIndexArray<std::string, 1, MaxTroopTypes> TroopNames;
    TIndexArray<TTacticRec, 1, MaxTactics> Tactics;
    TIndexArray<TIndexArray<std::string, 1, MaxTactics>, 1, MaxTactics> Texts;
};

// Writes the file's 38,104 bytes; texts longer than their field are cut.
std::vector<uint8_t> EncodeTacticData(const TTacticData& data);
// Reads the first 38,104 bytes. Refuses (false) fewer bytes, a tactic count outside 1..10,
// a troop type count outside 1..5, a name longer than its field and a coefficient that is
// not a finite number or whose size exceeds what a battle round's 64-bit sums can hold
// (about 8.6e8).
bool DecodeTacticData(std::span<const uint8_t> bytes, TTacticData& data);

// Fills the tactic tables from the file: its first 38,104 bytes, opened by OpenFileChecked
// (Files.h). On any failure it sets DimDatFailed, keeps the message in DimDatMessage, shows
// it and leaves the tables as they were: text 3107 and, on the next line, what is wrong with
// the file, naming it (missing, not a file, no permission, empty, shorter than the record or
// holding values DecodeTacticData refuses). Then the language's names and texts replace the
// file's (texts 7050 + k, 7100 + t, 7200 + 10(u-1) + t, empty when missing) when a language
// file is open. An empty name (the language section has no key "dim.dat") fails the same
// way, but its message (text 3415) says that the INI file names no tactic data file, naming
// the INI file and the section, instead of calling the data file damaged.
void LoadTacticData(const std::string& fileName);
extern std::string DimDatMessage;
// False, after showing DimDatMessage again, while the tables are not loaded: every way into
// a game (new, loaded, network and league games) asks this first.
bool TacticDataReady();

// --- New game ---

struct TNewGameOptions {
    uint8_t GosCount = 20; // 2..20
    uint8_t MapSize = 100; // 50..100
    // Network lobby: try maps until every territory has MinNeighbours neighbours.
    bool Balanced = false;
    int Tries = 10;
    int MinNeighbours = 3;
};

struct TMapResult {
    bool Success = false; // a balanced map was found
    int Try = 0;          // the try that gave it
};

// The largest map, the only one of expert games: the new-game window fixes its map size
// there while expert is chosen, and NewGame takes it in a local expert game whatever the
// options say.
constexpr uint8_t ExpertMapSize = 100;

// DiffLevel := the difficulty of a radio-group item index (outside 0..2 counts as 0);
// MesText := the level's name for the window's label.
void SetDiffLevel(int itemIndex);

// A fresh game of the options: GUID, settings, map, countries with their start values,
// every commander slot, an empty message list and game log, year 1. A local game at the
// expert level (GameMode 3, DiffLevel 2) is played on an ExpertMapSize map. No country is alive
// yet; the seats are taken afterwards. onMapTry runs after each balanced try has been
// generated (the lobby shows its preview).
TMapResult NewGame(const TNewGameOptions& options, const std::function<void()>& onMapTry = {});

// Re-initialises commander slot z (taking him off the front he held).
void NewTavrion(int z);

// Which seats 1..GosCount are human: the first `humans` seats for one human or none,
// otherwise drawn at random. Entry 0 is unused.
std::vector<bool> DrawHumanSeats(uint8_t humans);

// Hands every seat its country in seat order. chooseCountry(p) lets human p pick a
// country (setting its owner, alive flag and ruler name) and returns false when he
// cancels, which leaves the remaining seats empty; each computer seat takes a random
// country not yet alive. Sets HumanPlayers (at most GosCount) and clears SaveCount.
// Returns false after a cancel.
bool TakeSeats(uint8_t humans, const std::function<bool(uint8_t player)>& chooseCountry);

// Starts a local game once the seats are taken: borders and fronts from the map
// (CheckFronts), every human to play from the first (ResumePlayer := 1), then the year loop
// (RunGame) until the game ends or a human leaves it.
void PlaySeatedGame();
