/*
 * Converts the whole game state to and from a save file. EncodeSaveBody lays the globals out at
 * fixed offsets and then adds message records. PackSave XOR-scrambles the body and compresses it
 * behind a text header of SaveHeaderSize bytes, and UnpackSave and DecodeSaveBody reverse those
 * steps. Decoding writes straight into the globals, so each reader first takes a TSavedState and
 * restores it when the file is refused. The stored GameChecksum is compared with one recomputed
 * from the decoded state.
 */
#include "game/UstartSave.h"

#include "game/GameUi.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartCheck.h"
#include "game/aTavrionClasses.h"
#include "platform/rtl/Bytes.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Text1251.h"
#include "support/aCompress.h"
#include "support/aCompressor.h"
#include "support/aFileFaults.h"
#include "support/aLanguage.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// A log part is a length byte plus up to 250 bytes, so the second part starts at 251 = 1 + 250.
// The first part takes at most 245 characters of GameLog, and the second takes the next 250.
constexpr size_t LogPartLength = 250;
constexpr size_t LogFirstPart = 245;
constexpr size_t OffLog1 = 0;
constexpr size_t OffLog2 = 251;
constexpr size_t OffGuid = 502;
constexpr size_t OffInLeague = 518;
constexpr size_t OffGosInPlay = 519;
constexpr size_t OffGosCount = 520;
constexpr size_t OffGos = 521;
constexpr size_t OffTavrion = 18121;
constexpr size_t OffStat = 23146;
constexpr size_t OffGrid = 80746;
constexpr size_t OffHumans = 91150;
constexpr size_t OffResume = 91151;
constexpr size_t OffMapSize = 91152;
constexpr size_t OffCostStep = 91153;
constexpr size_t OffYear = 91157;
constexpr size_t OffSaveCount = 91158;
constexpr size_t OffDiffLevel = 91160;
constexpr size_t OffChecksum = SaveChecksumOffset;
constexpr size_t OffMesCount = 91169;
// The record arrays lie back to back, so any change in an array size stops the build instead of
// shifting the later fields.
static_assert(OffTavrion == OffGos + GosArraySize);
static_assert(OffStat == OffTavrion + TavrionArraySize);
static_assert(OffGrid == OffStat + StatArraySize);
static_assert(OffHumans == OffGrid + MapGridSize);
static_assert(SaveBodyFixedSize == OffMesCount + 4);

const std::string TextOldVersion = "Эта сохраненная игра старой версии."_cp + NewLine +
                                   "С новой версией она работать не будет."_cp;
// The header's first line: this start, the program's version, LF CR.
const std::string HeaderStart = "Файл содежит сохраненную игру \"Таврион\", версии "_cp;
const std::string SaveVersion = "4.5h";

// Low 32 bits of a product, as a signed or an unsigned number.
int64_t Low32(uint64_t product) {
    // Example: a product of 0x100000005 keeps 5. A product of 0xFFFFFFFF gives -1 here and
    // 4294967295 in Low32Unsigned.
    return int32_t(uint32_t(product));
}
int64_t Low32Unsigned(uint64_t product) {
    return uint32_t(product);
}
uint64_t U(int64_t v) {
    // Products are formed in unsigned 64 bits, where wrapping is defined, and only then cut to 32
    // bits.
    return uint64_t(v);
}

// Text over 250 bytes is cut. The bytes after it keep what the body held, which is zero in a fresh
// body.
void PutLogPart(std::span<uint8_t> body, size_t at, const std::string& text) {
    const size_t n = std::min(text.size(), LogPartLength);
    PutU8(body, at, uint8_t(n));
    std::copy_n(text.begin(), n, body.begin() + ptrdiff_t(at + 1));
}

// A length over 250 is refused, so the read never leaves the part's 251 bytes.
bool GetLogPart(std::span<const uint8_t> body, size_t at, std::string& text) {
    const size_t n = GetU8(body, at);
    if (n > LogPartLength) return false;
    text.assign(body.begin() + ptrdiff_t(at + 1), body.begin() + ptrdiff_t(at + 1 + n));
    return true;
}

