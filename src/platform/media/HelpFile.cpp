/*
 * Turns help text into topics line by line. ParseHelpText converts the text from UTF-8 to
 * Windows-1251, blanks control characters and hands each trimmed line to a Builder, which gathers
 * paragraphs and adds each finished one to the current topic. The Builder's topic pointer is null
 * while text belongs to no accepted topic, so such lines are collected but dropped. ReadHelpFile
 * reads the file within a size bound and refuses a result with no content.
 */
#include "platform/media/HelpFile.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/Text1251.h"

#include <algorithm>
#include <cstdint>

namespace {

bool StartsWith(std::string_view Text, std::string_view Prefix) {
    return Text.substr(0, Prefix.size()) == Prefix;
}

// "N title" of a topic line: false unless N is a context of 1 .. 2147483647 and a title
// follows.
bool ParseTopicLine(std::string_view Rest, int32_t& Context, std::string& Title) {
    // When every character is a digit, find returns npos, hence the min.
    const size_t digits = std::min(Rest.find_first_not_of("0123456789"), Rest.size());
    // At most 10 digits keeps stoll within its range; "2147483648 X" passes this check but fails
    // the next one.
    if (digits == 0 || digits > 10) return false;
    const long long value = std::stoll(std::string(Rest.substr(0, digits)));
    if (value < 1 || value > INT32_MAX) return false;
    Context = int32_t(value);
    Title = Trim(Rest.substr(digits));
    // Context and Title are written even when this returns false. "7Intro" fails because no space
    // follows the digits.
    return digits < Rest.size() && Rest[digits] == ' ' && !Title.empty();
}

struct Builder {
    std::vector<THelpTopic> topics;
    THelpTopic* topic = nullptr; // the topic being read, nullptr while text counts for nothing
    std::string paragraph;
    // lastWasItem says whether the paragraph last added to the topic was a list item.
    bool paragraphIsItem = false, lastWasItem = false;

    void EndParagraph() {
        if (topic && !paragraph.empty()) {
            // Two list items in a row are joined by one line break; every other pair of paragraphs
            // is joined by a blank line.
            if (!topic->Text.empty()) topic->Text += paragraphIsItem && lastWasItem ? "\n" : "\n\n";
            topic->Text += paragraph;
            lastWasItem = paragraphIsItem;
        }
        paragraph.clear();
        paragraphIsItem = false;
    }
    void Start(int32_t Context, std::string Title) {
        EndParagraph();
        topic = nullptr;
        lastWasItem = false;
        // A repeated context keeps its first topic; topic stays null, so the text up to the next
        // topic line is dropped.
        if (std::any_of(topics.begin(), topics.end(),
                        [&](const THelpTopic& t) { return t.Context == Context; }))
            return;
        topics.push_back({Context, std::move(Title), {}});
        // The pointer into the vector stays valid because topics grows only here, right before it
        // is set again.
        topic = &topics.back();
    }
    void Line(std::string_view Text) {
        // The check on the tenth character makes a longer word that begins with "@contents" an
        // ordinary text line.
        if (StartsWith(Text, "@contents") && (Text.size() == 9 || Text[9] == ' ')) {
            const std::string title = Trim(Text.substr(9));
            Start(0, title.empty() ? "Содержание"_cp : title);
        } else if (StartsWith(Text, "@topic ")) {
            int32_t context;
            std::string title;
            if (ParseTopicLine(Text.substr(7), context, title)) {
                Start(context, title);
            } else {
                EndParagraph();
                topic = nullptr;
            }
        } else if (Text.empty()) {
            EndParagraph();
        } else if (StartsWith(Text, "- ")) {
            EndParagraph();
            // An item keeps its leading "- ", and the non-blank lines after it are joined to it.
            paragraph = Text;
            paragraphIsItem = true;
        } else {
            if (!paragraph.empty()) paragraph += ' ';
            paragraph += Text;
        }
    }
};

} // namespace

std::vector<THelpTopic> ParseHelpText(std::string_view Utf8) {
    Builder b;
    std::string text = Utf8ToCp1251(Utf8);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Tabs and other control characters (a CR of a CR LF ending among them) are blanks.
        std::replace_if(
            line.begin(), line.end(), [](char c) { return (unsigned char)c < 32; }, ' ');
        b.Line(Trim(line));
    }
    b.EndParagraph();
    auto contents = std::find_if(b.topics.begin(), b.topics.end(),
                                 [](const THelpTopic& t) { return t.Context == 0; });
    // When the file has no contents page, an empty one is added at the front.
    if (contents == b.topics.end())
        b.topics.insert(b.topics.begin(), {0, "Содержание"_cp, {}});
    else
        std::rotate(b.topics.begin(), contents, contents + 1);
    return b.topics;
}

bool ReadHelpFile(const std::string& FileName, std::vector<THelpTopic>& Topics, TFileFault& Fault) {
    Topics.clear();
    std::string bytes;
    if (!ReadFileChecked(FileName, kMaxHelpFileSize, bytes, Fault)) return false;
    std::vector<THelpTopic> topics = ParseHelpText(bytes);
    // Bytes that make neither a topic nor a word of the contents page are no help text.
    if (topics.size() == 1 && topics[0].Text.empty()) {
        Fault = Trim(bytes).empty() ? TFileFault::Empty : TFileFault::Damaged;
        return false;
    }
    Topics = std::move(topics);
    return true;
}
