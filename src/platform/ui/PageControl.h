#pragma once
// TPageControl with its TTabSheet pages: a row of tabs over a frame that shows the active
// page. A click on a tab, Ctrl+Tab / Ctrl+Shift+Tab from inside, and Left/Right or Ctrl+Page keys
// while the control has the focus change the page; OnChanging may refuse, OnChange runs after the
// user's changes only (never after ActivePage or ActivePageIndex set by code). With
// HotTrack the tab under the mouse is drawn highlighted. A page whose TabVisible is off has
// no tab; hiding the active page's tab makes the next page with a tab active.

#include "platform/ui/WinControl.h"

#include <functional>
#include <vector>

class TPageControl;

class TTabSheet : public TWinControl {
  public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;

    TPageControl* PageControl() const { return pageControl_; }
    void SetPageControl(TPageControl* Value);
    // Place among the pages (-1 outside a page control).
    int PageIndex() const;
    void SetPageIndex(int Value);
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool Value);

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

  protected:
    void TextChanged() override;

  private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TPageControl : public TWinControl {
  public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;

    int PageCount() const { return int(pages_.size()); }
    TTabSheet* Pages(int Index) const { return pages_.at(size_t(Index)); }
    TTabSheet* ActivePage() const { return active_; }
    void SetActivePage(TTabSheet* Value);
    int ActivePageIndex() const;
    // An index outside the pages leaves no page active.
    void SetActivePageIndex(int Value);
    bool HotTrack() const { return hotTrack_; }
    void SetHotTrack(bool Value);
    // The page after (or before) Current with a visible tab, wrapping around; nullptr if none.
    TTabSheet* FindNextPage(TTabSheet* Current, bool GoForward) const;
    void SelectNextPage(bool GoForward);
    // The rectangle of a page's tab (empty when it has none).
    TRect TabRect(int PageIndex);
    // The page whose tab is at a client point, or nullptr.
    TTabSheet* PageAtPos(TPoint Pos);
    // Where the pages sit.
    TRect DisplayRect();

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

  protected:
    void Paint() override;
    void Resize() override;
    void FontChanged() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseLeave() override;
    void FocusChanged(TWinControl* NewFocus) override;
    TRect AdjustClientRect() const override;
    uint32_t DialogCode() const override { return DLGC_WANTARROWS; }
    bool DialogKey(uint16_t Key, TShiftState Shift) override;
    // Alt with the "&"-marked letter of a tab's caption selects its page.
    bool DialogChar(char Key) override;
    // The user's change of page: asks OnChanging, changes, runs OnChange.
    bool ChangeByUser(TTabSheet* Page);

  private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    void TabsChanged();
    void PlacePages();
    int TabHeight() const;

    std::vector<TTabSheet*> pages_;
    TTabSheet* active_ = nullptr;
    bool hotTrack_ = false;
    int hotIndex_ = -1;
};