// XOR with a single key undoes itself, so the same call scrambles on save and unscrambles on load.
void Scramble(std::vector<uint8_t>& bytes) {
    for (uint8_t& b : bytes)
        b ^= SaveScrambleKey;
}

// Reads the body into the globals; false when a length, count or index does not fit.
bool DecodeSaveBody(std::span<const uint8_t> body, int64_t& storedChecksum) {
    // Globals are written as fields are read, so a false return leaves a half-loaded game that the
    // caller must restore.
    if (body.size() < SaveBodyFixedSize) return false;
    std::string part1, part2;
    if (!GetLogPart(body, OffLog1, part1) || !GetLogPart(body, OffLog2, part2)) return false;
    GameLog = part1 + part2;
    GameGuid = GUIDFromBytes(body, OffGuid);
    GameInLeague = GetU8(body, OffInLeague);
    GosInPlay = GetU8(body, OffGosInPlay);
    GosCount = GetU8(body, OffGosCount);
    if (GosCount < 2 || GosCount > MaxGos || GosInPlay > GosCount) return false;
    if (!DecodeGosArray(&body[OffGos]) || !DecodeTavrionArray(&body[OffTavrion])) return false;
    DecodeStatArray(&body[OffStat]);
    HumanPlayers = GetU8(body, OffHumans);
    ResumePlayer = GetU8(body, OffResume);
    MapSize = GetU8(body, OffMapSize);
    // With no humans, ResumePlayer may be 0 or 1; otherwise it must be in 0..HumanPlayers.
    if (HumanPlayers > GosCount || ResumePlayer > std::max<uint8_t>(HumanPlayers, 1)) return false;
    if (!DecodeMapGrid(&body[OffGrid], MapSize, GosCount)) return false;
    Squares->RememberOwners();
    ScienceCostStep = GetF32(body, OffCostStep);
    YearIndex = GetU8(body, OffYear);
    SaveCount = GetU16(body, OffSaveCount);
    DiffLevel = GetU8(body, OffDiffLevel);
    storedChecksum = GetI64(body, OffChecksum);
    if (YearIndex < 1 || YearIndex > MaxYears || DiffLevel > 2) return false;
    const uint32_t count = GetU32(body, OffMesCount);
    // Dividing the bytes after the fixed part avoids multiplying count by MesRecSize. With room
    // for 10 records, a count of 11 is refused.
    if (count > MaxSaveMessages || (body.size() - SaveBodyFixedSize) / MesRecSize < count)
        return false;
    MessageQueue.Clear();
    for (uint32_t i = 0; i < count; ++i) {
        TMesRec m;
        if (!DecodeMesRec(&body[SaveBodyFixedSize + i * MesRecSize], m) ||
            !MessageFits(m, GosCount))
            return false;
        AddMessage(m.Kind, m.Gos, m.Color, m.Text);
    }
    return true;
}

// What a file that holds no game this program can load is, by its look: a header of another
// version is an older game's (text 3220), a header of this version or a compressed stream
// behind the header a damaged game (3413), anything else no saved game (3412). Nothing else
// reads the header.
std::string UnloadableText(const std::vector<uint8_t>& file, const std::string& fileName) {
    const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
    if (bytes.empty())
        return FileFaultMessage(3414, "Игра не загружена."_cp, fileName, TFileFault::Empty);
    const bool ownHeader = bytes.starts_with(HeaderStart);
    if (ownHeader) {
        const std::string_view rest = bytes.substr(HeaderStart.size());
        // When no NewLine follows the version, the whole rest is compared with SaveVersion.
        if (rest.substr(0, rest.find(NewLine)) != SaveVersion)
            return LangText(3220, TextOldVersion);
    }
    if (ownHeader || bytes.substr(std::min(bytes.size(), SaveHeaderSize), 4) == "WRZL") {
        const std::string damaged = "Сохранённая игра %s испорчена."_cp;
        return FormatSafe(LangText(3413, damaged), damaged, {fileName});
    }
    const std::string foreign = "Файл %s - не сохранённая игра."_cp;
    return FormatSafe(LangText(3412, foreign), foreign, {fileName});
}

