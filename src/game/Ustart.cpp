/*
 * Defines the game's shared state: the 1-based arrays of states, commanders and yearly statistics,
 * plus the global settings. It converts them to and from fixed-layout byte buffers. Each record
 * type has an encoder that writes every field at a fixed offset and a decoder that reads them
 * back. Decoders that return bool report false when a string length or array index is out of
 * range, yet still fill every field, clamping those values. The map grid codec stores one owner
 * byte per square and rebuilds Squares only after every cell passes its checks.
 */
#include "game/Ustart.h"

#include "platform/rtl/Bytes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

// Indexed 1 to MaxGos; EncodeGosArray writes element i at GosRecSize × (i - 1).
TIndexArray<TGosRec, 1, MaxGos> mGos;
TIndexArray<TTavrionRec, 1, TavrionSlots> mTavrion;
// One row of MaxYears statistics per state; EncodeStatArray lays the rows one after another.
TIndexArray<TIndexArray<TStatRec, 1, MaxYears>, 1, MaxGos> mStat;

uint8_t GosCount = 0;
uint8_t GosInPlay = 0;
// Stays null until a map is built or decoded; while it is null, EncodeMapGrid writes an all-zero
// grid.
std::unique_ptr<TSquares> Squares;
uint8_t MapSize = 0;
uint8_t YearIndex = 0;
uint8_t CurrentGos = 0;
uint8_t CurrentPlayer = 0;
std::string CurrentPlayerName;
uint8_t HumanPlayers = 0;
uint8_t ResumePlayer = 0;
std::string GameLog;
uint8_t GameWon = 0;
TGUID GameGuid;
uint8_t GameInLeague = 0;
uint8_t DiffLevel = 0;
uint16_t SaveCount = 0;
float ScienceCostStep = 0;
std::string MesText;
std::array<std::string, 11> TavrionNames = {"?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?"};
const std::array<uint32_t, MaxGos> GosColors = {0x0000FF, 0x800000, 0x008000, 0x000000, 0x808000,
                                                0xFFFF00, 0x800080, 0x00FFFF, 0x008080, 0x808080,
                                                0xFF8000, 0xFF80FF, 0x80FF80, 0xFF8080, 0x4080FF,
                                                0xC08080, 0xE1E1E1, 0x8080FF, 0xC8FFFF, 0x800040};
uint8_t MapView = 2;
bool MapNames = true;
const std::string NewLine = "\n\r";
uint8_t DimDatFailed = 0;
uint8_t GameMode = 0;
uint8_t TurnLimit = 0;
uint8_t LeagueGame = 0;
bool GivePopOnDestroy = false;
bool AdvancedAI = true;
uint8_t AttackerGos = 0;
uint8_t ProcGos = 0;

// Throws EListError naming the offending index and the allowed range, as in "TIndexArray. index=0
// range=1..5".
void RaiseIndexError(int index, int low, int high) {
    throw EListError("TIndexArray. index=" + std::to_string(index) +
                     " range=" + std::to_string(low) + ".." + std::to_string(high));
}

// Sums the three groups in unsigned 32-bit arithmetic, where overflow wraps instead of being
// undefined, and returns the result as int32.
int32_t TGosRec::Pop() const {
    return int32_t(uint32_t(Peasants) + uint32_t(Scientists) + uint32_t(Soldiers));
}

// Land times the Den effect, rounded: 50 squares at effect 2.5 give 125.
int32_t TGosRec::MaxPop() const {
    return int32_t(uint32_t(Round((long double)Square * Science[Den].Effect)));
}

