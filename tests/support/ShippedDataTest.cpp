// The INI file and the pictures that ship in data/, read through the game's own routines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../common/RepoFiles.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Text1251.h"
#include "support/aLanguage.h"
#include "support/aPictures.h"

namespace {

// Checks the shipped language INI file and its pictures by opening them with the game's own
// classes, TLanguageFile, TPicture and TPictureFragmentList. The tables kTexts, kPatterns and
// kLimits say which text numbers must exist, which printf-style conversions each pattern must
// hold, and how long names may be. Conversions pulls the conversion letters out of a text.
// TextNumbersInSources scans the sources for literal ReadText numbers with the help of
// LiteralFirstArgument, so a number added in code must also be added to the INI file. Each test
// gets a fresh fixture that opens tavrion.INI from the executable's folder.
const std::filesystem::path kSources = testing_support::kRepo / "src";

// Both ends are inclusive: every loop over a Range runs from first to last with <=.
struct Range {
    int first, last;
};

// Every text the game looks up by number, including those whose number is computed.
const std::vector<Range> kTexts = {
    {1000, 1011}, {1100, 1110}, // title menu; commander base names
    {1111, 1130}, {1140, 1149}, // country names; ruler names
    {1156, 1166}, {1169, 1169}, {1171, 1176}, {1180, 1187}, {1200, 1208}, {1300, 1302},
    {1350, 1354}, {1400, 1403}, {1500, 1511}, {1513, 1564}, {1568, 1572}, {1574, 1593},
    {1596, 1597}, {2000, 2020}, {3000, 3004}, {3101, 3108}, {3110, 3131}, {3133, 3142},
    {3144, 3180}, {3182, 3185}, {3200, 3228}, {3400, 3426}, {3300, 3320}, {3322, 3323},
    {3500, 3502}, {4000, 4011}, {4015, 4024}, {5000, 5001}, {5003, 5003}, {5050, 5070},
    {6000, 6002}, {6004, 6012}, {6015, 6016}, {6100, 6113}, {7000, 7017}, {7050, 7052},
    {7100, 7107}, // troop types and tactics
};
// Tactic pair texts are numbered 7200 + 10 * (opponent - 1) + own, so opponent 8 against own 8 is
// 7278, inside the 7201-7300 limit range below.
constexpr int kTactics = 8;

// The conversions of every text that the game uses as a Format pattern, in order.
const std::map<int, std::string> kPatterns = {
    {1011, "s"},
    {1175, "s"},
    {1569, "d"},
    {1590, "d"},
    {1593, "d"},
    {1597, "d"},
    {3102, "s"},
    {3103, "s"},
    {3114, "d"},
    {3115, "d"},
    {3118, "d"},
    {3128, "s"},
    {3129, "s"},
    {3142, "s"},
    {3144, "d"},
    {3145, "d"},
    {3146, "d"},
    {3147, "d"},
    {3148, "d"},
    {3149, "d"},
    {3200, "s"},
    {3202, "d"},
    {3203, "dd"},
    {3204, "d"},
    {3205, "d"},
    {3206, "d"},
    {3207, "d"},
    {3208, "d"},
    {3209, "d"},
    {3210, "d"},
    {3211, "d"},
    {3213, "d"},
    {3214, "d"},
    {3215, "d"},
    {3217, "d"},
    {3218, "sds"},
    {3219, "s"},
    {3227, "s"},
    {3300, "ss"},
    {3301, "ss"},
    {3304, "s"},
    {3307, "s"},
    {3312, "s"},
    {3313, "ss"},
    {3315, "s"},
    {3318, "sd"},
    {3319, "s"},
    {3320, "s"},
    {3322, "ssssssddddd"},
    {3323, "ssssssdddddd"},
    {4022, "s"},
    {5070, "d"},
    {7012, "s"},
    {7013, "s"},
    // what is wrong with a file, saved games, the INI file naming no tactic data file
    {3400, "s"},
    {3401, "s"},
    {3402, "s"},
    {3403, "s"},
    {3404, "s"},
    {3405, "s"},
    {3406, "s"},
    {3407, "s"},
    {3412, "s"},
    {3413, "s"},
    {3415, "ss"},
    {3430, "s"},
    {3431, "sss"},
    // the file dialogs' paths, the network sessions' names
    {3419, "s"},
    {3420, "s"},
    {3421, "s"},
    {3425, "s"},
    {3426, "s"},
};

// Longest texts that the game cuts to a record field.
const std::vector<std::pair<Range, std::size_t>> kLimits = {
    {{1100, 1110}, 11}, // a slot's two digits follow in 13 characters
    {{1111, 1130}, 13}, {{1140, 1149}, 13}, {{1180, 1187}, 13},  {{3310, 3310}, 13},
    {{7050, 7054}, 10}, {{7100, 7109}, 40}, {{7201, 7300}, 255},
};

// Returns the conversion letters of every '%' in order, lower-cased, after skipping flag, width,
// precision and index characters: "%-5d of %0:S, 100%%" gives "ds". After "%%" the second '%' is
// skipped because i moves to it, and a '%' at the very end adds nothing.
std::string Conversions(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        std::size_t j = i + 1;
        while (j < text.size() &&
               std::string_view("-0123456789.*:").find(text[j]) != std::string_view::npos)
            ++j;
        // A '%' followed directly by '%' is a literal percent sign and adds no letter.
        if (j < text.size() && text[j] != '%') out += static_cast<char>(std::tolower(text[j]));
        i = j;
    }
    return out;
}