// The text of the first check the loaded game fails (UnloadableText for a state that does
// not add up), or empty when it is accepted.
std::string RefusalText(int64_t storedChecksum, const std::vector<uint8_t>& file,
                        const std::string& fileName) {
    // The checksum leaves out the troops on the fronts, the statistics, the names and the
    // messages: a state that sums up right may still be one the game cannot play.
    if (GameChecksum() != storedChecksum || !UnsoundLoadedState().empty())
        return UnloadableText(file, fileName);
    // Outside the local mode EncodeSaveBody stores ResumePlayer 0, so a save loads only in the
    // mode and league setting it was made in. The first mismatch, in this order, decides the text.
    if (ResumePlayer == 0 && GameMode == 3)
        return LangText(3221, "Это сетевая игра. Попробуйте загрузить другую игру"_cp);
    if (ResumePlayer > 0 && GameMode != 3)
        return LangText(3222, "Это одиночная игра. Попробуйте загрузить другую игру"_cp);
    if (GameInLeague != 0 && LeagueGame == 0)
        return LangText(3228, "Это Internet игра. Попробуйте загрузить другую игру"_cp);
    if (GameInLeague == 0 && LeagueGame != 0)
        return LangText(3221, "Это сетевая игра. Попробуйте загрузить другую игру"_cp);
    return {};
}

// Set while SaveGame runs; a save asked for during it is ignored.
bool SaveRunning = false;

} // namespace

// Copies every global that DecodeSaveBody writes, plus the message list, and the map by value when
// one exists.
TSavedState::TSavedState()
    : Gos(mGos), Tavrion(mTavrion), Stat(mStat),
      Map(Squares ? std::optional<TSquares>(*Squares) : std::nullopt), Log(GameLog), Guid(GameGuid),
      InLeague(GameInLeague), InPlay(GosInPlay), Count(GosCount), Humans(HumanPlayers),
      Resume(ResumePlayer), Size(MapSize), Year(YearIndex), Diff(DiffLevel), Saves(SaveCount),
      CostStep(ScienceCostStep) {
    for (int i = 0; i < MessageQueue.Count(); ++i)
        Messages.push_back(MessageQueue[i]);
}

void TSavedState::Restore() const {
    mGos = Gos;
    mTavrion = Tavrion;
    mStat = Stat;
    // An existing map is assigned in place. Otherwise a new map is made from the copy, or the map
    // is dropped when there was none.
    if (Map && Squares)
        *Squares = *Map;
    else if (Map)
        Squares = std::make_unique<TSquares>(*Map);
    else
        Squares.reset();
    GameLog = Log;
    GameGuid = Guid;
    GameInLeague = InLeague;
    GosInPlay = InPlay;
    GosCount = Count;
    HumanPlayers = Humans;
    ResumePlayer = Resume;
    MapSize = Size;
    YearIndex = Year;
    DiffLevel = Diff;
    SaveCount = Saves;
    ScienceCostStep = CostStep;
    MessageQueue.Clear();
    for (const TMesRec& m : Messages)
        AddMessage(m.Kind, m.Gos, m.Color, m.Text);
}

// Example: branch 2 with Cost 100, Level 3, Progress 4 and 5 scientists adds 2 + 100 + 60 = 162.
int64_t ScienceChecksum(uint8_t a) {
    int64_t sum = 0;
    for (int s = Den; s <= Res; ++s) {
        const TScienceRec& r = mGos[a].Science[s];
        sum += s + r.Cost + Low32(U(r.Level) * U(r.Progress) * U(r.Scientists));
    }
    return sum;
}