namespace {

// string[capacity]: a length byte and capacity bytes, the unused ones 0.
void PutStr(std::span<uint8_t> bytes, size_t at, const std::string& s, size_t capacity) {
    // A longer string is cut to capacity. The unused tail is written as 0, so the buffer keeps
    // nothing of an earlier record.
    const size_t n = std::min(s.size(), capacity);
    PutU8(bytes, at, uint8_t(n));
    for (size_t i = 0; i < capacity; ++i)
        PutU8(bytes, at + 1 + i, i < n ? uint8_t(s[i]) : 0);
}

// A length above the capacity is cut to it and makes the record invalid.
bool GetStr(std::span<const uint8_t> bytes, size_t at, std::string& s, size_t capacity) {
    // Always takes capacity bytes after the length byte. Example: a length byte of 20 with
    // capacity 13 yields 13 characters and false.
    const size_t n = GetU8(bytes, at);
    const auto text = bytes.subspan(at + 1, capacity);
    s.assign(text.begin(), text.begin() + std::min(n, capacity));
    return n <= capacity;
}

// A number that indexes an array: above max it is cut to max and makes the record invalid.
bool GetIndex(std::span<const uint8_t> bytes, size_t at, uint8_t& v, uint8_t max) {
    // Example: 25 against a max of 20 stores 20 and returns false.
    const uint8_t read = GetU8(bytes, at);
    v = std::min(read, max);
    return read <= max;
}

} // namespace

// Six 4-byte fields at offsets 0 to 20. Effect and Step are stored as 32-bit floats, so wider
// precision is lost on a round trip.
void EncodeScienceRec(const TScienceRec& r, uint8_t* out) {
    const std::span<uint8_t> bytes(out, ScienceRecSize);
    PutI32(bytes, 0, r.Level);
    PutF32(bytes, 4, r.Effect);
    PutF32(bytes, 8, r.Step);
    PutI32(bytes, 12, r.Progress);
    PutI32(bytes, 16, r.Cost);
    PutI32(bytes, 20, r.Scientists);
}

void DecodeScienceRec(const uint8_t* in, TScienceRec& r) {
    const std::span<const uint8_t> bytes(in, ScienceRecSize);
    r.Level = GetI32(bytes, 0);
    r.Effect = GetF32(bytes, 4);
    r.Step = GetF32(bytes, 8);
    r.Progress = GetI32(bytes, 12);
    r.Cost = GetI32(bytes, 16);
    r.Scientists = GetI32(bytes, 20);
}

void EncodeFrontRec(const TFrontRec& r, uint8_t* out) {
    const std::span<uint8_t> bytes(out, FrontRecSize);
    // Zeroing first gives the padding bytes 1 to 3 and anything after byte 25 a fixed value.
    std::memset(out, 0, FrontRecSize);
    PutU8(bytes, 0, r.Border);
    // Troop type t goes at 4 + 4 × (t - 1).
    for (int t = 1; t <= MaxTroopTypes; ++t)
        PutI32(bytes, 4 + 4 * (t - 1), r.Troops[t]);
    PutU8(bytes, 24, r.Tavrion);
    PutU8(bytes, 25, r.Defence);
}

bool DecodeFrontRec(const uint8_t* in, TFrontRec& r) {
    const std::span<const uint8_t> bytes(in, FrontRecSize);
    r.Border = GetU8(bytes, 0);
    for (int t = 1; t <= MaxTroopTypes; ++t)
        r.Troops[t] = GetI32(bytes, 4 + 4 * (t - 1));
    // Only the commander index is checked, against TavrionSlots; Border and Defence are taken as
    // read.
    r.Defence = GetU8(bytes, 25);
    return GetIndex(bytes, 24, r.Tavrion, TavrionSlots);
}

