#pragma once
// TNotebook: pages without tabs, one shown at a time. Each line of Pages names a TPage, the
// windowed control that holds that page's controls; adding a line adds a page and deleting
// one frees it. PageIndex (or ActivePage by name) chooses the page shown; OnPageChanged runs
// after each change.

#include "platform/rtl/StringList.h"
#include "platform/ui/WinControl.h"

#include <memory>
#include <string>

class TPage : public TWinControl {
  public:
    explicit TPage(TComponent* AOwner);
};

class TNotebook : public TWinControl {
  public:
    explicit TNotebook(TComponent* AOwner);
    ~TNotebook() override;

    TStrings& Pages() { return *pages_; }
    TPage* Page(int Index) const;
    int PageIndex() const { return pageIndex_; }
    // An index outside the pages is ignored.
    void SetPageIndex(int Value);
    std::string ActivePage() const;
    // The page of that name (without case); an unknown name is ignored.
    void SetActivePage(const std::string& Value);

    TNotifyEvent OnPageChanged;

  private:
    friend class TNotebookStrings;
    std::unique_ptr<TStrings> pages_;
    int pageIndex_ = -1;
};
