// The preference model against the INI file: every key written and read back, the league
// server list bounded by Count, and damaged values read as the defaults.

#include "common/RepoFiles.h"
#include "common/TempDir.h"

#include "game/UpreferenceModel.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"

#include <gtest/gtest.h>

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Every field away from its default.
TPreferenceModel Flipped(const std::string& chatFile) {
    // The chatFile argument is the only difference between two Flipped models, which lets a test
    // tell a freshly read model from the one it started with.
    TPreferenceModel m;
    m.CheckBox4 = false;
    m.CheckBox1 = true;
    m.CheckBox2 = true;
    m.CheckBox3 = true;
    m.CheckBoxScroll = true;
    m.CheckBox5 = true;
    m.CheckBox6 = true;
    m.ComboBox2 = {"http://a.example/tavrion.php", "http://b.example/tavrion.php",
                   "https://c.example/league/tavrion.php"};
    m.ComboBox2Index = 2;
    m.CheckBox8 = false;
    m.CheckBox9 = true;
    m.FilenameEdit1 = chatFile;
    m.CheckBox10 = true;
    m.CheckBox11 = true;
    m.CheckBox7 = false;
    m.CheckBox12 = true;
    return m;
}

TEST(PreferenceModel, EveryKeyRoundTrips) {
    TempDir dir;
    const std::string ini = dir.file("tavrion.INI");
    WriteFile(ini, "[Preferences]\r\nPlayerName=Ivan\r\n");
    TPreferenceModel defaults;
    defaults.FilenameEdit1 = dir.file(DefaultChatFileName);
    // Each pass writes over the same file. The target is a Flipped model with another chat file
    // and no servers, so equality shows that ReadPreferences sets every field. The defaults' chat
    // file sits under dir as a full path because reading turns the name into a full path.
    for (const TPreferenceModel& written : {Flipped(dir.file("chat log.txt")), defaults}) {
        WritePreferences(ini, written);
        TPreferenceModel read = Flipped("other");
        read.ComboBox2.clear();
        ASSERT_TRUE(ReadPreferences(ini, read));
        EXPECT_EQ(read, written);
    }
    // PlayerName was in the file before any write and is still there, so WritePreferences leaves
    // keys it does not own alone.
    const TIniFile file(ini);
    EXPECT_EQ(file.ReadString("Preferences", "PlayerName", ""), "Ivan");
    // Booleans as 1 and 0, the chat file's name without quotes.
    WritePreferences(ini, Flipped(dir.file("chat log.txt")));
    const std::string text = ReadFile(ini);
    // Each expected line is searched for with its CRLF ending. Count=3 and Default=2 match the
    // three servers and the index 2 set by Flipped, and 0= holds the first server.
    for (const char* line :
         {"Music=0", "SinglePlayer=1", "HideGraphics=1", "ShowHint=1", "ShowScrollHelp=1",
          "ConfirmSaveGame=1", "DeadAfterMove=1", "RememberPage=0", "SaveChat=1",
          "GivePopOnDestroy=1", "AdvancedAI=0", "Export=1", "ReduceCost=1", "Count=3", "Default=2",
          "0=http://a.example/tavrion.php"})
        EXPECT_NE(text.find(std::string(line) + "\r\n"), std::string::npos) << line;
    EXPECT_NE(text.find("ChatFileName=" + dir.file("chat log.txt") + "\r\n"), std::string::npos)
        << text;
}

TEST(PreferenceModel, AMissingFileReadsNothing) {
    TempDir dir;
    TPreferenceModel m = Flipped("kept");
    // A file that does not exist makes ReadPreferences return false and leaves every field of the
    // model as it was.
    EXPECT_FALSE(ReadPreferences(dir.file("none.INI"), m));
    EXPECT_EQ(m, Flipped("kept"));
}

TEST(PreferenceModel, DamagedValuesReadAsTheDefaults) {
    TempDir dir;
    const std::string ini = dir.file("tavrion.INI");
    // Bytes before the first section, values that are not numbers, empty or too large, a line
    // without a key and an unclosed section header must all read as the defaults and must not fail
    // the read.
    WriteFile(ini, std::string("\x01\xff\xfe garbage\r\n[Preferences]\r\nMusic=yes\r\n"
                               "SinglePlayer=\r\nRememberPage=1x\r\nAdvancedAI=99999999999\r\n"
                               "=orphan\r\n[Connections\r\nCount=abc\r\nDefault=-3\r\n",
                               110));
    TPreferenceModel m = Flipped("x");
    ASSERT_TRUE(ReadPreferences(ini, m));
    TPreferenceModel expected;
    // Even the default chat file name comes back expanded to a full path.
    expected.FilenameEdit1 = ExpandFileName(DefaultChatFileName);
    EXPECT_EQ(m, expected);
}

