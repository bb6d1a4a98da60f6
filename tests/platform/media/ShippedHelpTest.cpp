// The help that ships in data/: named by the INI file, and a topic for every help context the
// game's windows use.

#include "common/RepoFiles.h"
#include "platform/media/HelpFile.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

namespace {

const std::filesystem::path kSources = testing_support::kRepo / "src";

// The help contexts of the game's windows and pages, and those written as a number after
// "HelpContext = " or "HelpContext(" anywhere in the sources.
std::set<int32_t> UsedContexts() {
    std::set<int32_t> used = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 26, 29};
    const std::regex literal(R"(HelpContext\s*(=|\()\s*(\d+))");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSources)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string code((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(code.begin(), code.end(), literal), end; it != end; ++it)
            used.insert(std::stoi((*it)[2]));
    }
    return used;
}

TEST(ShippedHelp, HasATopicForEveryHelpContextTheGameUses) {
    const TIniFile ini(ExeDir() + "tavrion.INI");
    const std::string name = ini.ReadString("Russian", "help", "");
    ASSERT_FALSE(name.empty());
    std::vector<THelpTopic> topics;
    TFileFault fault;
    ASSERT_TRUE(ReadHelpFile(ExeDir() + name, topics, fault));
    std::set<int32_t> present;
    for (const THelpTopic& t : topics) {
        EXPECT_FALSE(t.Title.empty());
        EXPECT_GT(t.Text.size(), 100u) << t.Context;
        present.insert(t.Context);
    }
    EXPECT_EQ(present.size(), topics.size()); // the contents page and one topic per context
    for (int32_t context : UsedContexts())
        EXPECT_TRUE(present.count(context)) << "no help topic for context " << context;
}

} // namespace
