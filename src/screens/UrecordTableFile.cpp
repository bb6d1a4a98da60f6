// The hall-of-fame table: its file, the default table, the entry of a finished game, the
// ranking and the check code.

#include "screens/UrecordTable.h"

#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartYear.h"
#include "platform/gfx/Graphic.h"
#include "platform/rtl/Bytes.h"
#include "platform/rtl/Files.h"
#include "support/aFileFaults.h"

#include <algorithm>
#include <vector>

// Shared by the window and the file functions. It holds default-constructed entries until a read
// or DefaultHallTable fills it.
THallTable HallTable;

namespace {

// Byte offsets within one 48-byte entry. The name is a length byte at 0 followed by its characters
// from 1.
constexpr size_t OffName = 0;
constexpr size_t OffScore = 16;
constexpr size_t OffCountries = 20;
constexpr size_t OffDestroyed = 24;
constexpr size_t OffYear = 28;
constexpr size_t OffScience = 32;
constexpr size_t OffSaves = 36;
constexpr size_t OffDifficulty = 40;
constexpr size_t OffCode = 44;
// The name's length byte and characters must end before the score; the code's 4 bytes close the
// entry; 8 entries of 48 bytes make 384.
static_assert(OffName + 1 + NameLength <= OffScore);
static_assert(OffCode + 4 == HallEntrySize);
static_assert(HallTableSize == 384);

// Keeps names to NameLength characters, so the encoded name stays in its field and its length byte
// passes DecodeHallTable's check.
std::string CutName(const std::string& Name) {
    return Name.substr(0, NameLength);
}

struct TDefaultEntry {
    int32_t Countries, Destroyed, Year, Science, Saves;
};
// Countries, destroyed, year, science and saves for entries 1 .. 8. Entry 8 is all zero, so its
// score is 0 and its row shows "-".
constexpr TDefaultEntry DefaultEntries[HallEntries] = {
    {20, 14, 80, 150, 0}, {20, 11, 70, 130, 0}, {18, 9, 60, 90, 0},   {20, 13, 110, 290, 0},
    {15, 8, 80, 130, 1},  {15, 4, 105, 230, 2}, {10, 3, 115, 260, 3}, {0, 0, 0, 0, 0},
};

std::string Number(int32_t Value) {
    return Value == 0 ? "-" : std::to_string(Value);
}

} // namespace

void EncodeHallTable(const THallTable& Table, std::span<uint8_t, HallTableSize> Bytes) {
    // Zeroing first makes the padding and unused name bytes 0, so the bytes depend only on the
    // table.
    std::fill(Bytes.begin(), Bytes.end(), uint8_t(0));
    for (int i = 0; i < HallEntries; ++i) {
        const std::span<uint8_t> e = Bytes.subspan(size_t(i) * HallEntrySize, HallEntrySize);
        const THallEntry& h = Table[size_t(i)];
        const std::string name = CutName(h.Name);
        PutU8(e, OffName, uint8_t(name.size()));
        std::copy(name.begin(), name.end(), e.begin() + OffName + 1);
        PutI32(e, OffScore, h.Score);
        PutI32(e, OffCountries, h.Countries);
        PutI32(e, OffDestroyed, h.Destroyed);
        PutI32(e, OffYear, h.Year);
        PutI32(e, OffScience, h.Science);
        PutI32(e, OffSaves, h.Saves);
        PutU8(e, OffDifficulty, h.Difficulty);
        PutI32(e, OffCode, h.Code);
    }
}

// Casting to uint8_t catches codes 0 .. 31 whatever the sign of char; bytes from 0x80 up pass.
bool HallEntryPossible(const THallEntry& Entry) {
    const THallEntry& h = Entry;
    for (const char c : h.Name)
        if (uint8_t(c) < 0x20 || c == 0x7F) return false;
    // Destroyed must be below max(Countries, 1): with 20 countries that is 0 .. 19, and with 0
    // countries only 0.
    const bool countriesFit = h.Countries == 0 || (h.Countries >= 2 && h.Countries <= MaxGos);
    return h.Name.size() <= NameLength && h.Score >= 0 && countriesFit && h.Destroyed >= 0 &&
           h.Destroyed < std::max(h.Countries, 1) && h.Year >= 0 && h.Year <= MaxYears &&
           h.Science >= 0 && h.Difficulty <= 2 && (h.Difficulty != 0 || h.Score == 0) &&
           h.Saves >= 0 && h.Saves <= UINT16_MAX && (h.Difficulty == 2 || h.Saves == 0) &&
           h.Code >= 0 && h.Code <= MaxHallCheckCode && (h.Difficulty == 2 || h.Code == 0);
}

// Decodes into a local table and assigns it only after every entry passes, so any refusal leaves
// Table as it was.
bool DecodeHallTable(std::span<const uint8_t> Bytes, THallTable& Table) {
    if (Bytes.size() != HallTableSize) return false;
    THallTable t;
    for (int i = 0; i < HallEntries; ++i) {
        const std::span<const uint8_t> e = Bytes.subspan(size_t(i) * HallEntrySize, HallEntrySize);
        THallEntry& h = t[size_t(i)];
        const size_t length = GetU8(e, OffName);
        // The length is checked before the copy, so a name never reads into the score's bytes.
        if (length > NameLength) return false;
        h.Name.assign(e.begin() + OffName + 1, e.begin() + OffName + 1 + ptrdiff_t(length));
        h.Score = GetI32(e, OffScore);
        h.Countries = GetI32(e, OffCountries);
        h.Destroyed = GetI32(e, OffDestroyed);
        h.Year = GetI32(e, OffYear);
        h.Science = GetI32(e, OffScience);
        h.Saves = GetI32(e, OffSaves);
        h.Difficulty = GetU8(e, OffDifficulty);
        h.Code = GetI32(e, OffCode);
        if (!HallEntryPossible(h)) return false;
    }
    Table = std::move(t);
    return true;
}

