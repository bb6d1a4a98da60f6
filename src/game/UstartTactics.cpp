/*
 * Reads the tactic data file, a fixed-size block of binary tables, and installs it in the global
 * battle tables. EncodeTacticData and DecodeTacticData map a TTacticData to and from one layout:
 * coefficients per tactic pair, troop type and three values, then the two counts, the troop names,
 * the tactic records and a text per tactic pair. The offset helpers fix that layout and the
 * static_asserts tie it together. LoadTacticData reads and decodes the file, sets DimDatFailed and
 * DimDatMessage, and then lets the language replace names and texts; TacticDataReady shows that
 * message again while the load stays failed.
 */
#include "game/Uproc.h"
#include "game/UstartNewGame.h"

#include "game/GameUi.h"
#include "platform/rtl/Bytes.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text1251.h"
#include "support/aFileFaults.h"
#include "support/aLanguage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

TTacticCoef TacticCoef;
uint8_t TacticCount = 0;
uint8_t TroopTypeCount = 0;
TIndexArray<std::string, 1, MaxTroopTypes> TroopNames;
TIndexArray<TTacticRec, 1, MaxTactics> Tactics;
TIndexArray<TIndexArray<std::string, 1, MaxTactics>, 1, MaxTactics> TacticTexts;

namespace {

// Offsets of the file's parts.
constexpr size_t kTacticCountAt = 12000;
constexpr size_t kTroopTypeCountAt = 12001;
constexpr size_t kTroopNamesAt = 12002;
constexpr size_t kTacticsAt = 12057;
constexpr size_t kTacticRecSize = 44;
constexpr size_t kTextsAt = 12497;
// A battle round sums Round(soldiers x coefficient) over the troop types in 64-bit
// integers; a coefficient within this bound keeps that sum in range for any number of
// soldiers a front can hold (below 2^31 of each type).
constexpr double kMaxCoef = double(INT64_MAX / (int64_t(MaxTroopTypes) << 31));

// Each coefficient is an 8-byte double, so one troop type's three values take 24 bytes. For
// example, CoefAt(1, 2, 3, 1) = 120 + 48 + 8 = 176.
constexpr size_t CoefAt(int t, int u, int k, int c) {
    return 1200 * size_t(t - 1) + 120 * size_t(u - 1) + 24 * size_t(k - 1) + 8 * size_t(c);
}

// Each text slot is 256 bytes: a length byte and up to 255 characters. For example, TextAt(1, 2) =
// 12497 + 256 = 12753.
constexpr size_t TextAt(int t, int u) {
    return kTextsAt + 2560 * size_t(t - 1) + 256 * size_t(u - 1);
}

constexpr size_t TroopNameAt(int k) {
    return kTroopNamesAt + (TroopNameLength + 1) * size_t(k - 1);
}

constexpr size_t TacticAt(int t) {
    return kTacticsAt + kTacticRecSize * size_t(t - 1);
}

// Writes a length byte, then the characters, cut to capacity; the rest of the slot keeps the zeros
// the encoder's buffer starts with.
void PutText(std::span<uint8_t> bytes, size_t at, const std::string& s, size_t capacity) {
    const size_t n = std::min(s.size(), capacity);
    PutU8(bytes, at, uint8_t(n));
    std::copy_n(s.begin(), n, bytes.begin() + ptrdiff_t(at + 1));
}

// Refuses a stored length above capacity, so a text never takes more than its field allows.
bool GetText(std::span<const uint8_t> bytes, size_t at, std::string& s, size_t capacity) {
    const size_t n = GetU8(bytes, at);
    if (n > capacity) return false;
    const auto text = bytes.subspan(at + 1, n);
    s.assign(text.begin(), text.end());
    return true;
}

} // namespace

// The parts follow each other with no gap: coefficients end at the counts, names end at the tactic
// records, records end at the texts, and the last text slot plus 7 trailing bytes ends the file.
static_assert(TextAt(MaxTactics, MaxTactics) + 256 + 7 == TacticFileSize);
static_assert(TacticAt(MaxTactics + 1) == kTextsAt);
static_assert(TroopNameAt(MaxTroopTypes + 1) == kTacticsAt);
static_assert(CoefAt(MaxTactics + 1, 1, 1, 0) == kTacticCountAt);

std::vector<uint8_t> EncodeTacticData(const TTacticData& data) {
    std::vector<uint8_t> file(TacticFileSize, 0);
    const std::span<uint8_t> bytes(file);
    for (int t = 1; t <= MaxTactics; ++t)
        for (int u = 1; u <= MaxTactics; ++u)
            for (int k = 1; k <= MaxTroopTypes; ++k)
                for (int c = 0; c < 3; ++c)
                    PutF64(bytes, CoefAt(t, u, k, c), data.Coef[t][u][k][size_t(c)]);
    PutU8(bytes, kTacticCountAt, data.TacticCount);
    PutU8(bytes, kTroopTypeCountAt, data.TroopTypeCount);
    for (int k = 1; k <= MaxTroopTypes; ++k)
        PutText(bytes, TroopNameAt(k), data.TroopNames[k], TroopNameLength);
    for (int t = 1; t <= MaxTactics; ++t) {
        const TTacticRec& tactic = data.Tactics[t];
        PutText(bytes, TacticAt(t), tactic.Name, TacticNameLength);
        PutU8(bytes, TacticAt(t) + 41, tactic.MinSkill);
        PutU8(bytes, TacticAt(t) + 42, tactic.MinMorale);
        PutU8(bytes, TacticAt(t) + 43, tactic.MinArmyMorale);
    }
    for (int t = 1; t <= MaxTactics; ++t)
        for (int u = 1; u <= MaxTactics; ++u)
            PutText(bytes, TextAt(t, u), data.Texts[t][u], TacticTextLength);
    return file;
}