// The number right after "(" at position i, when a "," follows it; -1 otherwise.
int LiteralFirstArgument(const std::string& code, std::size_t i) {
    // The lambda moves i itself, so every later step reads from where the blanks end.
    auto skipBlanks = [&] {
        while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i])))
            ++i;
    };
    skipBlanks();
    if (i >= code.size() || code[i] != '(') return -1;
    ++i;
    skipBlanks();
    const std::size_t digits = i;
    while (i < code.size() && std::isdigit(static_cast<unsigned char>(code[i])))
        ++i;
    // At least one digit is required, and no more than six so that stoi cannot overflow;
    // "ReadText(id, x)" gives -1 and is left out.
    if (i == digits || i - digits > 6) return -1;
    const int number = std::stoi(code.substr(digits, i - digits));
    skipBlanks();
    // Requiring the comma keeps only calls whose first argument is a bare number: "ReadText( 3102
    // , x)" gives 3102, "ReadText(3102 + k, x)" gives -1.
    return i < code.size() && code[i] == ',' ? number : -1;
}

// Text numbers written as the first argument of ReadText / ReadTextRaw anywhere in src/.
std::set<int> TextNumbersInSources() {
    std::set<int> ids;
    // Walks every file under src/ and reads only .cpp and .h files.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSources)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string code((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        // Searching again from at + 1 finds each occurrence, including both names in
        // "ReadTextRaw".
        for (std::size_t at = code.find("ReadText"); at != std::string::npos;
             at = code.find("ReadText", at + 1)) {
            // 8 is the length of "ReadText". Any other name that starts with it has no "(" at the
            // offset reached, so LiteralFirstArgument rejects it.
            std::size_t after = at + 8;
            if (code.compare(after, 3, "Raw") == 0) after += 3;
            if (const int id = LiteralFirstArgument(code, after); id >= 0) ids.insert(id);
        }
    }
    return ids;
}

// Opens the INI copy beside the test executable, not the one in data/. ShippedIni checks
// separately that the copy matches the source.
class ShippedData : public ::testing::Test {
  protected:
    ShippedData() : lang(ExeDir() + "tavrion.INI") {}

    // True when the selected language section has the number as a key, even if its value is empty.
    bool HasText(int id) const { return lang.ValueExists(lang.Section, std::to_string(id)); }

    TLanguageFile lang;
};

} // namespace

TEST_F(ShippedData, HasOneRussianLanguage) {
    ASSERT_EQ(lang.Sections.Count(), 1);
    EXPECT_EQ(lang.Titles[0], "Русский"_cp);
    EXPECT_EQ(lang.Section, lang.Sections[0]);
    EXPECT_EQ(lang.ReadString(lang.Section, "FontName", ""), "MS Sans Serif");
    EXPECT_EQ(lang.ReadString(lang.Section, "TTFFontName", ""), "Arial");
    EXPECT_EQ(lang.ReadInteger(lang.Section, "Charset", 0), 204);
}

// Texts are checked from three sources: the fixed ranges, the whole 8 by 8 tactic matrix, and
// every literal number found in the code.
TEST_F(ShippedData, HoldsEveryTextTheGameAsksFor) {
    for (const Range& r : kTexts)
        for (int id = r.first; id <= r.last; ++id)
            EXPECT_TRUE(HasText(id)) << id;
    for (int opponent = 1; opponent <= kTactics; ++opponent)
        for (int own = 1; own <= kTactics; ++own) {
            const int id = 7200 + 10 * (opponent - 1) + own;
            EXPECT_TRUE(HasText(id)) << id;
            // ReadText turns each '|' into CRLF, so this requires the stored text to have at least
            // one bar or line break between its two parts.
            EXPECT_NE(lang.ReadText(id, "").find("\r\n"), std::string::npos)
                << id << " needs its two parts";
        }
    // Catches a number added in code but absent from both kTexts and the INI file.
    for (const int id : TextNumbersInSources())
        EXPECT_TRUE(HasText(id)) << id << " is read in src/";
}