int64_t GameChecksum() {
    int64_t sum = 0;
    for (int a = 1; a <= GosCount; ++a) {
        const TGosRec& g = mGos[a];
        sum += ScienceChecksum(uint8_t(a));
        sum += Low32(U(g.Square) * U(g.Money));
        sum += Low32Unsigned(U(g.Destroyed) * U(g.TavrionCount));
        sum += Low32(U(g.Sown) * U(g.Grain));
        sum += int64_t(g.Peasants) + g.Scientists + g.Soldiers + g.FreeSoldiers + g.FreeScientists;
        sum += g.AiType;
    }
    for (const TTavrionRec& z : mTavrion)
        sum += z.Id + z.Front + z.Owner + z.Age + z.Lifespan + z.Speed + z.Skill + z.Morale + z.Wit;
    if (Squares)
        for (int y = 0; y < MapSize; ++y)
            for (int x = 0; x < MapSize; ++x)
                sum -= Squares->GetOwner(SquarePoint(uint8_t(x), uint8_t(y)));
    // Example: 20 countries, 20 in play, SaveCount 1, year 1 and map size 100 subtract (20 + 20 +
    // 1) × 1 × 100 = 4100.
    sum -= Low32Unsigned((U(GosCount) + GosInPlay + SaveCount) * YearIndex * MapSize);
    return sum + 16;
}

std::string SaveFolder() {
    return ExeDir() + "save/";
}

std::string SavedGameFilter() {
    // Uses language text 1174 when it exists and is not empty; otherwise a filter for .tav files.
    const std::string filter = Language ? Language->ReadTextRaw(1174, "") : std::string();
    return filter.empty() ? "*.tav|*.tav" : filter;
}

std::string SaveHeader() {
    std::string h = HeaderStart + SaveVersion + NewLine;
    h += "Год "_cp + std::to_string(YearIndex) + NewLine;
    h += "Уровень сложности "_cp + std::to_string(DiffLevel) + NewLine;
    h += "Стран "_cp + std::to_string(GosCount) + " людей "_cp + std::to_string(HumanPlayers) +
         NewLine;
    h += (GameMode == 3 ? "Одиночная игра"_cp : "Сетевая игра"_cp) + NewLine;
    // The header is padded with CR, or cut, to exactly SaveHeaderSize bytes, so UnpackSave can
    // skip it unread.
    h.resize(SaveHeaderSize, '\r');
    return h;
}

// This call changes state. Outside the local mode it zeroes CurrentPlayer, the mark RefusalText
// reads as a network save. It also counts this save in SaveCount before computing the checksum,
// which includes SaveCount. A 600-character log keeps only its first 495 characters.
std::vector<uint8_t> EncodeSaveBody() {
    std::vector<uint8_t> body(SaveBodyFixedSize + size_t(MessageQueue.Count()) * MesRecSize);
    std::span<uint8_t> b(body);
    PutLogPart(b, OffLog1, GameLog.substr(0, LogFirstPart));
    PutLogPart(b, OffLog2, GameLog.size() > LogFirstPart ? GameLog.substr(LogFirstPart) : "");
    const auto guid = GUIDToBytes(GameGuid);
    std::copy(guid.begin(), guid.end(), body.begin() + OffGuid);
    PutU8(b, OffInLeague, GameInLeague);
    PutU8(b, OffGosInPlay, GosInPlay);
    PutU8(b, OffGosCount, GosCount);
    EncodeGosArray(&body[OffGos]);
    EncodeTavrionArray(&body[OffTavrion]);
    EncodeStatArray(&body[OffStat]);
    EncodeMapGrid(&body[OffGrid]);
    PutU8(b, OffHumans, HumanPlayers);
    if (GameMode != 3) CurrentPlayer = 0;
    PutU8(b, OffResume, CurrentPlayer);
    PutU8(b, OffMapSize, MapSize);
    PutF32(b, OffCostStep, ScienceCostStep);
    PutU8(b, OffYear, YearIndex);
    ++SaveCount;
    PutU16(b, OffSaveCount, SaveCount);
    PutU8(b, OffDiffLevel, DiffLevel);
    PutI64(b, OffChecksum, GameChecksum());
    PutU32(b, OffMesCount, uint32_t(MessageQueue.Count()));
    for (int i = 0; i < MessageQueue.Count(); ++i)
        EncodeMesRec(MessageQueue[i], &body[SaveBodyFixedSize + size_t(i) * MesRecSize]);
    return body;
}

