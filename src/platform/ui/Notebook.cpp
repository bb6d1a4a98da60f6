/*
 * Backs TNotebook's Pages with TNotebookStrings, which keeps the page pointers in order and maps
 * each line to a TPage's caption and object. Inserting a line creates a hidden page parented to
 * the notebook. Deleting a line takes the focus off the page and frees it. Both operations keep
 * the notebook's pageIndex_ on the same page, or on a neighbour when the shown page goes. The
 * notebook's destructor only empties the list, because the pages are its children.
 */
#include "platform/ui/Notebook.h"

#include "platform/rtl/StringList.h"
#include "platform/ui/Form.h"

#include <vector>

TPage::TPage(TComponent* AOwner) : TWinControl(AOwner) {
    ControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csDoubleClicks;
    SetParentColor(true);
    SetAlign(alClient);
    // A page stays hidden until SetPageIndex shows it.
    SetVisibleFlag(false);
}

// The notebook's page names: each line is the caption of one page.
class TNotebookStrings : public TStrings {
  public:
    explicit TNotebookStrings(TNotebook& Book) : book_(Book) {}
    // Only the pointers are dropped here; the pages are not freed.
    ~TNotebookStrings() override { pages_.clear(); }

    int Count() const override { return int(pages_.size()); }
    std::string Strings(int index) const override {
        CheckIndex(index, Count());
        return pages_[size_t(index)]->Caption();
    }
    void SetStrings(int index, const std::string& s) override {
        CheckIndex(index, Count());
        pages_[size_t(index)]->SetCaption(s);
    }
    void* Objects(int index) const override {
        CheckIndex(index, Count());
        return pages_[size_t(index)];
    }
    void SetObjects(int index, void*) override { CheckIndex(index, Count()); }
    void Insert(int index, const std::string& s) override {
        if (index < 0 || index > Count()) CheckIndex(index, Count());
        auto* page = new TPage(nullptr);
        page->SetCaption(s);
        page->SetParent(&book_);
        pages_.insert(pages_.begin() + index, page);
        // The shown page keeps its place: with pageIndex_ 2, an insert at 1 or at 2 makes it 3.
        // Into an empty book pageIndex_ is -1, so the page is not counted and the next line shows
        // page 0.
        if (book_.pageIndex_ >= index) ++book_.pageIndex_;
        if (book_.pageIndex_ < 0) book_.SetPageIndex(0);
    }
    void Delete(int index) override {
        CheckIndex(index, Count());
        TPage* page = pages_[size_t(index)];
        const bool shown = book_.pageIndex_ == index;
        pages_.erase(pages_.begin() + index);
        if (shown) {
            // Set to -1 first because the old page is already out of the list. SetPageIndex then
            // finds no old page to hide and no equal index. With 3 pages and page 2 shown,
            // Delete(2) shows min(2, 1) = 1.
            book_.pageIndex_ = -1;
            if (!pages_.empty()) book_.SetPageIndex(std::min(index, Count() - 1));
        } else if (book_.pageIndex_ > index) {
            --book_.pageIndex_;
        }
        if (TForm* form = GetParentForm(page)) form->DefocusControl(page);
        delete page;
    }
    void Clear() override {
        // Deleting from the end leaves the other indices in place. Each deletion of the shown last
        // page shows the one before it, so OnPageChanged runs once per remaining page.
        while (Count() > 0)
            Delete(Count() - 1);
    }

    std::vector<TPage*> pages_;

  private:
    TNotebook& book_;
};

TNotebook::TNotebook(TComponent* AOwner)
    : TWinControl(AOwner), pages_(std::make_unique<TNotebookStrings>(*this)) {
    ControlStyle = csDoubleClicks;
    SetParentColor(true);
    SetBounds(0, 0, 150, 150);
}

TNotebook::~TNotebook() {
    Destroying();
    // The pages are children: the control frees them.
    static_cast<TNotebookStrings&>(*pages_).pages_.clear();
}

TPage* TNotebook::Page(int Index) const {
    return static_cast<TPage*>(pages_->Objects(Index));
}

void TNotebook::SetPageIndex(int Value) {
    // An unknown name from SetActivePage arrives as -1 and is ignored here.
    if (Value < 0 || Value >= pages_->Count() || Value == pageIndex_) return;
    TPage* old = pageIndex_ >= 0 ? Page(pageIndex_) : nullptr;
    TPage* page = Page(Value);
    TForm* form = GetParentForm(this);
    // The focus leaves the old page before it is hidden.
    if (old && form && form->ActiveControl() && old->ContainsControl(form->ActiveControl()))
        form->DefocusControl(old);
    pageIndex_ = Value;
    // The new page is shown before the old one is hidden.
    page->BringToFront();
    page->SetVisible(true);
    if (old) old->SetVisible(false);
    if (OnPageChanged) OnPageChanged(this);
}

std::string TNotebook::ActivePage() const {
    return pageIndex_ >= 0 ? pages_->Strings(pageIndex_) : std::string();
}

void TNotebook::SetActivePage(const std::string& Value) {
    SetPageIndex(pages_->IndexOf(Value));
}