void EncodeGosRec(const TGosRec& r, uint8_t* out) {
    const std::span<uint8_t> bytes(out, GosRecSize);
    // Zeroing first gives padding such as bytes 85 to 87 and 870 to 871 the value 0, so equal
    // records encode to equal bytes.
    std::memset(out, 0, GosRecSize);
    PutU32(bytes, 0, r.Owner);
    PutStr(bytes, 4, r.Name, NameLength);
    PutU8(bytes, 18, r.Pass);
    PutStr(bytes, 19, r.RulerName, NameLength);
    PutStr(bytes, 33, r.StarterName, NameLength);
    PutF64(bytes, 48, r.TimePlayed);
    PutU16(bytes, 56, r.Square);
    PutU8(bytes, 58, r.Destroyed);
    PutU8(bytes, 59, r.DestroyedAsHuman);
    PutU8(bytes, 60, r.HumanVictimCount);
    for (int i = 1; i <= MaxGos; ++i)
        PutU8(bytes, 61 + (i - 1), r.HumanVictims[i]);
    PutU16(bytes, 82, r.SquaresWon);
    PutU8(bytes, 84, r.Alive);
    PutI32(bytes, 88, r.Money);
    PutU8(bytes, 92, r.TavrionCount);
    PutU8(bytes, 93, r.Saving);
    PutU16(bytes, 94, r.Sown);
    PutI32(bytes, 96, r.Grain);
    // Relation and Attacks for state b share the byte pair at 100 + 2 × (b - 1).
    for (int b = 1; b <= MaxGos; ++b) {
        PutU8(bytes, 100 + 2 * (b - 1), r.Relation[b]);
        PutU8(bytes, 101 + 2 * (b - 1), r.Attacks[b]);
    }
    PutI32(bytes, 140, r.AiType);
    // Science record s lands at 144 + ScienceRecSize × s, so the range Den to Res fixes where each
    // branch sits.
    for (int s = Den; s <= Res; ++s)
        EncodeScienceRec(r.Science[s], out + 144 + ScienceRecSize * s);
    PutI32(bytes, 288, r.Peasants);
    PutI32(bytes, 292, r.Scientists);
    PutI32(bytes, 296, r.Soldiers);
    PutI32(bytes, 300, r.FreeSoldiers);
    PutI32(bytes, 304, r.FreeScientists);
    // Front b takes FrontRecSize bytes starting at 308 + FrontRecSize × (b - 1).
    for (int b = 1; b <= MaxGos; ++b)
        EncodeFrontRec(r.Front[b], out + 308 + FrontRecSize * (b - 1));
    PutU8(bytes, 868, r.FrontCount);
    PutU8(bytes, 869, r.ArmyMorale);
    PutI32(bytes, 872, r.TimesAttacked);
    PutU32(bytes, 876, r.Reserved);
}

bool DecodeGosRec(const uint8_t* in, TGosRec& r) {
    const std::span<const uint8_t> bytes(in, GosRecSize);
    // valid &= still evaluates each decode, so every field is filled even after one has failed.
    bool valid = true;
    r.Owner = GetU32(bytes, 0);
    valid &= GetStr(bytes, 4, r.Name, NameLength);
    r.Pass = GetU8(bytes, 18);
    valid &= GetStr(bytes, 19, r.RulerName, NameLength);
    valid &= GetStr(bytes, 33, r.StarterName, NameLength);
    r.TimePlayed = GetF64(bytes, 48);
    r.Square = GetU16(bytes, 56);
    r.Destroyed = GetU8(bytes, 58);
    r.DestroyedAsHuman = GetU8(bytes, 59);
    // HumanVictimCount and each HumanVictims entry must not exceed MaxGos.
    valid &= GetIndex(bytes, 60, r.HumanVictimCount, MaxGos);
    for (int i = 1; i <= MaxGos; ++i)
        valid &= GetIndex(bytes, 61 + (i - 1), r.HumanVictims[i], MaxGos);
    r.SquaresWon = GetU16(bytes, 82);
    r.Alive = GetU8(bytes, 84);
    r.Money = GetI32(bytes, 88);
    r.TavrionCount = GetU8(bytes, 92);
    r.Saving = GetU8(bytes, 93);
    r.Sown = GetU16(bytes, 94);
    r.Grain = GetI32(bytes, 96);
    for (int b = 1; b <= MaxGos; ++b) {
        r.Relation[b] = GetU8(bytes, 100 + 2 * (b - 1));
        r.Attacks[b] = GetU8(bytes, 101 + 2 * (b - 1));
    }
    r.AiType = GetI32(bytes, 140);
    for (int s = Den; s <= Res; ++s)
        DecodeScienceRec(in + 144 + ScienceRecSize * s, r.Science[s]);
    r.Peasants = GetI32(bytes, 288);
    r.Scientists = GetI32(bytes, 292);
    r.Soldiers = GetI32(bytes, 296);
    r.FreeSoldiers = GetI32(bytes, 300);
    r.FreeScientists = GetI32(bytes, 304);
    for (int b = 1; b <= MaxGos; ++b)
        valid &= DecodeFrontRec(in + 308 + FrontRecSize * (b - 1), r.Front[b]);
    r.FrontCount = GetU8(bytes, 868);
    r.ArmyMorale = GetU8(bytes, 869);
    r.TimesAttacked = GetI32(bytes, 872);
    r.Reserved = GetU32(bytes, 876);
    return valid;
}