TEST(PreferenceModel, TheServerListIsBoundedByCount) {
    TempDir dir;
    const std::string ini = dir.file("tavrion.INI");
    struct Case {
        const char* connections;
        std::vector<std::string> servers;
        int index;
    };
    // Each case gives the body of [Connections], the expected server list and the expected index.
    // Count=2 with only entry 0 present fills the gap with DefaultLeagueServer. A Default beyond
    // the list gives -1, entries past Count are ignored, and a negative Count reads nothing.
    const Case cases[] = {
        {"", {}, -1},
        {"Count=2\r\n0=http://a/\r\nDefault=5\r\n", {"http://a/", DefaultLeagueServer}, -1},
        {"Count=2\r\n0=http://a/\r\n1=http://b/\r\n2=http://c/\r\nDefault=1\r\n",
         {"http://a/", "http://b/"},
         1},
        {"Count=-4\r\n0=http://a/\r\n", {}, -1},
    };
    for (const Case& c : cases) {
        WriteFile(ini, std::string("[Connections]\r\n") + c.connections);
        TPreferenceModel m;
        ASSERT_TRUE(ReadPreferences(ini, m));
        EXPECT_EQ(m.ComboBox2, c.servers) << c.connections;
        EXPECT_EQ(m.ComboBox2Index, c.index) << c.connections;
        // LeagueServer is empty when the index is -1 and is otherwise the chosen entry.
        EXPECT_EQ(m.LeagueServer(), c.index < 0 ? "" : c.servers[size_t(c.index)]);
    }
    // A count far beyond any list is not read entry by entry.
    WriteFile(ini, "[Connections]\r\nCount=2147483647\r\n");
    // A huge Count is cut to MaxLeagueServers entries.
    TPreferenceModel m;
    ASSERT_TRUE(ReadPreferences(ini, m));
    EXPECT_EQ(int(m.ComboBox2.size()), MaxLeagueServers);
    // A shorter list leaves the old entries behind Count.
    m.ComboBox2 = {"http://only/"};
    m.ComboBox2Index = 0;
    WriteFile(ini, "[Connections]\r\nCount=2\r\n0=http://a/\r\n1=http://b/\r\n");
    // Writing the one-entry list rewrites Count but leaves key 1 in the file. Reading it back
    // honours Count, so that stale entry is not seen.
    WritePreferences(ini, m);
    EXPECT_EQ(TIniFile(ini).ReadString("Connections", "1", ""), "http://b/");
    TPreferenceModel back;
    ASSERT_TRUE(ReadPreferences(ini, back));
    EXPECT_EQ(back.ComboBox2, std::vector<std::string>{"http://only/"});
}

TEST(PreferenceModel, TheChatFileLosesItsQuotesAndBecomesAFullPath) {
    const std::string here = IncludeTrailingPathDelimiter(GetCurrentDir());
    // Relative names resolve against the current directory. Quotes are stripped, and text after
    // the closing quote is dropped. Leading spaces are skipped. An unclosed quote keeps the rest
    // of the value. An unquoted name keeps its spaces.
    const std::pair<const char*, std::string> cases[] = {
        {"tavrchat.txt", here + "tavrchat.txt"},
        {"\"/tmp/my chat.txt\"", "/tmp/my chat.txt"},
        {"  \"logs/a b.txt\" rest", here + "logs/a b.txt"},
        {"\"/tmp/unclosed.txt", "/tmp/unclosed.txt"},
        {"/var/log/game chat.txt", "/var/log/game chat.txt"},
    };
    for (const auto& [value, name] : cases)
        EXPECT_EQ(ChatFileFromIni(value), name) << value;
}

TEST(PreferenceModel, AFileThatCannotBeWrittenRaises) {
    // A path whose folder does not exist raises EIniFileException instead of returning quietly.
    TempDir dir;
    EXPECT_THROW(WritePreferences(dir.file("missing/folder/tavrion.INI"), TPreferenceModel{}),
                 EIniFileException);
}

} // namespace
