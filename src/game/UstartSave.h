#pragma once
// Saved games: the whole game state behind a 200-byte text header, scrambled with a
// one-byte key and compressed in fast mode, with a 64-bit checksum over the state that a
// load compares.

#include "game/Ustart.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

constexpr size_t SaveHeaderSize = 200;
// The body up to the message records; each message adds MesRecSize bytes.
constexpr size_t SaveBodyFixedSize = 91173;
constexpr uint8_t SaveScrambleKey = 0x9C;
// Where the body keeps GameChecksum (i64).
constexpr size_t SaveChecksumOffset = 91161;

// A save holds the messages of one year at most: the most a year can make is two battles of
// twenty rounds for every commander slot of the countries, each report line going to both
// sides (10 lines to open a battle, 10 a round, 5 to end it), then every commander's death,
// rest and the experience of both sides of every battle, and every country's economy
// (12 lines). A count above it does not come from a game.
constexpr size_t MaxYearBattles = 2 * (TavrionSlots - 1);
constexpr size_t MaxSaveMessages =
    MaxYearBattles * 2 * (10 + 20 * 10 + 5) + 2 * TavrionSlots + 2 * MaxYearBattles + MaxGos * 12;
constexpr size_t MaxSaveBodySize = SaveBodyFixedSize + MaxSaveMessages * MesRecSize;
// The largest file SaveGame writes: the compressed stream's 8-byte head, then every block of
// 32,768 bytes stored as it is behind its 2-byte length and 1-byte flag (one more, empty
// block when the body fills its last block).
constexpr size_t MaxSaveFileSize =
    SaveHeaderSize + 8 + MaxSaveBodySize + 3 * (MaxSaveBodySize / 32768 + 1);

// Everything a loaded game or a state received from a network peer replaces, taken when
// constructed, so that a refused one can put the running game back whole with Restore.
class TSavedState {
  public:
    TSavedState();
    void Restore() const;

  private:
    TIndexArray<TGosRec, 1, MaxGos> Gos;
    TIndexArray<TTavrionRec, 1, TavrionSlots> Tavrion;
    TIndexArray<TIndexArray<TStatRec, 1, MaxYears>, 1, MaxGos> Stat;
    std::optional<TSquares> Map;
    std::string Log;
    TGUID Guid;
    uint8_t InLeague, InPlay, Count, Humans, Resume, Size, Year, Diff;
    uint16_t Saves;
    float CostStep;
    std::vector<TMesRec> Messages;
};

// The sum over country a's six science branches.
int64_t ScienceChecksum(uint8_t a);
// The sum over the whole state that a saved game stores and a load compares.
int64_t GameChecksum();

// "save" under the executable's folder, with its trailing delimiter.
std::string SaveFolder();
// The file types of the dialogs that open and save games: text 1174 as it stands (its "|"
// separate the descriptions from the masks), "*.tav|*.tav" when the language has none.
std::string SavedGameFilter();

// The text header of a save of the current game: five lines, each ended by LF CR, filled
// with CR bytes to 200 bytes.
std::string SaveHeader();

// The body of the current game before scrambling. Raises SaveCount and, outside a local game,
// clears CurrentPlayer, as a save does.
std::vector<uint8_t> EncodeSaveBody();

// The file's bytes: the header, then the body scrambled and compressed in fast mode.
std::vector<uint8_t> PackSave(const std::string& header, std::vector<uint8_t> body);
// The body of a file's bytes; a file that does not decompress raises an Exception.
std::vector<uint8_t> UnpackSave(const std::vector<uint8_t>& file);

// The checksum the state of a body sums to, as a load computes it to compare with the stored
// one; nullopt when the body does not decode. The running game is left as it was.
std::optional<int64_t> SaveBodyChecksum(std::span<const uint8_t> body);

// Writes the current game to the file, replacing an old file of that name only by the
// complete new one (WriteFileChecked, Files.h). A failure raises EWriteError whose message,
// for the player, is text 3416 and what is wrong (FileFaultText), and leaves the old file as
// it was. A call while a save runs returns at once.
void SaveGame(const std::string& fileName);

// Reads a saved game and checks it; only an accepted game replaces the running one. Anything
// but a regular file of at most MaxSaveFileSize bytes is refused before it is read
// (OpenFileChecked, Files.h: text 3414 and what is wrong with the file). A refusal shows its
// text and returns false, leaving the running game as it was.
bool LoadGameFile(const std::string& fileName);
// The same for the bytes of a saved-game file of that name. Beyond the checksum and the kind
// of game, the state read must pass the state check without a finding and keep every record
// within its ranges (UnsoundLoadedState), and hold at most MaxSaveMessages messages. A file
// that fails there is told by its look: an empty file as such, a header of another version as
// an older game (text 3220), this version's header or a compressed stream after 200 bytes as
// a damaged game (3413), anything else as no saved game (3412).
bool LoadGameBytes(const std::vector<uint8_t>& file, const std::string& fileName);