// Every entry gets difficulty 2, which lets the nonzero saves of entries 5 .. 7 pass
// HallEntryPossible. Code stays 0, which it also allows.
THallTable DefaultHallTable() {
    THallTable t;
    for (int i = 0; i < HallEntries; ++i) {
        const TDefaultEntry& d = DefaultEntries[i];
        THallEntry& h = t[size_t(i)];
        h.Name = CutName(LangText(1180 + i, ""));
        h.Countries = d.Countries;
        h.Destroyed = d.Destroyed;
        h.Year = d.Year;
        h.Science = d.Science;
        h.Saves = d.Saves;
        h.Difficulty = 2;
        h.Score = d.Year < 1
                      ? 0
                      : ScoreRule(d.Science, d.Countries, d.Destroyed, d.Year, uint16_t(d.Saves));
    }
    return t;
}

// Unsigned arithmetic makes overflow wrap. Worked example: Score 500, Science 150, Destroyed 14,
// Countries 20, Saves 0, Year 80. The mix is 14 + 150 + 0 + 80 + 80 × (500 − 150 − 42 − 20) =
// 23284. The digits 2, 3, 2, 8, 4 give 70 + 141 + 202 + 328 + 346 = 1087.
int32_t HallCheckCode(int32_t Score, int32_t Science, int32_t Destroyed, int32_t Countries,
                      int32_t Saves, int32_t Year) {
    const uint32_t s = uint32_t(Science), d = uint32_t(Destroyed), v = uint32_t(Saves),
                   y = uint32_t(Year);
    const uint32_t mix =
        d + s + v + y + y * (uint32_t(Score) - s - 3 * d - uint32_t(Countries) + 3 * v);
    // An unsigned value prints with no sign, so every character is a digit; at most ten digits
    // keep the sum within MaxHallCheckCode.
    const std::string digits = std::to_string(mix);
    int32_t code = 0;
    for (size_t k = 1; k <= digits.size(); ++k) {
        const int32_t digit = digits[k - 1] - '0';
        code += 66 * int32_t(k) + digit * digit;
    }
    return code;
}

// The loop overwrites c, so the highest-numbered country with Owner above 0 wins. It also writes
// the globals YearIndex and SaveCount. Score stays 0 unless the game was won above difficulty 0.
bool FinishedGameEntry(THallEntry& Entry) {
    uint8_t c = 0;
    for (int a = 1; a <= GosCount; ++a)
        if (mGos[a].Owner > 0) c = uint8_t(a);
    if (c == 0) return false;
    const int32_t science = ScienceSum(c);
    if (YearIndex < 1) YearIndex = 1;
    THallEntry e;
    e.Name = CutName(mGos[c].RulerName);
    e.Countries = GosCount;
    e.Destroyed = mGos[c].Destroyed;
    e.Year = YearIndex;
    e.Science = science;
    if (DiffLevel != 2) SaveCount = 0;
    e.Saves = SaveCount;
    e.Difficulty = DiffLevel;
    if (GameWon != 0 && DiffLevel != 0)
        e.Score = ScoreRule(science, e.Countries, e.Destroyed, e.Year, SaveCount);
    if (GameWon != 0 && DiffLevel == 2)
        e.Code = HallCheckCode(e.Score, science, e.Destroyed, e.Countries, e.Saves, e.Year);
    Entry = std::move(e);
    return true;
}

// Entry 8 is copied over entry 7 and bubbles up past every score not above its own. Example:
// ranking 900 .. 300 in steps of 100 and a last game of 650 gives 900, 800, 700, 650, 600, 500,
// 400. Entry 8 itself is kept.
void RankLastGame(THallTable& Table) {
    if (Table[7].Score <= Table[6].Score) return;
    Table[6] = Table[7];
    // The post-decrement runs k from 5 down to 0.
    for (size_t k = 6; k-- > 0;)
        if (Table[k].Score <= Table[k + 1].Score) std::swap(Table[k], Table[k + 1]);
}

void LoadHallFile(const std::string& FileName, THallTable& Table) {
    std::vector<uint8_t> bytes;
    TFileFault fault = TFileFault::None;
    // Only when the head was read does decoding run. No bytes count as Empty; any other refusal, a
    // short file included, counts as Damaged.
    if (ReadFileHead(FileName, HallTableSize, bytes, fault) && !DecodeHallTable(bytes, Table))
        fault = bytes.empty() ? TFileFault::Empty : TFileFault::Damaged;
    if (fault != TFileFault::None)
        throw EFileError("The hall of fame \"" + FileName +
                             "\" cannot be read: " + FileFaultName(fault),
                         FileName, fault);
}

TFileFault SaveHallFile(const std::string& FileName, const THallTable& Table) {
    std::array<uint8_t, HallTableSize> bytes;
    EncodeHallTable(Table, bytes);
    // Any Exception from the write becomes a returned fault, so callers only test the value.
    try {
        WriteWholeFile(FileName, bytes);
        return TFileFault::None;
    } catch (const Exception& e) {
        return WriteFaultOf(e);
    }
}

// An expert entry shows its saves even when 0; any other entry shows "-" there.
std::array<std::string, 8> HallRowTexts(const THallEntry& Entry) {
    return {Entry.Name,
            Number(Entry.Score),
            Number(Entry.Countries),
            Number(Entry.Destroyed),
            Number(Entry.Year),
            Number(Entry.Science),
            Entry.Difficulty == 2 ? std::to_string(Entry.Saves) : "-",
            Number(Entry.Code)};
}
