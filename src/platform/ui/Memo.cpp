/*
 * Gives the memo its Lines through TMemoStrings, which keeps no state of its own and works
 * straight on the memo's text. Each read scans the text for LF characters to find a line, so every
 * access costs a pass over the text up to that line. Each change goes through the memo's
 * selection: Replace selects a span and replaces it with SelText. Objects are always null, and
 * setting one only checks the index.
 */
#include "platform/ui/Memo.h"

namespace {

// The memo's lines: a view of its text, which ends every line but the last with CR LF.
class TMemoStrings : public TStrings {
  public:
    explicit TMemoStrings(TCustomMemo& Memo) : memo_(Memo) {}

    int Count() const override {
        const std::string& t = memo_.Text();
        if (t.empty()) return 0;
        // One break plus one gives the line count: "a\r\nb" has one break and 2 lines, and "a\r\n"
        // also has one break but counts 1 line.
        const int n = memo_.LineBreakCount() + 1;
        // A text ending in a line break has no empty line after it.
        return t.back() == '\n' ? n - 1 : n;
    }
    std::string Strings(int index) const override {
        CheckIndex(index, Count());
        const auto [start, length] = Span(index);
        return memo_.Text().substr(size_t(start), size_t(length));
    }
    void SetStrings(int index, const std::string& s) override {
        CheckIndex(index, Count());
        const auto [start, length] = Span(index);
        Replace(start, length, s);
    }
    void* Objects(int index) const override {
        CheckIndex(index, Count());
        return nullptr;
    }
    void SetObjects(int index, void*) override { CheckIndex(index, Count()); }
    void Insert(int index, const std::string& s) override {
        const int count = Count();
        if (index < 0 || index > count) CheckIndex(index, count);
        const std::string& t = memo_.Text();
        // When the new line goes before an existing line, or the text is empty or ends in a break,
        // it is written with its own CR LF. Otherwise the last line has no break, so the break is
        // written before it: "a" with Insert(1, "b") gives "a\r\nb", while "a\r\n" gives
        // "a\r\nb\r\n".
        if (index < count || (!t.empty() && t.back() == '\n') || t.empty()) {
            const int at = index < count ? Span(index).first : int(t.size());
            Replace(at, 0, s + "\r\n");
        } else {
            Replace(int(t.size()), 0, "\r\n" + s);
        }
    }
    void Delete(int index) override {
        const int count = Count();
        CheckIndex(index, count);
        const auto [start, length] = Span(index);
        const std::string& t = memo_.Text();
        int end = start + length;
        // The CR and the LF after the line go with it. The last line of a text with no final break
        // keeps the break before it, so "a\r\nb" with Delete(1) leaves "a\r\n", which still counts
        // as 1 line.
        if (end < int(t.size()) && t[size_t(end)] == '\r') ++end;
        if (end < int(t.size()) && t[size_t(end)] == '\n') ++end;
        Replace(start, end - start, "");
    }
    void Clear() override { memo_.Clear(); }

  private:
    // Start and length of line `index` (without its break).
    std::pair<int, int> Span(int index) const {
        const std::string& t = memo_.Text();
        size_t start = 0;
        // Each step moves past the next LF, so index must be below Count for find to succeed.
        for (int i = 0; i < index; ++i)
            start = t.find('\n', start) + 1;
        size_t end = t.find('\n', start);
        if (end == std::string::npos) end = t.size();
        // A CR just before the LF is left out of the line, and a lone LF also ends a line.
        if (end > start && t[end - 1] == '\r') --end;
        return {int(start), int(end - start)};
    }
    void Replace(int Start, int Count, const std::string& S) {
        memo_.SetSelStart(Start);
        memo_.SetSelLength(Count);
        memo_.SetSelText(S);
    }

    TCustomMemo& memo_;
};

} // namespace

TCustomMemo::TCustomMemo(TComponent* AOwner)
    : TCustomEdit(AOwner), lines_(std::make_unique<TMemoStrings>(*this)) {
    SetMultiLine(true);
    SetWordWrap(true);
    AutoSelect = false;
    SetBounds(0, 0, 185, 89);
}

TCustomMemo::~TCustomMemo() = default;