// The body comes by value, so scrambling leaves the caller's copy alone. The header stays
// uncompressed in front of the stream, and input is detached before body is freed.
std::vector<uint8_t> PackSave(const std::string& header, std::vector<uint8_t> body) {
    Scramble(body);
    TMemoryStream output;
    output.WriteBuffer(header.data(), int64_t(header.size()));
    TgMemoryStream input;
    input.SetPointer(body.data(), int64_t(body.size()));
    TCompressor compressor;
    compressor.CompressMode = TCompressMode::Fast;
    compressor.UseStream = true;
    compressor.InputStream = &input;
    compressor.OutputStream = &output;
    compressor.Compress();
    input.SetPointer(nullptr, 0);
    const auto* p = static_cast<const uint8_t*>(output.Memory());
    return {p, p + output.Size()};
}

// The input stream is detached from file's bytes on both the normal and the throwing path.
std::vector<uint8_t> UnpackSave(const std::vector<uint8_t>& file) {
    if (file.size() < SaveHeaderSize) throw ECompressorError("No compressed stream");
    TgMemoryStream input;
    input.SetPointer(const_cast<uint8_t*>(file.data()), int64_t(file.size()));
    input.SetPosition(SaveHeaderSize);
    TMemoryStream output;
    TCompressor compressor;
    compressor.UseStream = true;
    compressor.InputStream = &input;
    compressor.OutputStream = &output;
    try {
        compressor.Decompress();
    } catch (...) {
        input.SetPointer(nullptr, 0);
        throw;
    }
    input.SetPointer(nullptr, 0);
    const auto* p = static_cast<const uint8_t*>(output.Memory());
    std::vector<uint8_t> body(p, p + output.Size());
    Scramble(body);
    return body;
}

// Decodes into the globals only to compute their checksum, then restores the live game. The result
// is empty when the body does not decode, and it is the recomputed sum, not the stored one.
std::optional<int64_t> SaveBodyChecksum(std::span<const uint8_t> body) {
    const TSavedState live;
    std::optional<int64_t> sum;
    int64_t stored = 0;
    if (DecodeSaveBody(body, stored)) sum = GameChecksum();
    live.Restore();
    return sum;
}

void SaveGame(const std::string& fileName) {
    if (SaveRunning) return;
    SaveRunning = true;
    // guard clears SaveRunning however the function is left, including by EWriteError.
    struct TGuard {
        ~TGuard() { SaveRunning = false; }
    } guard;
    CheckState("При сохранении игры:"_cp);
    TFileFault fault;
    // The message goes to the player as it stands.
    if (!WriteFileChecked(fileName, PackSave(SaveHeader(), EncodeSaveBody()), fault))
        throw EWriteError(FileFaultMessage(3416, "Игра не сохранена."_cp, fileName, fault));
}

// On acceptance the loaded game stays in the globals. Any Exception from unpacking or decoding
// counts as an unloadable file, and every refusal restores the earlier game before its text is
// shown.
bool LoadGameBytes(const std::vector<uint8_t>& file, const std::string& fileName) {
    const TSavedState live;
    std::string refusal;
    try {
        const std::vector<uint8_t> body = UnpackSave(file);
        int64_t storedChecksum = 0;
        refusal = DecodeSaveBody(body, storedChecksum) ? RefusalText(storedChecksum, file, fileName)
                                                       : UnloadableText(file, fileName);
    } catch (const Exception&) {
        refusal = UnloadableText(file, fileName);
    }
    if (refusal.empty()) return true;
    live.Restore();
    GameUi().ShowMessage(refusal);
    return false;
}

bool LoadGameFile(const std::string& fileName) {
    std::vector<uint8_t> bytes;
    TFileFault fault;
    // Reads at most MaxSaveFileSize bytes. A read fault is reported with text 3414 before any game
    // state changes.
    if (!ReadFileChecked(fileName, MaxSaveFileSize, bytes, fault)) {
        GameUi().ShowMessage(FileFaultMessage(3414, "Игра не загружена."_cp, fileName, fault));
        return false;
    }
    return LoadGameBytes(bytes, fileName);
}