void EncodeTavrionRec(const TTavrionRec& r, uint8_t* out) {
    const std::span<uint8_t> bytes(out, TavrionRecSize);
    PutU8(bytes, 0, r.Id);
    PutStr(bytes, 1, r.Name, NameLength);
    PutU8(bytes, 15, r.Front);
    PutU8(bytes, 16, r.Owner);
    PutU8(bytes, 17, r.Age);
    PutU8(bytes, 18, r.Lifespan);
    PutU8(bytes, 19, r.Speed);
    PutU8(bytes, 20, r.Skill);
    PutU8(bytes, 21, r.Morale);
    PutU8(bytes, 22, r.Wit);
    PutU8(bytes, 23, r.Order);
    PutU8(bytes, 24, r.Reserved);
}

// Id must not exceed TavrionSlots, and Front and Owner must not exceed MaxGos; the personal stats
// are read unchecked.
bool DecodeTavrionRec(const uint8_t* in, TTavrionRec& r) {
    const std::span<const uint8_t> bytes(in, TavrionRecSize);
    bool valid = GetIndex(bytes, 0, r.Id, TavrionSlots);
    valid &= GetStr(bytes, 1, r.Name, NameLength);
    valid &= GetIndex(bytes, 15, r.Front, MaxGos);
    valid &= GetIndex(bytes, 16, r.Owner, MaxGos);
    r.Age = GetU8(bytes, 17);
    r.Lifespan = GetU8(bytes, 18);
    r.Speed = GetU8(bytes, 19);
    r.Skill = GetU8(bytes, 20);
    r.Morale = GetU8(bytes, 21);
    r.Wit = GetU8(bytes, 22);
    r.Order = GetU8(bytes, 23);
    r.Reserved = GetU8(bytes, 24);
    return valid;
}

void EncodeStatRec(const TStatRec& r, uint8_t* out) {
    const std::span<uint8_t> bytes(out, StatRecSize);
    // Zeroing covers bytes 6 and 7, which lie between the six level bytes and Grain at 8.
    std::memset(out, 0, StatRecSize);
    for (int s = 0; s < 6; ++s)
        PutU8(bytes, s, r.Levels[s]);
    PutU32(bytes, 8, r.Grain);
    PutU32(bytes, 12, r.Peasants);
    PutU16(bytes, 16, r.Square);
    PutU16(bytes, 18, r.Scientists);
    PutU16(bytes, 20, r.Soldiers);
}

void DecodeStatRec(const uint8_t* in, TStatRec& r) {
    const std::span<const uint8_t> bytes(in, StatRecSize);
    for (int s = 0; s < 6; ++s)
        r.Levels[s] = GetU8(bytes, s);
    r.Grain = GetU32(bytes, 8);
    r.Peasants = GetU32(bytes, 12);
    r.Square = GetU16(bytes, 16);
    r.Scientists = GetU16(bytes, 18);
    r.Soldiers = GetU16(bytes, 20);
}

void EncodeMesRec(const TMesRec& r, uint8_t* out) {
    const std::span<uint8_t> bytes(out, MesRecSize);
    PutU8(bytes, 0, r.Kind);
    PutU8(bytes, 1, r.Gos);
    // Bytes 2 and 3 are written as 0 here because this encoder does no memset.
    PutU16(bytes, 2, 0);
    PutU32(bytes, 4, r.Color);
    PutStr(bytes, 8, r.Text, MesTextLength);
}

bool DecodeMesRec(const uint8_t* in, TMesRec& r) {
    const std::span<const uint8_t> bytes(in, MesRecSize);
    // Only the Gos index decides the result; a text whose length byte is too large is cut to
    // MesTextLength.
    r.Kind = GetU8(bytes, 0);
    r.Color = GetU32(bytes, 4);
    GetStr(bytes, 8, r.Text, MesTextLength);
    return GetIndex(bytes, 1, r.Gos, MaxGos);
}

