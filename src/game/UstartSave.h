#pragma once
// Saved games: the whole game state behind a 200-byte text header, scrambled with a
// one-byte key and compressed in fast mode, with a 64-bit checksum over the state that a
// load compares.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t SaveHeaderSize = 200;
// The body up to the message records; each message adds MesRecSize bytes.
constexpr size_t SaveBodyFixedSize = 91173;
constexpr uint8_t SaveScrambleKey = 0x9C;

// The sum over country a's six science branches.
int64_t ScienceChecksum(uint8_t a);
// The sum over the whole state that a saved game stores and a load compares.
int64_t GameChecksum();

// "save" under the executable's folder, with its trailing delimiter.
std::string SaveFolder();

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

// Writes the current game to the file, replacing it only once the new file is complete.
// A call while a save runs returns at once.
void SaveGame(const std::string& fileName);

// Reads a saved game and checks it; only an accepted game replaces the running one. A
// refusal shows its text and returns false, leaving the running game as it was.
bool LoadGameFile(const std::string& fileName);
// The same for the bytes of a saved-game file.
bool LoadGameBytes(const std::vector<uint8_t>& file);