bool DecodeTacticData(std::span<const uint8_t> bytes, TTacticData& data) {
    // Longer input is accepted; only its first TacticFileSize bytes are read.
    if (bytes.size() < TacticFileSize) return false;
    bytes = bytes.first(TacticFileSize);
    data.TacticCount = GetU8(bytes, kTacticCountAt);
    data.TroopTypeCount = GetU8(bytes, kTroopTypeCountAt);
    // Both counts must lie in 1..max before any table is read, since the language loop and battles
    // index by them.
    if (data.TacticCount < 1 || data.TacticCount > MaxTactics || data.TroopTypeCount < 1 ||
        data.TroopTypeCount > MaxTroopTypes)
        return false;
    for (int t = 1; t <= MaxTactics; ++t)
        for (int u = 1; u <= MaxTactics; ++u)
            for (int k = 1; k <= MaxTroopTypes; ++k)
                for (int c = 0; c < 3; ++c) {
                    const double coef = GetF64(bytes, CoefAt(t, u, k, c));
                    // Rejects NaN, infinities and magnitudes above kMaxCoef, so a round's 64-bit
                    // sum stays in range.
                    if (!std::isfinite(coef) || std::fabs(coef) > kMaxCoef) return false;
                    data.Coef[t][u][k][size_t(c)] = coef;
                }
    for (int k = 1; k <= MaxTroopTypes; ++k)
        if (!GetText(bytes, TroopNameAt(k), data.TroopNames[k], TroopNameLength)) return false;
    for (int t = 1; t <= MaxTactics; ++t) {
        TTacticRec& tactic = data.Tactics[t];
        if (!GetText(bytes, TacticAt(t), tactic.Name, TacticNameLength)) return false;
        tactic.MinSkill = GetU8(bytes, TacticAt(t) + 41);
        tactic.MinMorale = GetU8(bytes, TacticAt(t) + 42);
        tactic.MinArmyMorale = GetU8(bytes, TacticAt(t) + 43);
    }
    for (int t = 1; t <= MaxTactics; ++t)
        for (int u = 1; u <= MaxTactics; ++u)
            GetText(bytes, TextAt(t, u), data.Texts[t][u], TacticTextLength);
    return true;
}

std::string DimDatMessage;

void LoadTacticData(const std::string& fileName) {
    // Cleared first, so a successful reload lets games start again.
    DimDatFailed = 0;
    TTacticData data;
    std::vector<uint8_t> bytes;
    TFileFault fault = TFileFault::None;
    // Exactly TacticFileSize bytes must be read; a short file fails here even when the read
    // reports no fault.
    const bool read = !fileName.empty() && ReadFileHead(fileName, TacticFileSize, bytes, fault) &&
                      bytes.size() == TacticFileSize && DecodeTacticData(bytes, data);
    if (fileName.empty()) {
        // The data file may be whole: it is the INI file that does not name it.
        const std::string fallback = "Файл настроек игры %s не называет файла тактик: в "
                                     "разделе [%s] нет ключа dim.dat."_cp;
        DimDatMessage =
            Language ? FormatSafe(LangText(3415, fallback), fallback,
                                  {Language->FileName, Language->Section})
                     : "Не назван файл тактик (ключ dim.dat в разделе языка файла настроек)."_cp;
    } else if (!read) {
        // With no fault from the read, the cause lies in the bytes: nothing read counts as empty,
        // anything else as damaged.
        if (fault == TFileFault::None)
            fault = bytes.empty() ? TFileFault::Empty : TFileFault::Damaged;
        DimDatMessage =
            FileFaultMessage(3107, "У вас испорчен файл загрузки DIM.DAT"_cp, fileName, fault);
    }
    // The globals change together and only on a full decode; a failed load keeps whatever tables
    // were there before.
    if (read) {
        DimDatMessage.clear();
        TacticCoef = data.Coef;
        TacticCount = data.TacticCount;
        TroopTypeCount = data.TroopTypeCount;
        TroopNames = data.TroopNames;
        Tactics = data.Tactics;
        TacticTexts = data.Texts;
    } else {
        // Battles cannot run without the tables: every way into a game refuses meanwhile.
        DimDatFailed = 1;
        GameUi().ShowMessage(DimDatMessage);
    }
    // With a language, each troop type k takes text 7049+k and each tactic t takes 7099+t. Pair
    // (i, j) takes 7200+10(i-1)+j into TacticTexts[j][i]; i=2, j=3 gives 7213 into [3][2]. This
    // runs after a failed load too, over the counts then in place.
    if (!Language) return;
    for (int k = 1; k <= TroopTypeCount; ++k)
        TroopNames[k] = LangText(7049 + k, "").substr(0, TroopNameLength);
    for (int t = 1; t <= TacticCount; ++t)
        Tactics[t].Name = LangText(7099 + t, "").substr(0, TacticNameLength);
    for (int i = 1; i <= TacticCount; ++i)
        for (int j = 1; j <= TacticCount; ++j)
            TacticTexts[j][i] = LangText(7200 + 10 * (i - 1) + j, "").substr(0, TacticTextLength);
}

// Shows the stored message again on every call while the load has failed.
bool TacticDataReady() {
    if (!DimDatFailed) return true;
    GameUi().ShowMessage(DimDatMessage);
    return false;
}