TEST_F(ShippedData, HoldsTheFourIntroBlocks) {
    for (int k = 0; k < 4; ++k) {
        // The default of -1 makes a missing FirstIDIntro or CountIntro key fail the ASSERT_GT
        // checks.
        const int first = lang.ReadInteger(lang.Section, "FirstIDIntro" + std::to_string(k), -1);
        const int count = lang.ReadInteger(lang.Section, "CountIntro" + std::to_string(k), -1);
        ASSERT_GT(first, 0) << k;
        ASSERT_GT(count, 0) << k;
        for (int id = first; id < first + count; ++id)
            EXPECT_TRUE(HasText(id)) << "intro " << k << ": " << id;
    }
}

TEST_F(ShippedData, PatternsTakeTheArgumentsTheGamePasses) {
    // Checks every numeric key. A text absent from kPatterns must contain no conversion at all, so
    // a stray "%d" fails.
    for (const std::string& key : lang.ReadSection(lang.Section)) {
        // Skips keys such as Title, FontName and Image.
        if (key.empty() || !std::isdigit(static_cast<unsigned char>(key[0]))) continue;
        const int id = std::stoi(key);
        const auto pattern = kPatterns.find(id);
        EXPECT_EQ(Conversions(lang.ReadText(id, "")),
                  pattern == kPatterns.end() ? "" : pattern->second)
            << id;
    }
}

// Battle report lines are split into fields at "~"; only the chart marker may hold them.
TEST_F(ShippedData, OnlyTheChartMarkerHoldsFieldSeparators) {
    for (const std::string& key : lang.ReadSection(lang.Section)) {
        const std::string text = lang.ReadString(lang.Section, key, "");
        const auto tildes = std::count(text.begin(), text.end(), '~');
        // Key 3311 must hold exactly four tildes; every other value, numeric or not, must hold
        // none.
        EXPECT_EQ(tildes, key == "3311" ? 4 : 0) << key;
    }
}

TEST_F(ShippedData, NamesFitTheirRecordFields) {
    for (const auto& [range, limit] : kLimits)
        for (int id = range.first; id <= range.last; ++id)
            EXPECT_LE(lang.ReadText(id, "").size(), limit) << id;
}

TEST_F(ShippedData, NamesPicturesThatLoad) {
    // Image index 1 is not part of this list.
    for (const int k : {0, 2, 3, 4, 5, 6}) {
        const std::string file = lang.ReadImageFile(k);
        ASSERT_TRUE(FileExists(file)) << file;
        TPicture picture;
        picture.LoadFromFile(file);
        EXPECT_GT(picture.Width(), 0) << file;
    }
    TPicture title;
    title.LoadFromFile(lang.ReadImageFile(0));
    EXPECT_EQ(title.Width(), 640);
    EXPECT_EQ(title.Height(), 480);
}

TEST_F(ShippedData, IconStripCoversEveryFragmentWithATransparentCorner) {
    // Fragments 0-4 are 16x16 icons and fragments 5-34 are 40x20 buttons, all cut from one strip.
    const TPictureFragmentList icons(lang.FileName, "Icons");
    ASSERT_EQ(icons.Count(), 35);
    for (int k = 0; k < icons.Count(); ++k) {
        TBitmap glyph;
        icons.AssignFragment(glyph, k);
        const bool button = k >= 5;
        EXPECT_EQ(glyph.Width(), button ? 40 : 16) << k;
        EXPECT_EQ(glyph.Height(), button ? 20 : 16) << k;
        EXPECT_EQ(glyph.TransparentColor(), clFuchsia) << k;
        int drawn = 0;
        for (int y = 0; y < glyph.Height(); ++y)
            for (int x = 0; x < glyph.Width(); ++x)
                drawn += glyph.ScanLine(y)[x] != clFuchsia;
        EXPECT_GT(drawn, 20) << k;
    }
}

TEST_F(ShippedData, IconStripIsFoundFromAnyCurrentFolder) {
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    // EXPECT_NO_THROW catches any exception, so the previous folder is always restored afterwards.
    EXPECT_NO_THROW(TPictureFragmentList(lang.FileName, "Icons"));
    std::filesystem::current_path(before);
}