namespace {

// Record i goes at recSize × (i - Low), so the buffer needs recSize × (High - Low + 1) bytes.
template <typename TRec, int Low, int High>
void EncodeAll(const TIndexArray<TRec, Low, High>& items, size_t recSize,
               void (*encode)(const TRec&, uint8_t*), uint8_t* out) {
    for (int i = Low; i <= High; ++i)
        encode(items[i], out + recSize * (i - Low));
}

template <typename TRec, int Low, int High>
bool DecodeAll(const uint8_t* in, size_t recSize, bool (*decode)(const uint8_t*, TRec&),
               TIndexArray<TRec, Low, High>& items) {
    // Decodes every record even after one fails, and returns whether all of them passed.
    bool valid = true;
    for (int i = Low; i <= High; ++i)
        valid &= decode(in + recSize * (i - Low), items[i]);
    return valid;
}

// Fits DecodeStatRec to the bool-returning shape DecodeAll takes; statistics have no range checks.
bool DecodeStatRecValid(const uint8_t* in, TStatRec& r) {
    DecodeStatRec(in, r);
    return true;
}

// The bytes taken by one state's MaxYears statistics records.
constexpr size_t StatRowSize = StatRecSize * MaxYears;

} // namespace

void EncodeGosArray(uint8_t* out) {
    EncodeAll(mGos, GosRecSize, EncodeGosRec, out);
}

bool DecodeGosArray(const uint8_t* in) {
    return DecodeAll(in, GosRecSize, DecodeGosRec, mGos);
}

void EncodeTavrionArray(uint8_t* out) {
    EncodeAll(mTavrion, TavrionRecSize, EncodeTavrionRec, out);
}

bool DecodeTavrionArray(const uint8_t* in) {
    return DecodeAll(in, TavrionRecSize, DecodeTavrionRec, mTavrion);
}

void EncodeStatArray(uint8_t* out) {
    for (int a = 1; a <= MaxGos; ++a)
        EncodeAll(mStat[a], StatRecSize, EncodeStatRec, out + StatRowSize * (a - 1));
}

// Each row's result is dropped, since stat records always pass.
void DecodeStatArray(const uint8_t* in) {
    for (int a = 1; a <= MaxGos; ++a)
        DecodeAll(in + StatRowSize * (a - 1), StatRecSize, DecodeStatRecValid, mStat[a]);
}

namespace {
// Cells start at byte 103 and run column by column: x selects a block of MapGridSide bytes and y
// the byte within it.
size_t GridIndex(int x, int y) {
    return 103 + MapGridSide * x + y;
}
} // namespace

void EncodeMapGrid(uint8_t* grid) {
    // Zeroing first leaves 0 in the bytes before 103 and in every cell beyond the map.
    std::memset(grid, 0, MapGridSize);
    if (!Squares) return;
    // The grid holds at most 100 columns and rows.
    const int side = std::min<int>(MapSize, 100);
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            grid[GridIndex(x, y)] = Squares->GetOwner(SquarePoint(uint8_t(x), uint8_t(y)));
}

bool DecodeMapGrid(const uint8_t* grid, uint8_t size, uint8_t count) {
    // Every check runs before Squares is touched, so a rejected grid leaves the current map as it
    // was. The size must be 1 to 100 and the region count 2 to MaxGos. A cell above count fails,
    // while 0 passes.
    if (size < 1 || size > 100 || count < 2 || count > MaxGos) return false;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            if (grid[GridIndex(x, y)] > count) return false;
    // A map of the same size and region count is cleared and reused; any other map is replaced.
    if (Squares && Squares->Width() == size && Squares->Height() == size &&
        Squares->RegionCount() == count)
        Squares->ClearMap();
    else
        Squares = std::make_unique<TSquares>(size, size, 0, count);
    // Borders are reset before the owners are set, and Recount runs last, once every square has
    // its owner.
    Squares->ResetRegionBorders();
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            Squares->SetOwner(SquarePoint(uint8_t(x), uint8_t(y)), grid[GridIndex(x, y)]);
    Squares->Recount();
    return true;
}
