#pragma once
// TCustomMemo / TMemo: an edit box of several lines. Lines reads and changes the text line by
// line (adding a line puts the caret after it); ScrollBars adds a vertical and/or horizontal
// scroll bar; Enter types a line break unless WantReturns is off, Tab a tab only with
// WantTabs.

#include "platform/rtl/StringList.h"
#include "platform/ui/Edit.h"

#include <memory>

class TCustomMemo : public TCustomEdit {
  public:
    explicit TCustomMemo(TComponent* AOwner);
    ~TCustomMemo() override;

    TStrings& Lines() { return *lines_; }
    void SetLines(const TStrings& Value) { lines_->Assign(Value); }

    using TCustomEdit::LineBreakCount;
    using TCustomEdit::ScrollBars;
    using TCustomEdit::ScrollCaretIntoView;
    using TCustomEdit::ScrollToBottom;
    using TCustomEdit::SetScrollBars;
    using TCustomEdit::SetTopLine;
    using TCustomEdit::SetWordWrap;
    using TCustomEdit::TopLine;
    using TCustomEdit::VisibleLineCount;
    using TCustomEdit::WantReturns;
    using TCustomEdit::WantTabs;
    using TCustomEdit::WordWrap;

  private:
    std::unique_ptr<TStrings> lines_;
};

class TMemo : public TCustomMemo {
  public:
    using TCustomMemo::TCustomMemo;
};
