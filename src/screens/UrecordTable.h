#pragma once
// The hall of fame: the seven best results of games one human played against the computer,
// and the result of the last such game, kept in the file "dim.rec" of the current folder.
//
// The file is one 384-byte record of eight 48-byte entries, little-endian: the ruler's name
// (a length byte and up to 13 characters), 2 bytes padding, then as i32 at 16 the score, 20
// the countries of the game, 24 the countries the player destroyed, 28 the year the game
// ended, 32 the sum of the six science levels, 36 the saves (0 unless expert), the
// difficulty as u8 at 40, 3 bytes padding, and the check code as i32 at 44 (0 unless an
// expert game was won). Entries 1 to 7 are the ranking, highest score first; entry 8 is the
// last game. The file is read as untrusted: its first 384 bytes are read (a longer file's
// rest is left alone), and a shorter file or a table with an entry the game cannot have
// written (HallEntryPossible) is refused. It is replaced through a temporary file, so a
// failed write leaves the old one.
//
// TRecordTable shows the table. Its operations are hidden buttons that the window and the
// game loop click: SpeedButton2 writes the table, SpeedButton3 reads it (a missing file is
// made with the default table first), SpeedButton5 shows it, SpeedButton6 enters the game
// that just ended and SpeedButton8 makes the default table. A file that cannot be read is
// reported (text 3411 and what is wrong with it) and leaves the table and the file as they
// were; a failed write shows text 3223 and what is wrong.

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Form.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class TButton;
class TKitLabel;
class TKitSpeedButton;
class TLabel;
class TPanel;

struct THallEntry {
    std::string Name; // at most 13 characters
    int32_t Score = 0;
    int32_t Countries = 0;
    int32_t Destroyed = 0;
    int32_t Year = 0;
    int32_t Science = 0;
    int32_t Saves = 0;
    uint8_t Difficulty = 0;
    int32_t Code = 0;
    bool operator==(const THallEntry&) const = default;
};

constexpr int HallEntries = 8;
constexpr size_t HallEntrySize = 48;
constexpr size_t HallTableSize = HallEntries * HallEntrySize;
// Entries 1 .. 8 at indexes 0 .. 7.
using THallTable = std::array<THallEntry, HallEntries>;

inline constexpr char HallFileName[] = "dim.rec";

// The table in memory.
extern THallTable HallTable;

void EncodeHallTable(const THallTable& Table, std::span<uint8_t, HallTableSize> Bytes);
// False, with Table untouched, unless Bytes holds exactly one table whose every entry is
// possible (a name length above 13 is not).
bool DecodeHallTable(std::span<const uint8_t> Bytes, THallTable& Table);
// Whether the game can have written the entry: a name of at most 13 characters none of which
// is a control character; no number below zero; 2 to 20 countries (0 in an entry of no game)
// of which fewer were destroyed; a year up to 120; a difficulty of 0 to 2, a training game
// scoring 0; saves that the save counter holds, and only in an expert game; a check code the
// digit sum can reach (MaxHallCheckCode), and only in an expert game.
bool HallEntryPossible(const THallEntry& Entry);

// Names from language texts 1180 .. 1187, every entry of difficulty 2, scores by the score
// rule (0 for a year below 1).
THallTable DefaultHallTable();

// The check code of an expert game's entry: the mix m = Destroyed + Science + Saves + Year +
// Year x (Score - Science - 3 Destroyed - Countries + 3 Saves) in unsigned 32-bit arithmetic,
// then for each decimal digit d of m at position k (from 1): 66k + d^2, summed.
int32_t HallCheckCode(int32_t Score, int32_t Science, int32_t Destroyed, int32_t Countries,
                      int32_t Saves, int32_t Year);
// The largest check code: ten digits of 9.
constexpr int32_t MaxHallCheckCode = 66 * (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10) + 10 * 81;

// Entry 8 of the game that just ended, for the highest-numbered country with a human owner;
// false when there is none. As the game's own records say: YearIndex below 1 becomes 1, and
// SaveCount becomes 0 unless the game was expert. A lost game scores 0, a training game too;
// only a won expert game has a check code.
bool FinishedGameEntry(THallEntry& Entry);
// Entry 8 enters the ranking when its score is above entry 7's and rises over every entry
// with an equal or lower score.
void RankLastGame(THallTable& Table);

// The table of the file's first 384 bytes into Table; raises EFileError naming the file and
// the fault when it cannot be opened (OpenFileChecked, Files.h) or read, is shorter (Empty
// or Damaged) or holds an impossible entry (Damaged). Table is then untouched.
void LoadHallFile(const std::string& FileName, THallTable& Table);
// Writes the table through a temporary file renamed over the old one; the fault on failure
// (WriteFaultOf, aFileFaults.h), the old file then left as it was, else TFileFault::None.
TFileFault SaveHallFile(const std::string& FileName, const THallTable& Table);

// The texts of an entry's row: name, score, countries, destroyed, year, science, saves and
// check code; a number 0 shows as "-", and the saves only for an expert entry.
std::array<std::string, 8> HallRowTexts(const THallEntry& Entry);

class TRecordTable : public TForm {
  public:
    explicit TRecordTable(TComponent* AOwner);

    TKitLabel* KitLabel1 = nullptr; // the title
    TLabel* Label75 = nullptr;      // "your last game"
    // The rows of entries 1 .. 7 and entry 8.
    TPanel* Panel1 = nullptr;
    TPanel* Panel2 = nullptr;
    TPanel* Panel3 = nullptr;
    TPanel* Panel4 = nullptr;
    TPanel* Panel5 = nullptr;
    TPanel* Panel6 = nullptr;
    TPanel* Panel7 = nullptr;
    TPanel* Panel9 = nullptr;
    // The row of each entry: name, score, countries, destroyed, year, science, saves, code.
    std::array<std::array<TLabel*, 8>, HallEntries> Cells{};

    TKitSpeedButton* SpeedButton1 = nullptr;    // close
    TKitSpeedButton* SpeedButton4 = nullptr;    // clear the table
    TKitSpeedButton* KitSpeedButton1 = nullptr; // how to enter the hall
    TKitSpeedButton* KitSpeedButton2 = nullptr; // the hall's web page
    TButton* SpeedButton2 = nullptr;            // write
    TButton* SpeedButton3 = nullptr;            // read
    TButton* SpeedButton5 = nullptr;            // show
    TButton* SpeedButton6 = nullptr;            // enter the finished game
    TButton* SpeedButton8 = nullptr;            // default table

  private:
    void FormShow();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton8Click();
    void SpeedButton4Click();
    void KitSpeedButton1Click();
    void KitSpeedButton2Click();
    // Reads the table; false (reported) when the file cannot be read.
    bool ReadTable();
};

extern TRecordTable* RecordTable;

// Captions from the language (the 640 x 480 rule, the interface font).
void LocalizeRecordTable(TRecordTable& Form);
// Glyphs 13, 31 and 32 of the icon strip.
void LoadRecordTableGlyphs(TRecordTable& Form);
