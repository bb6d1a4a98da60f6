/*
 * Checks the chat over a two-peer session. Each line, sent or received, reaches every chat view:
 * the local player's lines are plain in their chosen colour, other players' lines are bold and
 * black. The views keep a bounded history and scroll only when they overflow. When logging is on,
 * each line goes to a file with a time stamp, and a log that cannot be written is reported once.
 * TearDown resets ChatLog, so no test's logging settings reach the next one.
 */
#include "NetSessionFixture.h"

#include "common/SpoiledFiles.h"
#include "common/TempDir.h"
#include "platform/rtl/Text1251.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace net_test;

namespace {

using Strings = std::vector<std::string>;

// Reads in binary, so the log's "\r\n" line ends reach the comparison byte for byte.
std::string FileText(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The text has the shape: each '#' of it a digit, any other character itself.
bool Shaped(const std::string& text, const std::string& shape) {
    // The length must match first, so the shape "##:##" accepts "12:34" but rejects "1:34".
    if (text.size() != shape.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (shape[i] == '#' ? !std::isdigit(uint8_t(text[i])) : text[i] != shape[i]) return false;
    return true;
}

class NetChatTest : public NetSessionTest {
  protected:
    // ChatLog is reset before the base teardown so that SaveChat and a temporary file name set by
    // a log test do not log the next test's lines.
    void TearDown() override {
        ChatLog = TChatLogSettings();
        NetSessionTest::TearDown();
    }
};

TEST_F(NetChatTest, OwnLinesArePlainOthersBoldInEveryView) {
    int signals = 0;
    ChatSignal = [&] { ++signals; };
    SendAllMessage("hello", 0x008000);
    // A chat line from Beta arrives raw over the session rather than through AddChatLine, so the
    // receiving path is exercised.
    b->NetPlay->SendMessage(alpha, EncodeChatMessage("hi", 0).data(), 14);
    ASSERT_TRUE(PumpUntil([&] { return Lines().size() == 2; }));
    // An empty text still makes a line, "<Alpha> ", and still signals.
    SendAllMessage("", 0);
    for (int v = 0; v < ChatViewCount; ++v) {
        EXPECT_EQ(Lines(v), (Strings{"<Alpha> hello", "<Beta> hi", "<Alpha> "})) << v;
        const TRichEdit& view = *views[v];
        EXPECT_EQ(view.CharAttributes(0).Color, 0x008000u);
        EXPECT_EQ(view.CharAttributes(0).Style, 0);
        // The offset is the first line plus its "\r\n": 8 + 5 + 2 = 15, which is the first
        // character of Beta's line.
        const int beta = int(std::string("<Alpha> hello\r\n").size());
        EXPECT_EQ(view.CharAttributes(beta).Style, fsBold);
        EXPECT_EQ(view.CharAttributes(beta).Color, 0u);
    }
    // One signal for each line added, not for each view: three lines give 3.
    EXPECT_EQ(signals, 3);

    // The sender's name is compared without case.
    AddChatLine("ALPHA", "x", 0);
    // "ALPHA" matches the local "Alpha" without regard to case, so the line's last character stays
    // plain.
    EXPECT_EQ(views[0]->CharAttributes(int(views[0]->Text().size()) - 1).Style, 0);
}

TEST_F(NetChatTest, ViewsKeepTheNewest49LinesAndScrollOnlyWhenFull) {
    for (int i = 1; i <= 22; ++i)
        AddChatLine("Beta", std::to_string(i), 0);
    EXPECT_EQ(views[0]->ScrollBars(), ssNone);
    AddChatLine("Beta", "23", 0);
    EXPECT_EQ(views[0]->ScrollBars(), ssVertical); // the lobby's view shows 22 lines
    EXPECT_EQ(views[2]->ScrollBars(), ssNone);     // the main window's shows 30
    // After 60 lines only 49 remain, so the first kept line is 60 - 49 + 1 = 12.
    for (int i = 24; i <= 60; ++i)
        AddChatLine("Beta", std::to_string(i), 0);
    for (int v = 0; v < ChatViewCount; ++v) {
        const auto lines = Lines(v);
        ASSERT_EQ(lines.size(), 49u) << v;
        EXPECT_EQ(lines.front(), "<Beta> 12");
        EXPECT_EQ(lines.back(), "<Beta> 60");
        EXPECT_EQ(views[v]->ScrollBars(), ssVertical);
        // Scrolled to the bottom: the last line is in view.
        EXPECT_GT(views[v]->TopLine(), 0);
        EXPECT_GE(views[v]->TopLine() + views[v]->VisibleLineCount(), 49);
    }
    EXPECT_EQ(views[0]->CharAttributes(0).Style, fsBold); // the kept lines keep their style
}

TEST_F(NetChatTest, TheLogHoldsEachLineWithItsTimeStamp) {
    testing_support::TempDir dir;
    ChatLog.SaveChat = true;
    ChatLog.ChatFileName = dir.file("chat.txt");
    SendAllMessage("hello", 0);
    AddChatLine("Beta", "hi", 0);
    // The default stamp has the form "####.##.## ##:##:## " in front of each line.
    EXPECT_TRUE(Shaped(FileText(ChatLog.ChatFileName), "####.##.## ##:##:## <Alpha> hello\r\n"
                                                       "####.##.## ##:##:## <Beta> hi\r\n"))
        << FileText(ChatLog.ChatFileName);

    ChatLog.TimeStamp = "[hh:nn]";
    AddChatLine("Beta", "again", 0);
    const std::string text = FileText(ChatLog.ChatFileName);
    // rfind("\r\n[") finds where the line with the new "[hh:nn]" stamp begins, so only that line
    // is checked against its shape.
    EXPECT_TRUE(Shaped(text.substr(text.rfind("\r\n[")), "\r\n[##:##] <Beta> again\r\n")) << text;
    ChatLog.SaveChat = false;
    AddChatLine("Beta", "unlogged", 0);
    // With SaveChat off the file keeps exactly its earlier text.
    EXPECT_EQ(FileText(ChatLog.ChatFileName), text);
}

TEST_F(NetChatTest, ALogThatCannotBeWrittenIsReportedOnce) {
    testing_support::TempDir dir;
    ChatLog.SaveChat = true;
    ChatLog.ChatFileName = dir.file("no-such-folder/chat.txt");
    AddChatLine("Beta", "one", 0);
    AddChatLine("Beta", "two", 0);
    // The folder does not exist, so two lines give one message box. The lines still appear in the
    // views.
    EXPECT_EQ(driver.MessageBoxes(), Strings{"Чат не записывается в файл.\r\nФайл "_cp +
                                             ChatLog.ChatFileName + " не найден."_cp});
    EXPECT_EQ(Lines(), (Strings{"<Beta> one", "<Beta> two"}));
}

// A pipe, a device or a folder in the log's place: each chat line returns at once, the log's
// fault is told once, and the pipe keeps what it is.
TEST_F(NetChatTest, ALogThatIsNoFileNeverHoldsTheChatUp) {
    testing_support::TempDir dir;
    ChatLog.SaveChat = true;
    const std::string pipe = dir.file("chat.fifo"), folder = dir.file("chat.dir");
    // Opening a FIFO for writing with no reader can block, so the pipe tests that the chat never
    // waits on the log.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    std::filesystem::create_directory(folder);
    for (const std::string& log : {pipe, std::string("/dev/null"), folder}) {
        ChatLog.ChatFileName = log;
        // The count is taken before each place, so each of the three adds exactly one box.
        const size_t boxes = driver.MessageBoxes().size();
        EXPECT_TRUE(testing_support::ReturnsInTime(log, [&] {
            AddChatLine("Beta", "one", 0);
            AddChatLine("Beta", "two", 0);
        })) << log;
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1) << log;
        EXPECT_EQ(driver.MessageBoxes().back(),
                  "Чат не записывается в файл.\r\n"_cp + log +
                      " - не файл, а папка, канал или устройство."_cp);
    }
    // The pipe is still a FIFO and the folder is still empty: the log left both as they were.
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(NetChatTest, ALongTextIsCutAndNothingIsSentWithoutASession) {
    SendAllMessage(std::string(70000, 'x'), 0);
    ASSERT_EQ(Lines().size(), 1u);
    // 70000 characters are cut to 65535 after the "<Alpha> " prefix.
    EXPECT_EQ(Lines()[0].size(), std::string("<Alpha> ").size() + 65535);
    // A line shown is cut where the chat input stops the player.
    AddChatLine("Beta", std::string(70000, 'y'), 0);
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[1], "<Beta> " + std::string(65535, 'y'));
    a->NetPlay->Close();
    // Once the session is closed, the text is neither sent nor shown.
    SendAllMessage("nobody hears", 0);
    EXPECT_EQ(Lines().size(), 2u);
}

} // namespace
